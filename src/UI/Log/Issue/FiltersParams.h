#pragma once

#include "QorIssueUi/Application/Log/Issue/IssuesGroupProviderInterface.h"
#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/UI/Log/Issue/FilterButton.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"

#include <map>
#include <memory>
#include <string>

namespace qor::log::issue::ui {

class TreeControllerInterface;
class TreeControllerOwnerInterface;

// What the host's filters factory hands to Filters; moved in.
struct FiltersParams {
  TreeControllerOwnerInterface& owner;
  TreeControllerInterface& treeController;
  FilterButtonArray buttons;                                  // index = FilterType
  std::map<Guid, std::string> actionNames;                    // display text per action
  std::unique_ptr<MessageTypeImages> messageTypeImages;       // images per issue type
  std::shared_ptr<MessageTextProviderInterface const> messageTexts;  // may be null
  IssuesGroupProviderInterface const& issuesGroupProvider;    // text and image of the issues group
};

}  // namespace qor::log::issue::ui

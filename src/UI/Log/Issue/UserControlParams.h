#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueActionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportAttributeGetterInterface.h"
#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"
#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"
#include "QorIssueUi/UI/Log/Issue/DialogControlsParams.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"

#include <functional>
#include <memory>

namespace qor::log::issue::ui {

class TreeControllerOwnerInterface;

// What the host hands to the panel. The owning members are moved out by the constructor.
struct UserControlParams {
  DialogControlsParams dialogControls;
  std::unique_ptr<ObjectFunctionsInterface> objectFunctions;  // must be set
  // Creates the tree controller; called once. Mandatory.
  std::function<std::unique_ptr<TreeControllerInterface>(TreeControllerOwnerInterface&)> treeControllerFactory;
  NewIssuesNotificationInterface* newIssuesNotification = nullptr;  // optional; not owned; outlives the panel
  std::unique_ptr<IssueReportAttributeGetterInterface> objectAttributeGetter;
  std::shared_ptr<MessageTextProviderInterface> messageTexts;
  IssueActionsInterface* issueActions = nullptr;  // not owned
};

}  // namespace qor::log::issue::ui

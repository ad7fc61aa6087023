#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/UI/Log/Issue/NodeDeleter.h"

#include <memory>
#include <vector>

namespace qor::log::issue::ui {

// Deletes the message nodes whose categories lost their last issue in the store, after issues
// were removed from it.
class NodeDeleterIssue : public NodeDeleter {
public:
  using NodeDeleter::NodeDeleter;

  // True when at least one node was deleted. Does nothing (false) when the store is gone; the
  // deletion bracket is called otherwise, also when nothing is deleted.
  bool remove(std::vector<std::shared_ptr<IssueInstance>> const& issues);
};

}  // namespace qor::log::issue::ui

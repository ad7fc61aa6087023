#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/CustomTreeAddResult.h"

#include <memory>

namespace qor::log::issue::ui {

class MessageNode;

// Places issues and custom trees into a tree of issue nodes. Short-lived: made for one root,
// used, dropped.
class TreeBuilderInterface {
public:
  struct AddMessageResultParams {
    bool boDone = true;                  // every outcome of the builder, also without a message node
    bool boMessageNodeCreated = false;   // the message node was created by this call
    MessageNode* pMessageNode = nullptr;  // the node standing for the issue's category, or null
  };

  virtual ~TreeBuilderInterface() = default;
  // Finds or creates the group, system-instance, action and message nodes of the issue, showing
  // each new node in the tree control, parent first.
  virtual AddMessageResultParams messageAddToTree(std::shared_ptr<IssueInstance> const& issue) = 0;
  // Hangs `tree` under the custom group node of its root's action (created at the root when
  // missing; not shown in the tree control here). On success `tree` is moved from.
  virtual CustomTreeAddResult customTreeAdd(std::unique_ptr<node::NodeLeafInterface>& tree) = 0;
};

}  // namespace qor::log::issue::ui

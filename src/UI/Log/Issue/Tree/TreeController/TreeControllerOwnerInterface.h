#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/StorageInterface.h"
#include "QorIssueUi/Core/Node/NodeInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/UI/Log/Issue/TreeAndListControlsOwnerInterface.h"

#include <memory>

namespace qor::log::issue::ui {

class CustomTreeInterface;
class IssueCounters;

// What the tree side (tree controller, filters, builders, deleters) asks of the panel.
class TreeControllerOwnerInterface : public virtual TreeAndListControlsOwnerInterface {
 public:
  // The panel's tree control; the filters add and delete its items as the filter tree changes.
  [[nodiscard]] virtual std::shared_ptr<qor::ui::TreeControl> treeControl() = 0;
  // The handler of the custom tree of `actionGuid` (created on first use).
  virtual CustomTreeInterface& getCustomTreeHandlerForAction(Guid const& actionGuid) = 0;
  virtual void onTreeControlNodeSelected(node::NodeInterface& node) = 0;
  virtual void onTreeControlNodeDeselected(node::NodeInterface& node) = 0;
  // Filter-tree nodes are about to be deleted while a node is selected.
  virtual void onTreeControlDeleteNodeBefore() = 0;
  // Bracket a batch deletion of filter-tree nodes.
  virtual void onDeleteNodesFromFilterTreeBefore() = 0;
  virtual void onDeleteNodesFromFilterTreeAfter() = 0;
  // The issue store; may be expired.
  virtual std::weak_ptr<StorageInterface>& storage() = 0;
  // The counters of storage(), listening to it ahead of anything that paints the tree: the tree
  // controller keeps the unread counts it answered while their change count stays. Null: every
  // count is asked of the store.
  virtual IssueCounters* messageCounters() = 0;
  [[nodiscard]] virtual ObjectFunctionsInterface& hostInterface() = 0;
};

}  // namespace qor::log::issue::ui

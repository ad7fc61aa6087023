#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueCollectCriteria.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/Core/Node/NodeInterface.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Qor/Ui/Window.h"
#include "QorIssueUi/UI/Log/Issue/FiltersInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeBuilderInterface.h"

#include <memory>
#include <vector>

namespace qor::log::issue::ui {

class MessageTypeImages;
class TreeControllerOwnerInterface;

// Binds the filter tree to the panel's tree control and offers the panel its tree operations.
class TreeControllerInterface {
 public:
  virtual ~TreeControllerInterface() = default;
  // Hands the filter tree to the tree control; called once, right after construction.
  virtual void initialize() = 0;
  [[nodiscard]] virtual MessageTypeImages const* messageTypeImages() const = 0;
  [[nodiscard]] virtual std::unique_ptr<TreeBuilderInterface> getTreeBuilder(
      node::NodeRoot<node::NodeLeafInterface>& root) = 0;
  virtual TreeControllerOwnerInterface& owner() = 0;
  virtual void addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree) = 0;
  virtual void updateTreeControlRelationsAccordingToReportItems(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) = 0;
  virtual bool selectNextOrPreviousNodeContainingUnreadItems(bool next) = 0;
  virtual void selectFirstTreeControlNode() = 0;
  virtual bool selectNodeInFilterTree(Guid const& nodeGuid) = 0;
  virtual void reset() = 0;
  virtual void removeNodesContaining(std::vector<std::shared_ptr<IssueInstance>> const& issues) = 0;
  virtual void removeAllIssues() = 0;
  [[nodiscard]] virtual FiltersInterface const& filters() const = 0;
  virtual FiltersInterface& filters() = 0;
  virtual void deleteAllCustomNodeRepresentations(Guid const& actionGuid, Guid const& nodeGuid,
                                                  bool deleteParentIfOnlyChild) = 0;
  virtual void deleteAllCustomNodeRepresentations() = 0;
  virtual void onDeleteNodesFromFilterTreeBefore() = 0;
  virtual void onDeleteNodesFromFilterTreeAfter() = 0;
  [[nodiscard]] virtual node::NodeLeafInterface* findChildNodeFromGuidInFilterTree(Guid const& nodeGuid,
                                                                                   bool recursive) = 0;
  virtual void activateFilterAndSelectNode(IssueInstance const& issue) = 0;
  [[nodiscard]] virtual IssueCollectCriteria criteriaFromFilterAndSelectedNode() const = 0;
  virtual void onNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read) = 0;

 protected:
  virtual void resetCurrentTreeControlSelection() = 0;

 private:
  // The tree control's node-selected event: passed on to processOnTreeControlNodeSelected unless
  // filter-tree nodes are being deleted, and recorded either way.
  virtual void onTreeControlNodeSelected(qor::Event<qor::ui::Window, void, node::NodeInterface&>& event,
                                         node::NodeInterface& node) = 0;
  // Tells a custom node's tree handler, then the owner, that `node` was selected.
  virtual void processOnTreeControlNodeSelected(node::NodeInterface& node) = 0;
  // Whether a node-selected event arrived since selectNodeInFilterTree last asked.
  [[nodiscard]] virtual bool wasOnNodeSelectedEventFiredForSelectedNode() const = 0;
};

}  // namespace qor::log::issue::ui

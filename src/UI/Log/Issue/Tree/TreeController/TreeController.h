#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageInterface.h"
#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/BaseNodeCast.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerParams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

class IssueCounters;
class ReportItemCategories;

// Binds the filter tree to the panel's tree control: answers the control's questions about each
// node (text with its unread count, bold, colour, image), turns the control's selection events
// into calls on the owner, and keeps the selection consistent while nodes are deleted.
//
// Selection protocol: every selection made through selectNodeInFilterTree reaches the owner
// exactly once, also with toolkits that do not raise the event inside selectNode; so does every
// selection change made by selectFirstTreeControlNode and the unread navigation. Between
// onDeleteNodesFromFilterTreeBefore and ...After, the transient selections the toolkit makes while
// items disappear are swallowed; the after-call delivers the surviving selection once.
//
// Unread counts: custom nodes answer from their counter. Every other node's count is the store's
// answer for the node's criteria and the active type filters; the answer is kept in the node and
// given again while the owner's counters have heard no store event, the type filters are the same
// and the store is the same (a paint asks each visible node twice, text and boldness, and the
// criteria climb to the root). Without counters every query asks the store.
class TreeController : public TreeControllerInterface {
 public:
  explicit TreeController(TreeControllerParams&& params);
  ~TreeController() override;
  TreeController(TreeController const&) = delete;
  TreeController& operator=(TreeController const&) = delete;

  void initialize() override;
  [[nodiscard]] MessageTypeImages const* messageTypeImages() const override;
  [[nodiscard]] std::unique_ptr<TreeBuilderInterface> getTreeBuilder(
      node::NodeRoot<node::NodeLeafInterface>& root) override;
  TreeControllerOwnerInterface& owner() override;
  void addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree) override;
  void updateTreeControlRelationsAccordingToReportItems(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) override;
  bool selectNextOrPreviousNodeContainingUnreadItems(bool next) override;
  void selectFirstTreeControlNode() override;
  bool selectNodeInFilterTree(Guid const& nodeGuid) override;
  void reset() override;
  void removeNodesContaining(std::vector<std::shared_ptr<IssueInstance>> const& issues) override;
  void removeAllIssues() override;
  [[nodiscard]] FiltersInterface const& filters() const override;
  FiltersInterface& filters() override;
  void deleteAllCustomNodeRepresentations(Guid const& actionGuid, Guid const& nodeGuid,
                                          bool deleteParentIfOnlyChild) override;
  void deleteAllCustomNodeRepresentations() override;
  void onDeleteNodesFromFilterTreeBefore() override;
  void onDeleteNodesFromFilterTreeAfter() override;
  [[nodiscard]] node::NodeLeafInterface* findChildNodeFromGuidInFilterTree(Guid const& nodeGuid,
                                                                           bool recursive) override;
  void activateFilterAndSelectNode(IssueInstance const& issue) override;
  [[nodiscard]] IssueCollectCriteria criteriaFromFilterAndSelectedNode() const override;
  void onNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read) override;

  // The node's unread count as shown: a custom node's counter, otherwise the store's unread
  // issues for the node's criteria and the active type filters (0 when the store is gone).
  [[nodiscard]] std::uint64_t unreadCountOfNode(BaseNode const& node) const;
  // The same, always asking the store: what the kept counts must equal.
  [[nodiscard]] std::uint64_t unreadCountOfNodeFromStore(BaseNode const& node) const;

 protected:
  void resetCurrentTreeControlSelection() override;

 private:
  using WindowEvent = qor::Event<qor::ui::Window, void, node::NodeInterface&>;

  void onTreeControlNodeSelected(WindowEvent& event, node::NodeInterface& node) override;
  void processOnTreeControlNodeSelected(node::NodeInterface& node) override;
  [[nodiscard]] bool wasOnNodeSelectedEventFiredForSelectedNode() const override;

  void onTreeControlNodeDeselected(node::NodeInterface& node);
  [[nodiscard]] std::string onTreeControlNodeText(node::NodeInterface const& node) const;
  [[nodiscard]] bool onTreeControlNodeBold(node::NodeInterface const& node) const;
  [[nodiscard]] std::optional<qor::attr::Colour> onTreeControlNodeColour(
      node::NodeInterface const& node) const;
  void onTreeControlContextMenu(node::NodeInterface const& node, qor::ui::PopupMenu& menu);
  void onTreeControlContextMenuItemSelected(node::NodeInterface& node, int item);
  void onTreeControlContextMenuItemSelected_IssueNode(node::NodeInterface& node, int item);
  void onTreeControlContextMenuItemSelected_CustomGroupNode(node::NodeInterface& node, int item);
  bool systemInstanceOrActionNodeDeleteFromContextMenu(node::NodeInterface& node);
  void nessageNodeDeleteFromContextMenu(node::NodeInterface& node);
  void deleteCustomGroupNode(node::NodeInterface& node);
  void onCustomNodeReadStateChanged(node::NodeLeafInterface& node, bool read);
  void deleteTreeControlNode(node::NodeLeafInterface& filterNode);
  // Selects `node` in the tree control; a changed selection reaches the owner exactly once, also
  // from toolkits that do not raise node-selected inside selectNode.
  bool selectTreeControlNode(node::NodeInterface& node);
  [[nodiscard]] IssueCollectCriteria criteriaOfNode(BaseNode const& node) const;
  // What a kept unread count is valid for: the counters' change count, the type filters and the
  // store; 0 when counts cannot be kept (no counters, no store).
  [[nodiscard]] std::uint64_t unreadCountStamp() const;
  // Highlights the nodes below `parent` that relate to `categories`; `parentCriteria` are the
  // criteria of `parent` itself.
  void markNodesRelatedToReportItems(node::NodeParentInterface const& parent,
                                     IssueCollectCriteria const& parentCriteria,
                                     ReportItemCategories const& categories);
  [[nodiscard]] node::NodeInterface* getNextOrPreviousNodeContainingUnreadItems(
      node::NodeParentInterface& parent, node::NodeLeafInterface& current, bool next) const;
  void setUpTreeControlHandlers();

  TreeControllerParams m_params;
  bool m_wasOnNodeSelectedEventFired = false;
  bool m_deletingNodesFromFilterTree = false;
  std::set<BaseNode const*> m_nodesRelatedToReportItems;  // compared with painted nodes, never dereferenced
  std::unique_ptr<FiltersInterface> m_filters;
  // The store and counters the kept unread counts were answered by; a change of either advances
  // the epoch, which is part of every stamp.
  mutable std::weak_ptr<StorageInterface> m_stampedStorage;
  mutable IssueCounters const* m_stampedCounters = nullptr;
  mutable std::uint64_t m_stampEpoch = 0;
  BaseNodeCast m_baseNodeOf;  // for the toolkit's questions about the nodes it shows
  // The tree control may outlive the controller; its handlers are detached with these.
  std::vector<qor::ScopedEventConnection> m_treeControlConnections;
};

}  // namespace qor::log::issue::ui

#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerParams.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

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
// Unread counts are not cached: every text or bold query asks the store (which answers counts of
// the criteria the tree's nodes produce from counters). Custom nodes answer from their counter.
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

protected:
  void resetCurrentTreeControlSelection() override;

private:
  using WindowEvent = qor::Event<qor::ui::Window, void, node::NodeInterface&>;

  virtual void onTreeControlNodeSelected(WindowEvent& event, node::NodeInterface& node);
  virtual void processOnTreeControlNodeSelected(node::NodeInterface& node);
  [[nodiscard]] virtual bool wasOnNodeSelectedEventFiredForSelectedNode() const;

  void onTreeControlNodeDeselected(node::NodeInterface& node);
  [[nodiscard]] std::string onTreeControlNodeText(node::NodeInterface const& node) const;
  [[nodiscard]] bool onTreeControlNodeBold(node::NodeInterface const& node) const;
  [[nodiscard]] std::optional<qor::attr::Colour> onTreeControlNodeColour(node::NodeInterface const& node) const;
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
  // Highlights the nodes below `parent` that relate to `categories`; `parentCriteria` are the
  // criteria of `parent` itself.
  void markNodesRelatedToReportItems(node::NodeParentInterface const& parent,
                                     IssueCollectCriteria const& parentCriteria,
                                     ReportItemCategories const& categories);
  [[nodiscard]] node::NodeInterface* getNextOrPreviousNodeContainingUnreadItems(node::NodeParentInterface& parent,
                                                                               node::NodeLeafInterface& current,
                                                                               bool next) const;
  void setUpTreeControlHandlers();

  TreeControllerParams m_params;
  bool m_wasOnNodeSelectedEventFired = false;
  bool m_deletingNodesFromFilterTree = false;
  std::set<BaseNode const*> m_nodesRelatedToReportItems;  // compared with painted nodes, never dereferenced
  std::unique_ptr<FiltersInterface> m_filters;
  // The tree control may outlive the controller; its handlers are detached with these.
  std::vector<qor::ScopedEventConnection> m_treeControlConnections;
};

}  // namespace qor::log::issue::ui

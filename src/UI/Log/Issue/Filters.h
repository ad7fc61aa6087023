#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/UI/Log/Issue/FilterButton.h"
#include "QorIssueUi/UI/Log/Issue/FilterType.h"
#include "QorIssueUi/UI/Log/Issue/FiltersInterface.h"
#include "QorIssueUi/UI/Log/Issue/FiltersParams.h"

#include <map>
#include <optional>
#include <vector>

namespace qor::log::issue::ui {

// Decides which issues the panel shows and owns the filter tree, the tree the tree control
// displays. Issues are built straight into it while the filter of their type is on; switching a
// type off deletes that type's nodes, switching it on fetches that type's issues from the store
// again. Custom trees are mirrored into it subject to the collision-detection action filter.
class Filters : public FiltersInterface {
public:
  explicit Filters(FiltersParams&& params);
  ~Filters() override;
  Filters(Filters const&) = delete;
  Filters& operator=(Filters const&) = delete;

  // Stores the action of the collision-detection custom tree; answers the value it replaced.
  static Guid actionGuidCollisionDetectionRegister(Guid const& action);

  [[nodiscard]] bool boIsActive(FilterType type) const override;
  void vActivate(FilterType type) override;
  void vDeactivate(FilterType type) override;
  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> const& filterTree() const override;
  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>>& filterTree() override;
  void vFilterTreeClear() override;
  [[nodiscard]] bool doesActionPassActiveFilters(Guid const& action) const override;
  bool addIssue(std::shared_ptr<IssueInstance> const& issue) override;
  [[nodiscard]] MessageTypeImages const& messageTypeImages() const override;
  [[nodiscard]] node::NodeLeafInterface const* findCategoryNode(Category const& category) const override;
  void vButtonMessageCountsUpdate() override;
  void vOnCustomTreeAddedAtRootLevel(node::NodeLeafInterface const& node) override;
  void vOnCustomTreeNodeAdded(node::NodeRoot<node::NodeLeafInterface> const& parent,
                              node::NodeLeafInterface const& node) override;
  [[nodiscard]] bool doesIssuesGroupNodeExist() const override;
  void removeIssuesGroupNode() override;
  void updateCriteriaFromFilter(IssueCollectCriteria& criteria) const override;
  void ensureFilterForIssueIsActive(Category::Type const& type) override;
  [[nodiscard]] std::unique_ptr<TreeBuilderInterface> getTreeBuilder(
      node::NodeRoot<node::NodeLeafInterface>& root) override;

private:
  void vFilterSubTree(node::NodeLeafInterface const& node) override;

  void vSetupButtonClickedHandler();
  void vOnButtonClicked(qor::Event<qor::ui::Window, void>& event);
  void vButtonTextSet(FilterType type, std::uint32_t total, std::uint32_t unread);
  void vFilterTypeChanged(FilterType type, bool active);
  void onIssueFilterChanged(FilterType type, bool active);
  [[nodiscard]] static std::optional<FilterType> getFilterTypeFromIssueType(Category::Type type);
  [[nodiscard]] static Guid getActionFromFilterType(FilterType type);
  void addCustomTreeNodesToTreeControl();
  void removeCustomTreeNodesFromTreeControl();

  // Mirroring of custom trees into the filter tree.
  [[nodiscard]] bool doesCustomNodePassActiveFilters(node::NodeInterface const& node) const;
  [[nodiscard]] bool boCustomNodeActionTypePassesActiveFilters(Guid const& action) const;
  [[nodiscard]] bool boDoesNodePassActiveFilters(node::NodeInterface const& node) const;
  void vEnsureThatGroupNodeExistsInMapForBranchBeingProcessed(node::NodeRoot<node::NodeLeafInterface> const& parent);
  node::NodeRoot<node::NodeLeafInterface>* pBranchBeingProcessedAddToFilterTree();
  node::NodeRoot<node::NodeLeafInterface>* pAddInternalNodeToFilterTree(
      node::NodeRoot<node::NodeLeafInterface>& copyParent, node::NodeRoot<node::NodeLeafInterface> const& node);
  void vAddLeafNodeToFilterTree(node::NodeLeafInterface const& node);
  bool vNodeAdd(node::NodeRoot<node::NodeLeafInterface>& parent,
                std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> copy);
  [[nodiscard]] node::NodeRoot<node::NodeLeafInterface>* pFilterTreeNodeFromOriginalNodeGet(
      node::NodeRoot<node::NodeLeafInterface> const& node) const;
  void vShowCopiesInTreeControl(node::NodeLeafInterface const& node);

  FilterStates m_filterStates{true, true, true, true};
  std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> m_pFilterTree;
  TreeControllerOwnerInterface& m_owner;
  TreeControllerInterface& m_treeController;
  FilterButtonArray m_buttons;
  std::map<Guid, std::string> m_actionNames;
  std::unique_ptr<MessageTypeImages> m_pMessageTypeImages;
  std::shared_ptr<MessageTextProviderInterface const> m_pMessageTexts;
  IssuesGroupProviderInterface const* m_pIssuesGroupProvider;
  std::map<node::NodeRoot<node::NodeLeafInterface> const*, node::NodeRoot<node::NodeLeafInterface>*>
      m_filterNodeFromCustomNode;
  std::vector<node::NodeRoot<node::NodeLeafInterface> const*> m_nodesBeingProcessed;
  bool m_customTreeBeingAdded = false;
  // The buttons may outlive the filters: their click handlers are detached with these.
  std::vector<qor::ScopedEventConnection> m_buttonConnections;

  static Guid s_guidActionCollisionDetection;
};

}  // namespace qor::log::issue::ui

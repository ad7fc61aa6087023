#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor::host {

// The custom tree of a collision detection. The handler's tree holds one group node (made by
// the first addTree, named `groupText`) with everything added below it: clash sets with their
// clashes, or single clashes. Every node but the group offers one context-menu entry, "Hide"
// (id 1), which removes it from both trees, with every ancestor it would leave empty.
class ClashTreeHandler : public log::issue::ui::CustomTreeInterface {
 public:
  // What the handler did, for the host's status line and for tests: "selected(<text>)",
  // "deselected(<text>)", "menu(<text>)", "hide(<text>)".
  using Observer = std::function<void(std::string const& event)>;
  // The clashes (their records' Guids) that "Hide" took out of the tree, before the "hide" event.
  using HiddenObserver = std::function<void(std::vector<Guid> const& clashes)>;

  ClashTreeHandler(Guid const& action, std::string groupText, Guid const& groupImage, Observer observer,
                   HiddenObserver hidden = {});

  // A clash set and its clashes, ready for addCustomTree. Its unread count is that of its
  // unread clashes.
  [[nodiscard]] static std::unique_ptr<node::NodeLeafInterface> makeClashSet(
      Guid const& action, std::string const& text,
      std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes);
  [[nodiscard]] static std::unique_ptr<node::NodeLeafInterface> makeClash(
      Guid const& action, std::shared_ptr<log::issue::IssueInstance> const& clash);

  void vAttach(log::issue::ui::CustomListControlOwnerInterface& owner,
               std::shared_ptr<qor::ui::TreeControl> const& treeControl) override;
  log::issue::ui::CustomTreeAddResult addTree(
      std::unique_ptr<node::NodeLeafInterface>&& tree,
      log::issue::ui::TreeControllerInterface& treeController) override;
  [[nodiscard]] node::NodeRoot<node::NodeLeafInterface>* getTree() override { return &m_root; }
  void deleteNode(Guid const& nodeGuid) override;
  [[nodiscard]] node::NodeRoot<node::NodeLeafInterface>* findNodeInCustomTree(
      node::NodeInterface const& filterNode) override;
  void onContextMenu(node::NodeInterface const& node, qor::ui::PopupMenu& menu) override;
  void onContextMenuItemSelected(node::NodeInterface& node, int item) override;
  void onNodeSelected(node::NodeInterface& node) override;
  void onNodeDeselected(node::NodeInterface& node) override;
  [[nodiscard]] log::issue::ui::ListControlInterface* pListControl() override { return m_listControl.get(); }
  [[nodiscard]] Guid groupNodeImageIdGet() override { return m_groupImage; }

  // Sets the read flag of these clash records and counts the change in every node above their
  // nodes (the filter tree's copies share the counts); answers how many clashes changed. A
  // record without node here changes nothing.
  std::size_t clashesReadSet(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes,
                             bool read);

  static constexpr int kMenuIdHide = 1;

  // Takes the clashes with these Guids out of both trees as "Hide" does (with the sets and the
  // group they leave empty), without reporting them as hidden: another session hid them. Guids
  // the tree does not hold are passed over; answers how many were found.
  std::size_t removeClashes(std::vector<Guid> const& clashes);
  // Sets a clash's read state in both trees and the counts above it (as the person's other
  // session did); false when the tree does not hold the clash.
  bool markClash(Guid const& clash, bool read);

 protected:
  std::unique_ptr<log::issue::ui::ListControlInterface> createDefaultListControl(
      log::issue::ui::CustomListControlOwnerInterface& owner,
      std::unique_ptr<log::issue::ui::ListControlContentInterface> content) override;

 private:
  void notify(std::string const& event) const;
  // Deletes the node of this Guid with every ancestor it would leave empty; answers the clashes
  // that went (none when the tree does not hold the node).
  std::vector<Guid> remove(Guid const& nodeGuid);

  Guid m_action;
  std::string m_groupText;
  Guid m_groupImage;
  Observer m_observer;
  HiddenObserver m_hidden;
  node::NodeRoot<node::NodeLeafInterface> m_root;
  std::unique_ptr<log::issue::ui::ListControlInterface> m_listControl;
};

}  // namespace qor::host

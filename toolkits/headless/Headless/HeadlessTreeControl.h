#pragma once

#include "QorIssueUi/Headless/HeadlessWindowBase.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/TreeControlNativeInterface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor::ui {
class TreeControl;
}  // namespace qor::ui

namespace qor::ui::headless {

// An in-memory tree control that behaves as a desktop one: it keeps one item per shown node
// (parent, children in order, expanded flag), asks the wrapper for texts, bold, colour and image
// only when rendering (the default naming of the call log aside, see namingFunctionSet), and
// raises the selection events synchronously inside the operations that change the selection.
//
// Selection protocol. A change from A to B clears the selection, raises nodeDeselected(A) (nothing
// is selected while it runs), selects B and raises nodeSelected(B). selectNode of the selected
// node raises nothing. resetSelection raises nothing. deleteNode of a branch holding the
// selection moves it to the deleted item's next sibling, else its previous sibling, else its
// parent (none below the root); deleteAllNodes and buildFromRoot deselect (buildFromRoot with a
// new root drops the old selection silently: the old tree may be gone).
//
// Contract check (on by default). Before and after every operation the control walks the live
// tree from the root it was given and compares node addresses with its items, dereferencing only
// nodes the walk reached: every item must belong to a node of that tree (a node destroyed or
// unlinked while shown is a violation), an item's parent item must be the item of its node's
// parent (the root's children sit at the top), and sibling items must keep the tree's child
// order. Each violation is reported once, as text in contractViolations() and to the process-wide
// handler, which test binaries set so that a violation fails the running test. Items of vanished
// nodes stay (as on a desktop) but are never dereferenced: no event is raised for them and
// selectedNode() answers null while such an item is selected.
//
// Call log: "buildFromRoot()", "addNode(si1,action1)", "deleteNode(msg1)",
// "rebuildBranch(si1)" (",false" appended when not recursive), "selectNode(action1)",
// "resetSelection()", "deleteAllNodes()", "buildNodePath(msg1)", "addStyleFlags(1)", plus the
// window calls. Nodes are named by the naming function; the root is always "root".
class HeadlessTreeControl final : public HeadlessWindowBase<TreeControlNativeInterface> {
 public:
  using NamingFunction = std::function<std::string(node::NodeInterface const&)>;
  using ViolationHandler = std::function<void(std::string const&)>;

  HeadlessTreeControl();
  ~HeadlessTreeControl() override;

  // TreeControlNativeInterface
  void attachTreeControl(TreeControl& control) override;
  void addStyleFlags(std::uint32_t flags) override;
  void buildFromRoot(node::NodeParentInterface& root) override;
  void addNode(node::NodeInterface& parent, node::NodeInterface& node) override;
  void deleteNode(node::NodeInterface& node) override;
  void rebuildBranch(node::NodeInterface& node, bool recursive) override;
  bool selectNode(node::NodeInterface& node) override;
  [[nodiscard]] node::NodeInterface* selectedNode() const override;
  void resetSelection() override;
  void deleteAllNodes() override;
  void buildNodePath(node::NodeInterface& node) override;

  void destroy() override;

  // Options.
  // Some toolkits do not notify programmatic selections: with false, selectNode changes the
  // selection and raises nodeDeselected but not nodeSelected. User clicks always notify.
  void raiseSelectedInsideSelectNode(bool raise) { m_raiseSelectedInsideSelectNode = raise; }
  // Without the check, items of vanished nodes go unnoticed and are dereferenced like any other.
  void contractCheckSet(bool enabled) { m_contractCheck = enabled; }
  // How nodes are named in the call log, in structure() and in violation texts. The default
  // asks the wrapper's nodeText event, and falls back to "node#<n>" (a number per address)
  // when that answers nothing; note that the default therefore runs the text handlers on every
  // logged call, and that an item whose node vanished can be named in a violation only if it was
  // named or rendered before. A test that sets its own function gets neither effect. An empty
  // function restores the default.
  void namingFunctionSet(NamingFunction naming) { m_naming = std::move(naming); }

  // The handler every instance reports violations to (process-wide, may be empty); answers the
  // previous one.
  static ViolationHandler setContractViolationHandler(ViolationHandler handler);
  [[nodiscard]] std::vector<std::string> const& contractViolations() const { return m_violations; }
  // Runs the contract check now (also done around every operation); answers the number of new
  // violations.
  std::size_t checkContract();

  // Inspection.
  [[nodiscard]] std::uint32_t styleFlags() const { return m_styleFlags; }
  [[nodiscard]] std::size_t itemCount() const { return m_items.size(); }
  [[nodiscard]] bool hasItem(node::NodeInterface const& node) const;
  [[nodiscard]] bool isExpanded(node::NodeInterface const& node) const;
  // The item structure as "root[group[si1[action1[msg1 msg2]]] other]" with the naming function;
  // an item whose node vanished shows as "!<last known name>".
  [[nodiscard]] std::string structure();
  struct RenderOptions {
    // Leave out the children of collapsed items, as the screen does.
    bool visibleOnly = false;
    // Ask the node-image function too and show non-null images as " [image <guid>]".
    bool images = false;
  };
  // What the control shows: one line per item in display order, "> " marking the selection,
  // two spaces per level, the text the wrapper's events answer, "*text*" when bold and
  // " #RRGGBBAA" when coloured.
  [[nodiscard]] std::string render() override;
  [[nodiscard]] std::string render(RenderOptions options);

  using HeadlessWindowBase::click;
  // Simulated user actions (not logged). Each answers false when it could not happen (no item,
  // control destroyed, ...).
  // A click on the node's item: selects it like selectNode, always notifying.
  bool click(node::NodeInterface& node);
  bool expand(node::NodeInterface& node);
  // Collapsing a branch that holds the selection moves the selection to the collapsed item.
  bool collapse(node::NodeInterface& node);
  // A right click on the node's item: raises contextMenu into a fresh menu that is kept for
  // chooseMenuEntry. The selection does not change. Null when there is no item.
  PopupMenu const* rightClick(node::NodeInterface& node);
  [[nodiscard]] PopupMenu const* currentMenu() const { return m_menu ? &*m_menu : nullptr; }
  // Chooses the enabled entry `id` of the kept menu: raises contextMenuItemSelected and closes
  // the menu. False when there is no menu, no such entry or the entry is disabled.
  bool chooseMenuEntry(int id);

 private:
  struct Item;
  struct LiveNode {
    node::NodeInterface const* parent;  // the root for its direct children
    std::size_t index;                  // position among the parent's children
  };
  using LiveNodes = std::unordered_map<node::NodeInterface const*, LiveNode>;

  [[nodiscard]] Item* findItem(node::NodeInterface const& node) const;
  [[nodiscard]] bool isRoot(node::NodeInterface const& node) const;
  [[nodiscard]] std::string nameOf(node::NodeInterface const& node);
  [[nodiscard]] std::string itemName(Item const& item) const;
  [[nodiscard]] LiveNodes liveNodes() const;
  void logOperation(std::string const& call);
  void reportViolation(std::string const& text);
  std::size_t checkContract(std::string const& operation);
  void checkItems(std::vector<Item*> const& items, Item* parent, LiveNodes const& live,
                  std::string const& operation, std::size_t& found);

  Item& createItem(node::NodeInterface& node, Item* parent, std::optional<std::size_t> position);
  void createChildItems(Item* parent, node::NodeInterface& node, bool recursive);
  void removeItem(Item& item);
  void clearItems();
  // The child items of `parent`, or the top items for null.
  [[nodiscard]] std::vector<Item*>& childrenOf(Item* parent);
  [[nodiscard]] static bool isInBranch(Item const* item, Item const* branch);
  // Clears the selection, raising nodeDeselected for the node that had it when that node is live.
  void deselect();
  // Selects the item of `node` (when it has one) and raises nodeSelected if `notify`.
  bool selectItemOf(node::NodeInterface& node, bool notify);
  bool selectNodeImpl(node::NodeInterface& node, bool notify);
  void renderItems(std::vector<Item*> const& items, std::size_t depth, RenderOptions options,
                   std::string& out);
  void structureOf(std::vector<Item*> const& items, std::string& out);

  TreeControl* m_control = nullptr;
  node::NodeParentInterface* m_root = nullptr;
  node::NodeInterface const* m_rootIdentity = nullptr;
  // Keyed by node address; the items own nothing of the tree.
  std::map<node::NodeInterface const*, std::unique_ptr<Item>> m_items;
  std::vector<Item*> m_topItems;
  Item* m_selected = nullptr;
  bool m_topMisordered = false;
  std::uint32_t m_styleFlags = 0;
  bool m_raiseSelectedInsideSelectNode = true;
  bool m_contractCheck = true;
  NamingFunction m_naming;
  std::map<node::NodeInterface const*, int> m_fallbackIds;
  std::vector<std::string> m_violations;
  std::optional<PopupMenu> m_menu;
  node::NodeInterface* m_menuNode = nullptr;
};

}  // namespace qor::ui::headless

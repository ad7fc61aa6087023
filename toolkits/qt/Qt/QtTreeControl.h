#pragma once

#include "QorIssueUi/Qor/Ui/TreeControlNativeInterface.h"
#include "QorIssueUi/Qt/QtPopupMenu.h"
#include "QorIssueUi/Qt/QtTreeModel.h"
#include "QorIssueUi/Qt/QtTreeView.h"
#include "QorIssueUi/Qt/QtWindowBase.h"

#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <memory>

class QAbstractItemModel;
class QItemSelection;

namespace qor::ui {
class TreeControl;
}  // namespace qor::ui

namespace qor::ui::qt {

class QtImageCatalogue;

// The tree control over a QTreeView (single selection, one column, no header) and a QtTreeModel.
//
// Selection protocol (as the headless tree, which the module's tests pin down). The control keeps
// the selected item itself and shows it in Qt's selection. A change from A to B raises
// nodeDeselected(A) while nothing is selected, then selects B and raises nodeSelected(B); a
// deselection handler that selects something else is overruled once with its own event. The user
// changes the selection with the mouse and the keyboard; the program with selectNode (which
// notifies), resetSelection (which does not), and the structural operations: deleteNode of a branch
// holding the selection moves it to the next sibling, else the previous one, else the parent (none
// below the root); deleteAllNodes and buildFromRoot deselect (a new root drops the old selection
// silently); rebuildBranch keeps a selected node that is still in the branch and otherwise selects
// the branch's node; collapsing a branch that holds the selection selects the collapsed node. A
// selected item is expanded to and scrolled into view. Qt's own selection moves during row removal
// are not events: the control puts its selection back afterwards.
//
// Faults in the module's calls (a parent or branch without item, a node shown twice) are reported
// through the assertion service and change nothing.
//
// Style flag 1 gives the top-level items expand handles.
class QtTreeControl final : public QtWindowBase<TreeControlNativeInterface, QTreeView> {
 public:
  explicit QtTreeControl(std::shared_ptr<QtImageCatalogue const> images = nullptr);
  ~QtTreeControl() override;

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

  // Host settings.
  void imageCatalogueSet(std::shared_ptr<QtImageCatalogue const> images);
  // Items created at a depth below `depth` (1: the top level) start expanded; 0, the default,
  // expands nothing by itself.
  void autoExpandDepthSet(int depth) { m_autoExpandDepth = depth; }
  // Shows only the items whose node text (without its count, " [12]") holds `text`, ignoring case,
  // with their ancestors (expanded, so that they are seen) and their descendants; empty shows
  // every item again. Items shown later are filtered too. The tree and its selection are not
  // changed: the other items are only hidden rows of the view.
  void textFilterSet(QString const& text);
  [[nodiscard]] QString const& textFilter() const { return m_textFilter; }
  // How the context menu is shown (see QtPopupMenu); an empty runner restores QMenu::exec.
  void menuRunnerSet(QtPopupMenu::Runner runner) { m_menuRunner = std::move(runner); }

  // Inspection, for the host and tests.
  [[nodiscard]] QAbstractItemModel* model() const { return m_model.get(); }
  // The index of the node's item; invalid when it has none.
  [[nodiscard]] QModelIndex indexOf(node::NodeInterface const& node) const;
  [[nodiscard]] std::uint32_t styleFlags() const { return m_styleFlags; }
  [[nodiscard]] bool isExpanded(node::NodeInterface const& node) const;

 protected:
  void onInvalidate() override;

 private:
  using Item = QtTreeModel::Item;

  [[nodiscard]] QtTreeView* treeView() const;
  void onQtSelectionChanged();
  void onCollapsed(QModelIndex const& index);
  void onContextMenu(QPoint const& viewportPosition, QPoint const& globalPosition);

  // Clears the selection, raising nodeDeselected for the node that had it.
  void deselect();
  // Selects the item of `node` (when it has one) and raises nodeSelected if `notify`.
  bool selectItemOf(node::NodeInterface& node, bool notify);
  bool selectNodeImpl(node::NodeInterface& node, bool notify);
  // Puts Qt's selection and current index on the control's selection, raising nothing.
  void showSelection();
  void expandNew(Item& item);
  // Hides the rows the text filter leaves out (shows them all without one); once per batch of
  // changes, after the events now waiting.
  void applyTextFilter();
  void applyTextFilterSoon();
  [[nodiscard]] int depthOf(Item const& item) const;
  [[nodiscard]] static bool isInBranch(Item const* item, Item const* branch);
  // Whether `node` is reachable from the root now (compares addresses, dereferences nothing else).
  [[nodiscard]] bool isLive(node::NodeInterface const* node) const;

  std::unique_ptr<QtTreeModel> m_model;
  TreeControl* m_control = nullptr;
  node::NodeParentInterface* m_root = nullptr;
  Item* m_selected = nullptr;
  // Set while the control itself changes Qt's selection or rows: Qt's signals are not the user's.
  int m_quiet = 0;
  std::uint32_t m_styleFlags = 0;
  int m_autoExpandDepth = 0;
  QtPopupMenu::Runner m_menuRunner;
  QString m_textFilter;
  bool m_filterPending = false;
};

}  // namespace qor::ui::qt

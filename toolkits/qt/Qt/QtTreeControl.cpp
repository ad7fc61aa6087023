/*
 * Shows a node tree in a QTreeView and keeps one selected node in step between the program, the
 * user and Qt. `m_selected` is the authority: program calls and Qt's signals both end in changing
 * it, showSelection() then copies it to the view, and only after that are nodeDeselected and
 * nodeSelected raised. While the control changes rows or selection itself, a QtQuietScope on
 * `m_quiet` keeps Qt's signals from being taken for the user's. Model items come and go with
 * rebuilds, so operations that replace items remember the node's address and look the item up
 * again. A text filter hides rows in the view and leaves the model as it is.
 */
#include "QorIssueUi/Qt/QtTreeControl.h"

#include "QorIssueUi/Qt/QtQuietScope.h"

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/Qt/QtImageCatalogue.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace qor::ui::qt {

QtTreeControl::QtTreeControl(std::shared_ptr<QtImageCatalogue const> images)
    : QtWindowBase(std::make_unique<QtTreeView>()), m_model(std::make_unique<QtTreeModel>()) {
  m_model->imagesSet(std::move(images));
  QtTreeView* const view = treeView();
  view->setHeaderHidden(true);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setRootIsDecorated(false);
  view->setIconSize(QSize(16, 16));
  view->header()->setStretchLastSection(true);
  view->setModel(m_model.get());
  view->contextMenuHandlerSet([this](QPoint const& viewportPosition, QPoint const& globalPosition) {
    onContextMenu(viewportPosition, globalPosition);
  });
  // setModel() gives the view a new selection model, so this connection has to come after it.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, context(),
                   [this] { onQtSelectionChanged(); });
  QObject::connect(view, &QTreeView::collapsed, context(),
                   [this](QModelIndex const& index) { onCollapsed(index); });
  // New, removed and rebuilt items: the text filter is applied to them too.
  for (auto const signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    QObject::connect(m_model.get(), signal, context(), [this] { applyTextFilterSoon(); });
  }
  QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, context(),
                   [this] { applyTextFilterSoon(); });
}

// Applied at once, and for an empty text too: that pass is what shows the hidden rows again.
void QtTreeControl::textFilterSet(QString const& text) {
  m_textFilter = text.trimmed();
  applyTextFilter();
}

void QtTreeControl::applyTextFilterSoon() {
  // Without a filter there is nothing to hide. With one, the pending flag folds a burst of row
  // signals into a single pass.
  if (m_filterPending || m_textFilter.isEmpty()) {
    return;
  }
  m_filterPending = true;
  // The zero timer runs once control is back in the event loop, when the model has finished its
  // change. The view may have died with its parent by then, hence the check inside.
  QTimer::singleShot(0, context(), [this] {
    m_filterPending = false;
    if (exists()) {
      applyTextFilter();
    }
  });
}

void QtTreeControl::applyTextFilter() {
  if (!exists()) {
    return;
  }
  QtTreeView* const view = treeView();
  // The count at the end of a text is not searched: "Open [12]" is compared as "Open", so the
  // filter "1" does not find it. Brackets elsewhere in the text stay.
  static QRegularExpression const count(QStringLiteral(" \\[[0-9]+\\]$"));
  // Depth first: an item is shown when it matches, lies below a match, or has a shown descendant.
  std::function<bool(Item const&, bool)> visit = [&](Item const& item, bool belowMatch) {
    bool anyShown = false;
    for (Item* const child : item.children) {
      bool matches = belowMatch || m_textFilter.isEmpty();
      if (!matches) {
        QString text = m_model->data(m_model->indexOf(*child), Qt::DisplayRole).toString();
        text.remove(count);
        matches = text.contains(m_textFilter, Qt::CaseInsensitive);
      }
      bool const shownBelow = visit(*child, matches);
      bool const shown = matches || shownBelow;
      view->setRowHidden(child->row, m_model->indexOf(item), !shown);
      // Opens the way down to matches. With "Core" above "Dialogs" above "Button" and the filter
      // "dialog", "Core" and "Dialogs" are expanded; "Button" is shown for lying below a match,
      // but it is not expanded itself. Clearing the filter does not collapse them again.
      if (shownBelow && !m_textFilter.isEmpty() && !belowMatch) {
        view->expand(m_model->indexOf(*child));
      }
      anyShown = anyShown || shown;
    }
    return anyShown;
  };
  visit(m_model->rootItem(), false);
}

// The order matters: the model is a member and dies after this body, while the view may live on
// with its parent. So the model first loses its control, then the view loses the handler that
// captured `this`, and the model last. widget() is null when the view went first.
QtTreeControl::~QtTreeControl() {
  shutDown();
  m_model->controlSet(nullptr);
  if (QTreeView* const view = widget()) {
    // The view may stay with its parent: leave it on Qt's empty model, never on a dead one.
    auto* const tree = static_cast<QtTreeView*>(view);
    tree->contextMenuHandlerSet({});
    view->setModel(nullptr);
  }
}

// The pointer is borrowed, not owned. Each event raised through `m_control` is preceded by a check
// that window() is not null.
void QtTreeControl::attachTreeControl(TreeControl& control) {
  m_control = &control;
  m_model->controlSet(&control);
}

// Flags add up over calls and are not taken back. Only the lowest bit has an effect here: it shows
// the expanders of the top-level rows.
void QtTreeControl::addStyleFlags(std::uint32_t flags) {
  if (!exists()) {
    return;
  }
  m_styleFlags |= flags;
  treeView()->setRootIsDecorated((m_styleFlags & 1U) != 0U);
}

void QtTreeControl::buildFromRoot(node::NodeParentInterface& root) {
  if (!exists()) {
    return;
  }
  // A different root means the old tree may be gone: its selection is dropped without an event.
  bool const sameRoot = m_root == &root;
  node::NodeInterface* const previous = (sameRoot && m_selected != nullptr) ? m_selected->node : nullptr;
  // Asked before the reset, and only for the same root: isLive() walks down from `m_root`, which
  // may be gone when the root changes.
  bool const previousLive = previous != nullptr && isLive(previous);
  m_selected = nullptr;
  {
    QtQuietScope const quiet(m_quiet);
    m_model->resetTo(&root);
    m_root = &root;
    m_model->forEachBelow(m_model->rootItem(), [this](Item& item) { expandNew(item); });
    showSelection();
  }
  // Raised last, when the new tree stands, so that a handler may query or select in it. The old
  // selection is not restored, even when its node is shown again.
  if (previousLive && window() != nullptr) {
    m_control->nodeDeselected.raise(*previous);
  }
}

void QtTreeControl::addNode(node::NodeInterface& parent, node::NodeInterface& node) {
  if (!exists()) {
    return;
  }
  Item* parentItem = nullptr;
  // The root has no row of its own, so itemOf() is not asked for it: the model's root item stands
  // in as the parent.
  if (m_model->root() != nullptr && m_model->isRoot(parent)) {
    parentItem = &m_model->rootItem();
  } else {
    parentItem = m_model->itemOf(parent);
  }
  if (parentItem == nullptr) {
    QOR_ASSERT_REPORT("The parent of the node to add is not shown.");
    return;
  }
  if (m_model->itemOf(node) != nullptr) {
    QOR_ASSERT_REPORT("The node to add is shown already.");
    return;
  }
  // The node goes where the tree has it among the items shown; normally that is the end.
  std::optional<std::size_t> position;
  if (auto const* const parentRole = dynamic_cast<node::NodeParentInterface const*>(parentItem->node)) {
    std::vector<node::NodeInterface*> const order = parentRole->childNodesGet();
    auto const indexOf = [&order](node::NodeInterface const* wanted) {
      return static_cast<std::size_t>(std::find(order.begin(), order.end(), wanted) - order.begin());
    };
    // When the node is the last child the search is skipped and it is appended. Otherwise it goes
    // before the first shown sibling that follows it in the tree: with A, B, C in the tree and A,
    // C shown, B has index 1, C is the first with a greater one, and the position is 1. A node the
    // parent does not list gets the index order.size(), which no sibling exceeds, so it is
    // appended too.
    if (order.empty() || order.back() != &node) {
      std::size_t const wanted = indexOf(&node);
      for (std::size_t i = 0; i < parentItem->children.size(); ++i) {
        if (indexOf(parentItem->children[i]->node) > wanted) {
          position = i;
          break;
        }
      }
    }
  }
  Item* created = nullptr;
  {
    QtQuietScope const quiet(m_quiet);
    created = &m_model->insert(*parentItem, node, position);
    expandNew(*created);
  }
}

// The node must still be alive when this is called, and so must a selected node below it, because
// nodeDeselected hands that one out after the removal.
void QtTreeControl::deleteNode(node::NodeInterface& node) {
  if (!exists()) {
    return;
  }
  Item* const item = m_model->itemOf(node);
  if (item == nullptr) {
    return;
  }
  node::NodeInterface* oldSelected = nullptr;
  node::NodeInterface* neighbour = nullptr;
  // When the selection goes with the branch, it moves to the next sibling, else the previous one,
  // else the parent. Of A, B, C, deleting B selects C and deleting C selects B. An only child at
  // the top level leaves nothing selected.
  if (m_selected != nullptr && isInBranch(m_selected, item)) {
    oldSelected = m_selected->node;
    std::vector<Item*> const& siblings = item->parent->children;
    auto const index = static_cast<std::size_t>(item->row);
    if (index + 1 < siblings.size()) {
      neighbour = siblings[index + 1]->node;
    } else if (index > 0) {
      neighbour = siblings[index - 1]->node;
    } else if (item->parent != &m_model->rootItem()) {
      neighbour = item->parent->node;
    }
    m_selected = nullptr;
  }
  {
    QtQuietScope const quiet(m_quiet);
    m_model->remove(*item);
    showSelection();
  }
  if (oldSelected != nullptr && window() != nullptr) {
    m_control->nodeDeselected.raise(*oldSelected);
  }
  if (neighbour != nullptr) {
    // A nodeDeselected handler may have selected something meanwhile; that is deselected with its
    // own event before the neighbour takes over.
    if (m_selected != nullptr) {
      deselect();
    }
    selectItemOf(*neighbour, true);
  }
}

// Selection below the branch is carried over by address; the branch's own item is kept, so a
// selection on it needs no care. If the old node is shown again nothing is raised, otherwise the
// selection moves up to the branch node.
void QtTreeControl::rebuildBranch(node::NodeInterface& node, bool recursive) {
  if (!exists()) {
    return;
  }
  Item* branch = nullptr;
  if (m_model->root() != nullptr && m_model->isRoot(node)) {
    branch = &m_model->rootItem();
  } else {
    branch = m_model->itemOf(node);
  }
  if (branch == nullptr) {
    QOR_ASSERT_REPORT("The node of the branch to rebuild is not shown.");
    return;
  }
  // The selected node may be gone with the old branch: only its address is kept.
  node::NodeInterface* const previous =
      (m_selected != nullptr && m_selected != branch && isInBranch(m_selected, branch)) ? m_selected->node
                                                                                        : nullptr;
  if (previous != nullptr) {
    m_selected = nullptr;
  }
  {
    QtQuietScope const quiet(m_quiet);
    m_model->rebuildChildren(*branch, recursive);
    m_model->forEachBelow(*branch, [this](Item& item) { expandNew(item); });
  }
  if (previous != nullptr) {
    // The rebuilt items come from the live tree: an item for the address means the same node.
    if (Item* const again = m_model->itemOf(*previous)) {
      m_selected = again;
      QtQuietScope const quiet(m_quiet);
      showSelection();
    } else {
      // The event is raised only for a node still found in the live tree, since a handler would
      // otherwise get a reference to a deleted one.
      if (isLive(previous) && window() != nullptr) {
        m_control->nodeDeselected.raise(*previous);
      }
      // The root has no row to select, so after rebuilding the whole tree the selection just ends.
      if (branch != &m_model->rootItem()) {
        selectItemOf(node, true);
      } else {
        QtQuietScope const quiet(m_quiet);
        showSelection();
      }
    }
  }
}

bool QtTreeControl::selectNode(node::NodeInterface& node) {
  if (!exists()) {
    return false;
  }
  return selectNodeImpl(node, true);
}

node::NodeInterface* QtTreeControl::selectedNode() const {
  return (exists() && m_selected != nullptr) ? m_selected->node : nullptr;
}

// Unlike deselect(), this drops the selection without raising nodeDeselected.
void QtTreeControl::resetSelection() {
  if (!exists()) {
    return;
  }
  m_selected = nullptr;
  QtQuietScope const quiet(m_quiet);
  showSelection();
}

void QtTreeControl::deleteAllNodes() {
  if (!exists()) {
    return;
  }
  node::NodeInterface* const previous = m_selected != nullptr ? m_selected->node : nullptr;
  bool const previousLive = previous != nullptr && isLive(previous);
  m_selected = nullptr;
  {
    QtQuietScope const quiet(m_quiet);
    // The root stays: nodes added later are shown under it again.
    node::NodeParentInterface* const root = m_root;
    // The reset clears the root item's node as well. `m_root` is untouched, and its address is put
    // back so that addNode() still recognises the root as a parent.
    m_model->resetTo(nullptr);
    m_model->rootItem().node = root;
  }
  if (previousLive && window() != nullptr) {
    m_control->nodeDeselected.raise(*previous);
  }
}

// Creates the items missing between the root and the node, so that a node not yet shown can be
// found by the other operations. It climbs the parent links first and inserts afterwards, so a
// node outside this tree changes nothing.
void QtTreeControl::buildNodePath(node::NodeInterface& node) {
  if (!exists() || m_model->root() == nullptr || m_model->isRoot(node)) {
    return;
  }
  // The chain from the node up to (not including) the root, through the live links.
  std::vector<node::NodeInterface*> chain;
  bool reachedRoot = false;
  for (node::NodeInterface* current = &node; current != nullptr;) {
    if (m_model->isRoot(*current)) {
      reachedRoot = true;
      break;
    }
    chain.push_back(current);
    auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(current);
    node::NodeParentInterface* const parent = leaf != nullptr ? leaf->pParentGet() : nullptr;
    current = parent;
  }
  if (!reachedRoot) {
    QOR_ASSERT_REPORT("The node is not in the tree shown.");
    return;
  }
  QtQuietScope const quiet(m_quiet);
  Item* parentItem = &m_model->rootItem();
  // The chain was gathered from the node upwards, so it is walked backwards: for C in B in A it
  // holds C, B, A and is built as A, B, C. Each link's parent item therefore exists before the
  // link is inserted.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    node::NodeInterface& link = **it;
    Item* item = m_model->itemOf(link);
    if (item == nullptr) {
      // In the tree's order among the items already shown under the parent.
      auto const* const parentRole = dynamic_cast<node::NodeParentInterface const*>(parentItem->node);
      std::vector<node::NodeInterface*> const order =
          parentRole != nullptr ? parentRole->childNodesGet() : std::vector<node::NodeInterface*>{};
      auto const indexOf = [&order](node::NodeInterface const* wanted) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), wanted) - order.begin());
      };
      std::size_t const wanted = indexOf(&link);
      std::optional<std::size_t> position;
      for (std::size_t i = 0; i < parentItem->children.size(); ++i) {
        if (indexOf(parentItem->children[i]->node) > wanted) {
          position = i;
          break;
        }
      }
      item = &m_model->insert(*parentItem, link, position);
    }
    // Only the links above the node are expanded, not the node itself.
    if (it + 1 != chain.rend()) {
      treeView()->expand(m_model->indexOf(*item));
    }
    parentItem = item;
  }
}

void QtTreeControl::imageCatalogueSet(std::shared_ptr<QtImageCatalogue const> images) {
  m_model->imagesSet(std::move(images));
  if (exists()) {
    treeView()->viewport()->update();
  }
}

// A node without an item gives an invalid index, which isExpanded() answers with false.
QModelIndex QtTreeControl::indexOf(node::NodeInterface const& node) const {
  Item const* const item = m_model->itemOf(node);
  return item != nullptr ? m_model->indexOf(*item) : QModelIndex();
}

bool QtTreeControl::isExpanded(node::NodeInterface const& node) const {
  QModelIndex const index = indexOf(node);
  return exists() && index.isValid() && treeView()->isExpanded(index);
}

void QtTreeControl::onInvalidate() {
  // Texts, bold and colours are asked when rows are painted; the view caches none of them.
  treeView()->viewport()->update();
}

// The cast holds because the constructor creates the widget as a QtTreeView.
QtTreeView* QtTreeControl::treeView() const {
  return static_cast<QtTreeView*>(widget());
}

void QtTreeControl::onQtSelectionChanged() {
  if (m_quiet > 0 || window() == nullptr) {
    return;
  }
  // In single selection mode there is at most one selected row, so the first index says it all.
  QModelIndexList const selected = treeView()->selectionModel()->selectedIndexes();
  Item* const now = selected.isEmpty() ? nullptr : m_model->itemAt(selected.first());
  if (now == m_selected) {
    return;
  }
  if (now == nullptr) {
    deselect();
    return;
  }
  // Qt already shows the new row here. The selection is still cleared and set again under the
  // quiet scope, which gives the user's change the same event order as a program's.
  selectNodeImpl(*now->node, true);
}

// A selection inside a collapsing branch moves to the collapsed node, with both events. That does
// not open the branch again, because showSelection() expands only the ancestors of the selected
// item.
void QtTreeControl::onCollapsed(QModelIndex const& index) {
  if (m_quiet > 0 || window() == nullptr) {
    return;
  }
  Item* const collapsed = m_model->itemAt(index);
  if (collapsed == nullptr || m_selected == nullptr || m_selected == collapsed ||
      !isInBranch(m_selected, collapsed)) {
    return;
  }
  deselect();
  selectItemOf(*collapsed->node, true);
}

void QtTreeControl::onContextMenu(QPoint const& viewportPosition, QPoint const& globalPosition) {
  if (window() == nullptr || !canBeUsed()) {
    return;
  }
  Item const* const item = m_model->itemAt(treeView()->indexAt(viewportPosition));
  if (item == nullptr) {
    return;
  }
  // The node is kept rather than the item, because a rebuild while the menu is open may replace
  // the item.
  node::NodeInterface* const node = item->node;
  PopupMenu menu;
  m_control->contextMenu.raise(*node, menu);
  std::optional<int> const chosen = QtPopupMenu::run(menu, treeView(), globalPosition, m_menuRunner);
  // The node may have gone while the menu was open (the menu runs an event loop).
  if (!chosen || window() == nullptr || m_model->itemOf(*node) == nullptr) {
    return;
  }
  m_control->contextMenuItemSelected.raise(*node, *chosen);
}

// `m_selected` is emptied before the event, so a handler sees no selection and may make a new one;
// callers have to expect that. With nothing selected the view is still cleared, but no event is
// raised.
void QtTreeControl::deselect() {
  Item* const previous = std::exchange(m_selected, nullptr);
  {
    QtQuietScope const quiet(m_quiet);
    showSelection();
  }
  if (previous != nullptr && window() != nullptr) {
    m_control->nodeDeselected.raise(*previous->node);
  }
}

// Raises nothing for an earlier selection, so callers deselect first. False means the node has no
// item, and then the selection stays as it was.
bool QtTreeControl::selectItemOf(node::NodeInterface& node, bool notify) {
  Item* const item = m_model->itemOf(node);
  if (item == nullptr) {
    return false;
  }
  m_selected = item;
  {
    QtQuietScope const quiet(m_quiet);
    showSelection();
  }
  if (notify && window() != nullptr) {
    m_control->nodeSelected.raise(node);
  }
  return true;
}

// Selecting the selected node again answers true without events. If A is selected, B is asked for
// and the handler for A's deselection selects C, the events are: A deselected, C selected, C
// deselected, B selected.
bool QtTreeControl::selectNodeImpl(node::NodeInterface& node, bool notify) {
  Item* const item = m_model->itemOf(node);
  if (item == nullptr) {
    return false;
  }
  if (item == m_selected) {
    return true;
  }
  deselect();
  // A deselection handler that selected something else is overruled, once, with its own event.
  if (m_selected != nullptr) {
    deselect();
  }
  // The deselection handlers may have changed the tree: selectItemOf looks the item up again.
  return selectItemOf(node, notify);
}

// Copies `m_selected` to Qt. Callers hold a QtQuietScope, or the signals would come back through
// onQtSelectionChanged().
void QtTreeControl::showSelection() {
  QtTreeView* const view = treeView();
  QItemSelectionModel* const selection = view->selectionModel();
  if (m_selected == nullptr) {
    selection->clearSelection();
    // clearSelection() leaves the current index in place, so it is dropped separately; otherwise
    // the arrow keys would go on from the old row.
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  // A selected item is made visible.
  for (Item const* ancestor = m_selected->parent; ancestor != nullptr && ancestor->parent != nullptr;
       ancestor = ancestor->parent) {
    view->expand(m_model->indexOf(*ancestor));
  }
  QModelIndex const index = m_model->indexOf(*m_selected);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view->scrollTo(index);
}

void QtTreeControl::expandNew(Item& item) {
  // With `m_autoExpandDepth` 2, items at depth 0 and 1 are opened and those at depth 2 stay
  // closed.
  if (depthOf(item) < m_autoExpandDepth) {
    treeView()->expand(m_model->indexOf(item));
  }
}

int QtTreeControl::depthOf(Item const& item) const {
  int depth = 0;
  // The root item, the one without a parent, is not counted: a top-level item has depth 0, its
  // child depth 1.
  for (Item const* ancestor = item.parent; ancestor != nullptr && ancestor->parent != nullptr;
       ancestor = ancestor->parent) {
    ++depth;
  }
  return depth;
}

// An item counts as inside its own branch; a null item is in none.
bool QtTreeControl::isInBranch(Item const* item, Item const* branch) {
  for (Item const* current = item; current != nullptr; current = current->parent) {
    if (current == branch) {
      return true;
    }
  }
  return false;
}

// Searches the tree below `m_root` for the address and never dereferences `node`, so it can be
// asked about a node that may be deleted. `m_root` itself must be alive. The root does not count
// as found, and a miss costs a walk over the whole tree.
bool QtTreeControl::isLive(node::NodeInterface const* node) const {
  if (m_root == nullptr || node == nullptr) {
    return false;
  }
  std::vector<node::NodeParentInterface const*> pending{m_root};
  while (!pending.empty()) {
    node::NodeParentInterface const* const parent = pending.back();
    pending.pop_back();
    for (node::NodeInterface const* const child : parent->childNodesGet()) {
      if (child == node) {
        return true;
      }
      if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
        pending.push_back(childParent);
      }
    }
  }
  return false;
}

}  // namespace qor::ui::qt

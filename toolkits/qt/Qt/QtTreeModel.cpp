/*
 * Mirrors a node tree as items and presents them to Qt as rows of one column. The map m_items owns
 * the items, keyed by node address, while the links between parent and children are plain
 * pointers; the root item is a member outside the map and stands for Qt's invalid index. Each
 * operation that changes rows announces it to Qt, changes the links, row numbers and map, and then
 * closes the announcement. Texts, fonts, colours and icons are not stored: data() asks the control
 * and the image catalogue each time.
 */
#include "QorIssueUi/Qt/QtTreeModel.h"

#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/Qt/QtImageCatalogue.h"
#include "QorIssueUi/Qt/QtImageConversion.h"

#include <QFont>

#include <algorithm>

namespace qor::ui::qt {

QtTreeModel::QtTreeModel() = default;
QtTreeModel::~QtTreeModel() = default;

void QtTreeModel::imagesSet(std::shared_ptr<QtImageCatalogue const> images) {
  // Asked in data(): the view shows the new icons when it repaints.
  m_images = std::move(images);
}

// Destroys all items, so pointers to them held by callers are dead afterwards, even for nodes that
// are shown again.
void QtTreeModel::resetTo(node::NodeParentInterface* root) {
  beginResetModel();
  m_items.clear();
  m_root.children.clear();
  m_root.node = root;
  if (root != nullptr) {
    mirrorChildren(m_root);
  }
  endResetModel();
}

QtTreeModel::Item* QtTreeModel::itemOf(node::NodeInterface const& node) const {
  // Only the address is used, so asking about a destroyed node is possible. The root node is not
  // in the map; callers have to test for it separately.
  auto const it = m_items.find(&node);
  return it != m_items.end() ? it->second.get() : nullptr;
}

QtTreeModel::Item& QtTreeModel::insert(Item& parent, node::NodeInterface& node,
                                       std::optional<std::size_t> position) {
  // Without a position, or with one past the end, the item is appended: among 3 children, position
  // 7 becomes 3.
  std::size_t const at = std::min(position.value_or(parent.children.size()), parent.children.size());
  beginInsertRows(indexOf(parent), static_cast<int>(at), static_cast<int>(at));
  Item& item = createItem(parent, node, at);
  endInsertRows();
  return item;
}

void QtTreeModel::remove(Item& item) {
  Item* const parent = item.parent;
  if (parent == nullptr) {
    return;
  }
  // The row is copied because the item is destroyed before the removal is closed.
  int const row = item.row;
  beginRemoveRows(indexOf(*parent), row, row);
  parent->children.erase(parent->children.begin() + row);
  // Later siblings move up: after removing row 1 of four, the former rows 2 and 3 become 1 and 2.
  renumber(*parent, static_cast<std::size_t>(row));
  forgetBranch(item);  // `item` dangles from here
  endRemoveRows();
}

void QtTreeModel::rebuildChildren(Item& branch, bool recursive) {
  if (!branch.children.empty()) {
    beginRemoveRows(indexOf(branch), 0, static_cast<int>(branch.children.size()) - 1);
    std::vector<Item*> const old = std::exchange(branch.children, {});
    for (Item* const child : old) {
      forgetBranch(*child);
    }
    endRemoveRows();
  }
  // Read only after the old items have left m_items: showableChildren skips nodes that have an
  // item, so children that stay in the tree would otherwise be left out.
  std::vector<node::NodeInterface*> const fresh = showableChildren(branch);
  if (fresh.empty()) {
    return;
  }
  beginInsertRows(indexOf(branch), 0, static_cast<int>(fresh.size()) - 1);
  std::vector<Item*> created;
  created.reserve(fresh.size());
  for (node::NodeInterface* const child : fresh) {
    created.push_back(&createItem(branch, *child, branch.children.size()));
  }
  // All direct children have their items before the first is descended into. A deeper link to one
  // of them is therefore skipped, and the rows inserted match the number announced. The deeper
  // rows need no announcement, as they arrive with their new parents.
  if (recursive) {
    for (Item* const child : created) {
      mirrorChildren(*child);
    }
  }
  endInsertRows();
}

QModelIndex QtTreeModel::indexOf(Item const& item) const {
  // Qt addresses the root by an invalid index, so top-level rows get the right parent from this as
  // well.
  if (item.parent == nullptr) {
    return {};
  }
  return createIndex(item.row, 0, const_cast<Item*>(&item));  // NOLINT: Qt's internal pointers are not const
}

QtTreeModel::Item* QtTreeModel::itemAt(QModelIndex const& index) const {
  // Another model's index may carry any internal pointer, so it must not be cast to an Item.
  if (!index.isValid() || index.model() != this) {
    return nullptr;
  }
  return static_cast<Item*>(index.internalPointer());
}

// Visits an item before its children. `visit` must not add or remove items, since the child lists
// are being iterated.
void QtTreeModel::forEachBelow(Item const& item, std::function<void(Item&)> const& visit) const {
  for (Item* const child : item.children) {
    visit(*child);
    forEachBelow(*child, visit);
  }
}

QModelIndex QtTreeModel::index(int row, int column, QModelIndex const& parent) const {
  if (row < 0 || column != 0 || (parent.isValid() && parent.column() != 0)) {
    return {};
  }
  Item const* const parentItem = parent.isValid() ? itemAt(parent) : &m_root;
  if (parentItem == nullptr || static_cast<std::size_t>(row) >= parentItem->children.size()) {
    return {};
  }
  return createIndex(row, 0, parentItem->children[static_cast<std::size_t>(row)]);
}

QModelIndex QtTreeModel::parent(QModelIndex const& child) const {
  Item const* const item = itemAt(child);
  if (item == nullptr || item->parent == nullptr) {
    return {};
  }
  return indexOf(*item->parent);
}

int QtTreeModel::rowCount(QModelIndex const& parent) const {
  if (parent.isValid() && parent.column() != 0) {
    return 0;
  }
  Item const* const item = parent.isValid() ? itemAt(parent) : &m_root;
  return item != nullptr ? static_cast<int>(item->children.size()) : 0;
}

int QtTreeModel::columnCount(QModelIndex const& parent) const {
  return (parent.isValid() && parent.column() != 0) ? 0 : 1;
}

bool QtTreeModel::hasChildren(QModelIndex const& parent) const {
  return rowCount(parent) > 0;
}

QVariant QtTreeModel::data(QModelIndex const& index, int role) const {
  Item const* const item = itemAt(index);
  // An empty answer makes the view use its defaults; this also covers the time before a control is
  // attached and after it is taken away.
  if (item == nullptr || m_control == nullptr || item->node == nullptr) {
    return {};
  }
  node::NodeInterface const& node = *item->node;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(m_control->nodeTextGet(node));
    case Qt::FontRole:
      if (m_control->nodeBoldGet(node)) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::ForegroundRole:
      if (std::optional<attr::Colour> const colour = m_control->nodeColourGet(node)) {
        return QtImageConversion::colour(*colour);
      }
      return {};
    case Qt::DecorationRole:
      if (m_images) {
        QIcon const icon = m_images->icon(m_control->nodeImageGet(node));
        return icon.isNull() ? QVariant() : QVariant(icon);
      }
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags QtTreeModel::flags(QModelIndex const& index) const {
  return itemAt(index) != nullptr ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

std::vector<node::NodeInterface*> QtTreeModel::showableChildren(Item const& item) const {
  auto const* const parentRole = dynamic_cast<node::NodeParentInterface const*>(item.node);
  if (parentRole == nullptr) {
    return {};
  }
  std::vector<node::NodeInterface*> fresh;
  for (node::NodeInterface* const child : parentRole->childNodesGet()) {
    // A node can be shown once; a second link to it in the tree is left out.
    if (child != nullptr && !m_items.contains(child) &&
        std::find(fresh.begin(), fresh.end(), child) == fresh.end()) {
      fresh.push_back(child);
    }
  }
  return fresh;
}

void QtTreeModel::mirrorChildren(Item& item) {
  // Iterative, so a deep tree cannot exhaust the stack.
  std::vector<Item*> pending{&item};
  while (!pending.empty()) {
    Item* const current = pending.back();
    pending.pop_back();
    // Each child is entered in m_items as soon as it is created, so a later link to it, even from
    // its own descendants, is left out. Appending keeps the siblings in tree order, whatever order
    // the stack is worked off in.
    for (node::NodeInterface* const child : showableChildren(*current)) {
      pending.push_back(&createItem(*current, *child, current->children.size()));
    }
  }
}

// Expects a position no greater than the number of children, a node without an item, and the
// insertion or reset already announced. For a node that has an item, the map entry would be
// replaced and the old item destroyed while its parent still points to it.
QtTreeModel::Item& QtTreeModel::createItem(Item& parent, node::NodeInterface& node, std::size_t position) {
  auto owned = std::make_unique<Item>();
  Item& item = *owned;
  item.node = &node;
  item.parent = &parent;
  parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(position), &item);
  renumber(parent, position);
  // The map owns the item through a pointer, so its address, which Qt's indexes carry, does not
  // change as the map grows.
  m_items[&node] = std::move(owned);
  return item;
}

void QtTreeModel::forgetBranch(Item& item) {
  // Collect first: erasing an item destroys its child list.
  std::vector<Item*> branch{&item};
  // The list grows while it is read, level by level, until the last item adds no children. The
  // parent's child list is not touched: callers take the branch out of it first.
  for (std::size_t i = 0; i < branch.size(); ++i) {
    branch.insert(branch.end(), branch[i]->children.begin(), branch[i]->children.end());
  }
  for (Item* const gone : branch) {
    m_items.erase(gone->node);
  }
}

// Rows before `from` keep their number. After an insertion at 1 that makes four children, rows 1
// to 3 are written and row 0 is left alone.
void QtTreeModel::renumber(Item& parent, std::size_t from) {
  for (std::size_t i = from; i < parent.children.size(); ++i) {
    parent.children[i]->row = static_cast<int>(i);
  }
}

}  // namespace qor::ui::qt

#pragma once

#include <QAbstractItemModel>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qor::node {
class NodeInterface;
class NodeParentInterface;
}  // namespace qor::node

namespace qor::ui {
class TreeControl;
}  // namespace qor::ui

namespace qor::ui::qt {

class QtImageCatalogue;

// The item model of the tree control. It mirrors which nodes are shown and how they nest (one
// item per shown node: its node, parent item and child items; the items are the QModelIndex
// internal pointers) and asks the wrapper for text, bold, colour and image in data(), so only for
// the rows the view paints; nothing else is cached.
//
// Why a mirror and not the nodes themselves: the module links a node into the tree before it
// calls addNode and unlinks it after deleteNode, so the tree's child counts run ahead of or behind
// what Qt was told. The mirror changes exactly between each begin/end notification, and a node is
// dereferenced only while its item exists, which the module guarantees by calling deleteNode (or
// rebuildBranch, deleteAllNodes, buildFromRoot) before the node goes. Rebuilding a branch removes
// the old child items without touching their nodes, which may be gone already.
class QtTreeModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  struct Item {
    node::NodeInterface* node = nullptr;  // the root for the invisible root item
    Item* parent = nullptr;               // null for the root item
    std::vector<Item*> children;
    int row = 0;  // position among the parent's children
  };

  QtTreeModel();
  ~QtTreeModel() override;

  // The wrapper asked for texts and images; null answers empty data (a detached model).
  void controlSet(TreeControl* control) { m_control = control; }
  void imagesSet(std::shared_ptr<QtImageCatalogue const> images);

  // Drops every item and, with a root, mirrors its children recursively (a model reset).
  void resetTo(node::NodeParentInterface* root);
  [[nodiscard]] node::NodeInterface* root() const { return m_root.node; }
  [[nodiscard]] Item& rootItem() { return m_root; }
  [[nodiscard]] Item* itemOf(node::NodeInterface const& node) const;
  [[nodiscard]] bool isRoot(node::NodeInterface const& node) const { return m_root.node == &node; }
  // Inserts an item for `node` below `parent` at `position` (the end when absent or past it).
  Item& insert(Item& parent, node::NodeInterface& node, std::optional<std::size_t> position);
  // Removes the item and its branch.
  void remove(Item& item);
  // Replaces the child items of `branch` by the node's children in the tree, recursively or one
  // level deep. The old child items are removed before the node's children are read.
  void rebuildChildren(Item& branch, bool recursive);

  [[nodiscard]] QModelIndex indexOf(Item const& item) const;
  [[nodiscard]] Item* itemAt(QModelIndex const& index) const;
  // Every item of the branch below `item` (not `item`), parents before children.
  void forEachBelow(Item const& item, std::function<void(Item&)> const& visit) const;
  [[nodiscard]] std::size_t itemCount() const { return m_items.size(); }

  // QAbstractItemModel
  [[nodiscard]] QModelIndex index(int row, int column, QModelIndex const& parent = {}) const override;
  [[nodiscard]] QModelIndex parent(QModelIndex const& child) const override;
  [[nodiscard]] int rowCount(QModelIndex const& parent = {}) const override;
  [[nodiscard]] int columnCount(QModelIndex const& parent = {}) const override;
  [[nodiscard]] bool hasChildren(QModelIndex const& parent = {}) const override;
  [[nodiscard]] QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  [[nodiscard]] Qt::ItemFlags flags(QModelIndex const& index) const override;

 private:
  // The children of the item's node that can get an item: not null, not shown yet, once each.
  [[nodiscard]] std::vector<node::NodeInterface*> showableChildren(Item const& item) const;
  // Creates the items of the branch below `item`'s node without notifications (inside a reset or
  // between beginInsertRows and endInsertRows).
  void mirrorChildren(Item& item);
  Item& createItem(Item& parent, node::NodeInterface& node, std::size_t position);
  void forgetBranch(Item& item);
  static void renumber(Item& parent, std::size_t from);

  Item m_root;
  std::unordered_map<node::NodeInterface const*, std::unique_ptr<Item>> m_items;
  TreeControl* m_control = nullptr;
  std::shared_ptr<QtImageCatalogue const> m_images;
};

}  // namespace qor::ui::qt

#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qor::log::issue::ui {

class MessageNode;

// What a keyed lookup of the tree builder looks for. Internal nodes are told apart by their level,
// so a candidate of the right kind and key needs no further look at its class.
enum class NodeKeyKind : std::uint8_t {
  Group,           // the issues group (InternalNode, null key)
  SystemInstance,  // an InternalNode of that level by m_key
  Action,          // an InternalNode of that level by m_key
  Message,         // a MessageNode by its category's message Guid
};

// The kind an internal node of `type` is registered under.
[[nodiscard]] constexpr NodeKeyKind nodeKeyKindOf(InternalNodeType type) {
  switch (type) {
    case InternalNodeType::Group:
      return NodeKeyKind::Group;
    case InternalNodeType::SystemInstance:
      return NodeKeyKind::SystemInstance;
    case InternalNodeType::Action:
      break;
  }
  return NodeKeyKind::Action;
}

// An accelerator for the tree builder's find-or-create lookups: for every registered node it
// records (ancestor, kind, key) for each of the node's ancestors, so "how many nodes of this kind
// and key are below that node" is one hash look-up instead of a subtree walk.
//
// Completeness: the builder registers every internal and message node it creates; anything else
// that links internal or message nodes into an indexed tree must register them too, otherwise
// lookups miss them. Nodes deregister themselves when destroyed (see NodeKeyIndexLink), so the
// index never holds a destroyed node. Nodes never move between parents, so the recorded
// ancestors stay right.
class NodeKeyIndex : public std::enable_shared_from_this<NodeKeyIndex> {
 public:
  struct Lookup {
    std::size_t count = 0;                     // registered matches strictly below the node
    node::NodeLeafInterface* first = nullptr;  // the earliest registered one; meaningful when count == 1
  };

  // Registers `node` (whose payload is `payload`), already linked into its tree.
  void add(BaseNode& payload, node::NodeLeafInterface& node, NodeKeyKind kind, Guid const& key);
  [[nodiscard]] Lookup find(node::NodeParentInterface const& below, NodeKeyKind kind, Guid const& key) const;
  // Every registered match strictly below `below`, in registration order; null when none.
  [[nodiscard]] std::vector<node::NodeLeafInterface*> const* candidates(
      node::NodeParentInterface const& below, NodeKeyKind kind, Guid const& key) const;

  [[nodiscard]] std::size_t entryCount() const { return m_entries.size(); }

  // The message node the builder found or made for the category object at `category`, while no
  // node has been deregistered since and the category still has the system instance, action and
  // message it had then; null otherwise. The builder remembers only paths of direct children,
  // which nodes registered later cannot change. Issues share their category objects, so an issue
  // of a known category costs one pointer-keyed look-up instead of one keyed look-up per level.
  [[nodiscard]] MessageNode* knownMessageNode(Category const& category) const;
  void rememberMessageNode(Category const& category, MessageNode& node);

 private:
  friend class NodeKeyIndexLink;
  struct Key {
    node::NodeParentInterface const* ancestor;
    NodeKeyKind kind;
    Guid key;
    friend bool operator==(Key const&, Key const&) = default;
  };
  struct KeyHash {
    std::size_t operator()(Key const& key) const noexcept;
  };

  void remove(node::NodeLeafInterface const* node, NodeKeyKind kind, Guid const& key,
              std::vector<node::NodeParentInterface const*> const& ancestors);

  struct Known {
    MessageNode* node;
    std::uint64_t changes;  // m_changes when remembered
    Guid systemInstance;
    Guid action;
    Guid message;
  };

  std::unordered_map<Key, std::vector<node::NodeLeafInterface*>, KeyHash> m_entries;
  std::unordered_map<Category const*, Known> m_known;
  std::uint64_t m_changes = 0;  // deregistrations so far
};

// Held by a registered node; deregisters it from its index when the node is destroyed. The index
// is held weakly: a tree root that dies before its nodes takes the index with it.
class NodeKeyIndexLink {
 public:
  NodeKeyIndexLink(std::weak_ptr<NodeKeyIndex> index, node::NodeLeafInterface const* node, NodeKeyKind kind,
                   Guid const& key, std::vector<node::NodeParentInterface const*> ancestors);
  NodeKeyIndexLink(NodeKeyIndexLink const&) = delete;
  NodeKeyIndexLink& operator=(NodeKeyIndexLink const&) = delete;
  ~NodeKeyIndexLink();

 private:
  std::weak_ptr<NodeKeyIndex> m_index;
  node::NodeLeafInterface const* m_node;
  NodeKeyKind m_kind;
  Guid m_key;
  std::vector<node::NodeParentInterface const*> m_ancestors;
};

}  // namespace qor::log::issue::ui

/*
 * Finds a tree's nodes by ancestor, kind and key, and message nodes by category object, through
 * two hash maps. Adding a node files it under each of its ancestors and leaves a link in its
 * payload; the link's destructor hands the same ancestors back to remove, so no tree walk is
 * needed to clear the entries. Each removal also advances a counter that invalidates every
 * remembered category at once.
 */
#include "QorIssueUi/UI/Log/Issue/Tree/NodeKeyIndex.h"

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

#include <algorithm>
#include <functional>

namespace qor::log::issue::ui {

namespace {

// Remembered categories beyond the index's own entries before the memory is dropped.
constexpr std::size_t kKnownSlack = 4096;

}  // namespace

std::size_t NodeKeyIndex::KeyHash::operator()(Key const& key) const noexcept {
  std::size_t hash = std::hash<Guid>{}(key.key);
  hash ^= std::hash<void const*>{}(key.ancestor) + 0x9e3779b97f4a7c15ULL + (hash << 6U) + (hash >> 2U);
  return hash ^ static_cast<std::size_t>(key.kind);
}

void NodeKeyIndex::add(BaseNode& payload, node::NodeLeafInterface& node, NodeKeyKind kind, Guid const& key) {
  if (payload.m_indexLink) {
    return;  // already registered
  }
  std::vector<node::NodeParentInterface const*> ancestors;
  // A node three levels below the root gets three entries: under its parent, its grandparent and
  // the root. The climb stops at a parent that is not a leaf itself or has no parent.
  for (node::NodeParentInterface const* parent = node.pParentGet(); parent != nullptr;) {
    ancestors.push_back(parent);
    m_entries[Key{parent, kind, key}].push_back(&node);
    auto const* const parentLeaf = dynamic_cast<node::NodeLeafInterface const*>(parent);
    parent = parentLeaf == nullptr ? nullptr : parentLeaf->pParentGet();
  }
  payload.m_indexLink =
      std::make_unique<NodeKeyIndexLink>(weak_from_this(), &node, kind, key, std::move(ancestors));
}

NodeKeyIndex::Lookup NodeKeyIndex::find(node::NodeParentInterface const& below, NodeKeyKind kind,
                                        Guid const& key) const {
  auto const it = m_entries.find(Key{&below, kind, key});
  if (it == m_entries.end() || it->second.empty()) {
    return {};
  }
  // Entries are appended by add and erased in place by remove, so the front is the earliest
  // registration still present.
  return {it->second.size(), it->second.front()};
}

std::vector<node::NodeLeafInterface*> const* NodeKeyIndex::candidates(node::NodeParentInterface const& below,
                                                                      NodeKeyKind kind,
                                                                      Guid const& key) const {
  auto const it = m_entries.find(Key{&below, kind, key});
  return it == m_entries.end() ? nullptr : &it->second;
}

MessageNode* NodeKeyIndex::knownMessageNode(Category const& category) const {
  auto const it = m_known.find(&category);
  if (it == m_known.end()) {
    return nullptr;
  }
  Known const& known = it->second;
  // An equal address does not prove the same category, since a new object can reuse it, so the
  // Guids are compared too. The counter is compared because any removal may have been that of
  // known.node.
  bool const valid = known.changes == m_changes && known.message == category.messageGuid &&
                     known.systemInstance == category.systemInstanceGuid &&
                     known.action == category.actionGuid;
  return valid ? known.node : nullptr;
}

void NodeKeyIndex::rememberMessageNode(Category const& category, MessageNode& node) {
  // With 100 entries in the index, the map is cleared once it holds 4196 categories.
  if (m_known.size() >= m_entries.size() + kKnownSlack) {
    m_known.clear();  // category objects come and go; keep the map about the size of the tree
  }
  m_known.insert_or_assign(&category, Known{&node, m_changes, category.systemInstanceGuid,
                                            category.actionGuid, category.messageGuid});
}

void NodeKeyIndex::remove(node::NodeLeafInterface const* node, NodeKeyKind kind, Guid const& key,
                          std::vector<node::NodeParentInterface const*> const& ancestors) {
  ++m_changes;
  // The ancestors serve only as key values and are not dereferenced here.
  for (node::NodeParentInterface const* ancestor : ancestors) {
    auto const it = m_entries.find(Key{ancestor, kind, key});
    if (it == m_entries.end()) {
      continue;
    }
    auto& nodes = it->second;
    auto const found = std::find(nodes.begin(), nodes.end(), node);
    if (found != nodes.end()) {
      nodes.erase(found);
    }
    if (nodes.empty()) {
      // This ends the life of the list that nodes refers to, so nothing may use it afterwards.
      m_entries.erase(it);
    }
  }
}

NodeKeyIndexLink::NodeKeyIndexLink(std::weak_ptr<NodeKeyIndex> index, node::NodeLeafInterface const* node,
                                   NodeKeyKind kind, Guid const& key,
                                   std::vector<node::NodeParentInterface const*> ancestors)
    : m_index(std::move(index)), m_node(node), m_kind(kind), m_key(key), m_ancestors(std::move(ancestors)) {}

NodeKeyIndexLink::~NodeKeyIndexLink() {
  if (auto const index = m_index.lock()) {
    index->remove(m_node, m_kind, m_key, m_ancestors);
  }
}

}  // namespace qor::log::issue::ui

/*
 * Finds nodes in a tree by a caller's test, by node Guid or by message category. The Guid and
 * category lookups each build a predicate, and one recursive search decides which match wins. The
 * category lookup first asks the root's key index, and runs the search only when the root has none
 * or several candidates match.
 */
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/IssueTreeRoot.h"

namespace qor::log::issue::ui {

node::NodeLeafInterface* TreeHelperFunctions::pFindInSubtree(node::NodeParentInterface const& start,
                                                             Predicate const& matches, bool recursive) {
  // Read once for both passes, so `matches` must not add or remove children of `start`.
  std::size_t const count = start.iChildCountGet();
  for (std::size_t i = 0; i < count; ++i) {
    node::NodeInterface* const child = start.pChildNodeFromInd(i);
    if (child != nullptr && matches(*child)) {
      // A matching child that is not a leaf interface ends the search with null; later siblings
      // are not tried.
      return dynamic_cast<node::NodeLeafInterface*>(child);
    }
  }
  if (!recursive) {
    return nullptr;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // A null child and a node that cannot have children both give null here and are skipped.
    auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(start.pChildNodeFromInd(i));
    if (childParent == nullptr) {
      continue;
    }
    // Each subtree is finished before the next begins: a match two levels below the first child
    // beats one directly below the second.
    if (node::NodeLeafInterface* const found = pFindInSubtree(*childParent, matches, true)) {
      return found;
    }
  }
  return nullptr;
}

namespace {

TreeHelperFunctions::Predicate hasNodeGuid(Guid const& guid) {
  // Holds `guid` by reference, so the predicate must not outlive the caller's Guid. Nodes that are
  // not a BaseNode never match.
  return [&guid](node::NodeInterface const& node) {
    auto const* const base = dynamic_cast<BaseNode const*>(&node);
    return base != nullptr && base->m_guid == guid;
  };
}

}  // namespace

node::NodeLeafInterface* TreeHelperFunctions::pChildNodeFindFromGuid(node::NodeRoot<node::NodeLeafInterface>& start,
                                                                     Guid const& guid, bool recursive) {
  return pFindInSubtree(start, hasNodeGuid(guid), recursive);
}

node::NodeLeafInterface const* TreeHelperFunctions::pChildNodeFindFromGuid(
    node::NodeRoot<node::NodeLeafInterface> const& start, Guid const& guid, bool recursive) {
  return pFindInSubtree(start, hasNodeGuid(guid), recursive);
}

node::NodeLeafInterface* TreeHelperFunctions::pMessageNodeOfCategoryFind(
    node::NodeRoot<node::NodeLeafInterface> const& root, Category const& category) {
  auto const isNodeOfCategory = [&category](node::NodeInterface const& node) {
    auto const* const message = dynamic_cast<MessageNode const*>(&node);
    return message != nullptr && message->m_pCategory && *message->m_pCategory == category;
  };
  if (auto const* const indexed = dynamic_cast<IssueTreeRoot const*>(&root)) {
    // Usually exactly one registered node of this message Guid matches the whole category; with
    // several, only the full search knows which comes first.
    std::vector<node::NodeLeafInterface*> const* const candidates =
        indexed->keyIndex().candidates(root, NodeKeyKind::Message, category.messageGuid);
    // Null candidates settle the lookup without a full search, so the index has to know every
    // message node below `root`.
    if (candidates == nullptr) {
      return nullptr;
    }
    node::NodeLeafInterface* match = nullptr;
    std::size_t matches = 0;
    for (node::NodeLeafInterface* const candidate : *candidates) {
      if (isNodeOfCategory(*candidate)) {
        match = candidate;
        ++matches;
      }
    }
    if (matches <= 1) {
      return match;
    }
  }
  return pFindInSubtree(root, isNodeOfCategory, true);
}

}  // namespace qor::log::issue::ui

#pragma once

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <functional>

namespace qor::log::issue {
struct Category;
}

namespace qor::log::issue::ui {

// Keyed lookups in a node tree. Every lookup searches the direct children of the start node in
// order first, then, when recursive, each child's subtree in child order with the same rule: a
// match among the direct children always wins over a deeper one.
class TreeHelperFunctions {
public:
  using Predicate = std::function<bool(node::NodeInterface const&)>;

  // The node whose node Guid (BaseNode identity) equals `guid`, or null.
  static node::NodeLeafInterface* pChildNodeFindFromGuid(node::NodeRoot<node::NodeLeafInterface>& start,
                                                         Guid const& guid, bool recursive);
  static node::NodeLeafInterface const* pChildNodeFindFromGuid(
      node::NodeRoot<node::NodeLeafInterface> const& start, Guid const& guid, bool recursive);

  // pChildNodeFindFromGuid cast to T; a hit of another class is reported and yields null.
  template <class T>
  static T* pChildNodeOfTypeFindFromGuid(node::NodeRoot<node::NodeLeafInterface>& start, Guid const& guid,
                                         bool recursive) {
    node::NodeLeafInterface* const found = pChildNodeFindFromGuid(start, guid, recursive);
    if (found == nullptr) {
      return nullptr;
    }
    auto* const cast = dynamic_cast<T*>(found);
    if (cast == nullptr) {
      QOR_ASSERT_REPORT("Requested class isn't compatible with the found node.");
    }
    return cast;
  }

  // The message node whose category equals `category` (the five Guids; the type is not
  // compared) anywhere below `root`, in the search order above; null when none. Uses the root's
  // key index when it has one.
  static node::NodeLeafInterface* pMessageNodeOfCategoryFind(node::NodeRoot<node::NodeLeafInterface> const& root,
                                                             Category const& category);

  // The first node below `start`, in the search order above, for which `matches` holds.
  static node::NodeLeafInterface* pFindInSubtree(node::NodeParentInterface const& start, Predicate const& matches,
                                                 bool recursive);
};

}  // namespace qor::log::issue::ui

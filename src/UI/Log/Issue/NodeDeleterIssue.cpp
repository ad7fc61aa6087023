/*
 * Finds the message nodes to delete by asking the store how many issues still match each category
 * of the removed issues. It must run after the removal, otherwise the count would still include
 * them. The base class then deletes the flagged nodes inside the owner's bracket.
 */
#include "QorIssueUi/UI/Log/Issue/NodeDeleterIssue.h"

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"

#include <set>

namespace qor::log::issue::ui {

namespace {

// Category order of the store, with a null category first.
struct CategoryPointerLess {
  bool operator()(Category const* a, Category const* b) const {
    if (a == nullptr || b == nullptr) {
      // Of two nulls neither is less, so the set keeps at most one.
      return a == nullptr && b != nullptr;
    }
    return *a < *b;
  }
};

}  // namespace

bool NodeDeleterIssue::remove(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  std::shared_ptr<StorageInterface> const storage = m_owner.storage().lock();
  if (!storage) {
    return false;
  }
  std::set<Category const*, CategoryPointerLess> categories;
  for (auto const& issue : issues) {
    if (issue) {
      // Borrowed pointers, kept valid by `issues`. A thousand removed issues of one category cost
      // one node search and one count.
      categories.insert(issue->category.get());
    }
  }
  auto const& filterTree = m_treeController.filters().filterTree();
  if (filterTree) {
    for (Category const* const category : categories) {
      if (category == nullptr) {
        continue;  // no message node stands for a missing category
      }
      node::NodeLeafInterface* const node = TreeHelperFunctions::pMessageNodeOfCategoryFind(*filterTree, *category);
      auto const* const baseNode = dynamic_cast<BaseNode const*>(node);
      if (baseNode == nullptr) {
        continue;
      }
      IssueCollectCriteria criteria;
      baseNode->updateCriteria(criteria);
      if (storage->issuesCount(criteria) == 0) {
        addNodeToDeleteList(*node);
      }
    }
  }
  return deleteFlaggedNodesInBracket();
}

}  // namespace qor::log::issue::ui

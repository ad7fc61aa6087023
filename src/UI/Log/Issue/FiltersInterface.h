/*
 * Declares the contract through which callers switch issue types on or off, feed issues and custom
 * tree nodes into a single tree, and narrow collect criteria to the current filters. Filters
 * implements it. Switching a type changes what the tree holds, so pointers to its nodes last only
 * as long as those nodes stay in it.
 */
#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/IssueCollectCriteria.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/UI/Log/Issue/FilterType.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeBuilderInterface.h"

#include <memory>

namespace qor::log::issue::ui {

// A forward declaration is enough while the type is only returned by reference; code that uses the
// images needs the full header.
class MessageTypeImages;

// Which issues the panel shows, and the filter tree (the only issue tree) they own.
class FiltersInterface {
public:
  virtual ~FiltersInterface() = default;
  [[nodiscard]] virtual bool boIsActive(FilterType type) const = 0;
  virtual void vActivate(FilterType type) = 0;
  virtual void vDeactivate(FilterType type) = 0;
  [[nodiscard]] virtual std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> const& filterTree() const = 0;
  // Hands out the owning pointer itself, so a caller can replace or reset the whole tree, which
  // destroys the old nodes.
  [[nodiscard]] virtual std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>>& filterTree() = 0;
  virtual void vFilterTreeClear() = 0;
  [[nodiscard]] virtual bool doesActionPassActiveFilters(Guid const& action) const = 0;
  virtual bool addIssue(std::shared_ptr<IssueInstance> const& issue) = 0;
  [[nodiscard]] virtual MessageTypeImages const& messageTypeImages() const = 0;
  // The plain pointer does not keep the node alive: don't hold it across vDeactivate or
  // vFilterTreeClear.
  [[nodiscard]] virtual node::NodeLeafInterface const* findCategoryNode(Category const& category) const = 0;
  virtual void vButtonMessageCountsUpdate() = 0;
  virtual void vOnCustomTreeAddedAtRootLevel(node::NodeLeafInterface const& node) = 0;
  virtual void vOnCustomTreeNodeAdded(node::NodeRoot<node::NodeLeafInterface> const& parent,
                                      node::NodeLeafInterface const& node) = 0;
  [[nodiscard]] virtual bool doesIssuesGroupNodeExist() const = 0;
  virtual void removeIssuesGroupNode() = 0;
  virtual void updateCriteriaFromFilter(IssueCollectCriteria& criteria) const = 0;
  virtual void ensureFilterForIssueIsActive(Category::Type const& type) = 0;
  [[nodiscard]] virtual std::unique_ptr<TreeBuilderInterface> getTreeBuilder(
      node::NodeRoot<node::NodeLeafInterface>& root) = 0;

private:
  // Private, so implementations override it but callers holding this interface can't call it.
  virtual void vFilterSubTree(node::NodeLeafInterface const& node) = 0;
};

}  // namespace qor::log::issue::ui

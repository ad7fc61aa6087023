#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/IssueCollectCriteria.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace qor::log::issue::ui {

// The categories of the issue report items of a list selection, gathered once, so that each
// message node of the tree learns whether it relates to the selection with one hash look-up
// instead of a pass over every item (10k selected rows used to cost 22 M criteria matches).
//
// Borrows the items and their categories: it must not outlive `reportItems`.
class ReportItemCategories {
 public:
  explicit ReportItemCategories(std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems);

  // True when `criteria` matches the category of one of the items, exactly as testing
  // IssueCollectCriteria::matches on each in turn would answer. Criteria that set the system
  // instance, action and message Guids and nothing else (those of a message node in the tree)
  // take one look-up; any other criteria are matched against every category.
  [[nodiscard]] bool anyMatches(IssueCollectCriteria const& criteria) const;

  // The items given at construction, for nodes that still answer from the items themselves.
  [[nodiscard]] std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems() const {
    return m_reportItems;
  }

 private:
  struct Key {
    Guid systemInstance;
    Guid action;
    Guid message;
    friend bool operator==(Key const&, Key const&) = default;
  };
  struct KeyHash {
    std::size_t operator()(Key const& key) const noexcept;
  };

  std::vector<std::unique_ptr<ReportItemInterface>> const& m_reportItems;
  // One per issue report item with an issue and a category, in item order.
  std::vector<Category const*> m_categories;
  std::unordered_set<Key, KeyHash> m_keys;
};

}  // namespace qor::log::issue::ui

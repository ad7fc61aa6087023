#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/UI/Log/Issue/IssueTypeCountElement.h"

#include <map>

namespace qor::log::issue::ui {

// Total and unread counts per issue type. An entry exists from the first time its type was
// counted in or out until everything is cleared; readers treat a missing type as 0 and 0.
class IssueTypeCounter {
public:
  [[nodiscard]] std::map<Category::Type, IssueTypeCountElement> const& counts() const { return m_counts; }
  // The counts of `type`, 0 and 0 when it has no entry.
  [[nodiscard]] IssueTypeCountElement countOf(Category::Type type) const;

private:
  friend class IssueCounters;
  static void vIncrementCount(IssueTypeCountElement& element, bool read);
  static void vDecrementCount(IssueTypeCountElement& element, bool read);

  std::map<Category::Type, IssueTypeCountElement> m_counts;
};

}  // namespace qor::log::issue::ui

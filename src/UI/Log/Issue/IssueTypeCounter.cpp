/*
 * Looks up and adjusts the count pairs, keeping both unsigned numbers from wrapping.
 */
#include "QorIssueUi/UI/Log/Issue/IssueTypeCounter.h"

namespace qor::log::issue::ui {

IssueTypeCountElement IssueTypeCounter::countOf(Category::Type type) const {
  // Uses find because operator[] would insert an entry and can't be called on a const map.
  auto const it = m_counts.find(type);
  return it == m_counts.end() ? IssueTypeCountElement{} : it->second;
}

void IssueTypeCounter::vIncrementCount(IssueTypeCountElement& element, bool read) {
  ++element.m_total;
  if (!read) {
    ++element.m_unread;
  }
}

void IssueTypeCounter::vDecrementCount(IssueTypeCountElement& element, bool read) {
  // With total 3 and unread 0, removing an unread issue gives 2 and 0.
  if (!read && element.m_unread > 0) {
    --element.m_unread;
  }
  if (element.m_total > 0) {
    --element.m_total;
  }
}

}  // namespace qor::log::issue::ui

#include "QorIssueUi/UI/Log/Issue/ReportItemCategories.h"

#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

#include <algorithm>

namespace qor::log::issue::ui {

ReportItemCategories::ReportItemCategories(
    std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems)
    : m_reportItems(reportItems) {
  m_categories.reserve(reportItems.size());
  for (auto const& item : reportItems) {
    // Only issue report items relate to issue-tree nodes; the others are skipped here as the
    // per-node test always skipped them.
    auto const* const issueItem = dynamic_cast<IssueReportItem const*>(item.get());
    if (issueItem == nullptr || !issueItem->issue() || !issueItem->issue()->category) {
      continue;
    }
    Category const& category = *issueItem->issue()->category;
    m_categories.push_back(&category);
    m_keys.insert(Key{category.systemInstanceGuid, category.actionGuid, category.messageGuid});
  }
}

bool ReportItemCategories::anyMatches(IssueCollectCriteria const& criteria) const {
  bool const namesExactlyTheKey = criteria.types.empty() && !criteria.systemTypeGuid && !criteria.modelGuid &&
                                  criteria.systemInstanceGuid && criteria.actionGuid && criteria.messageGuid;
  if (namesExactlyTheKey) {
    // Such criteria match a category exactly when the three Guids are equal, which is the key.
    return m_keys.contains(Key{*criteria.systemInstanceGuid, *criteria.actionGuid, *criteria.messageGuid});
  }
  return std::any_of(m_categories.begin(), m_categories.end(),
                     [&criteria](Category const* const category) { return criteria.matches(*category); });
}

std::size_t ReportItemCategories::KeyHash::operator()(Key const& key) const noexcept {
  GuidHash const hash;
  std::size_t value = hash(key.systemInstance);
  // The usual hash combination; the three Guids are random, so little mixing is needed.
  for (Guid const* const guid : {&key.action, &key.message}) {
    value ^= hash(*guid) + 0x9e3779b97f4a7c15ULL + (value << 6U) + (value >> 2U);
  }
  return value;
}

}  // namespace qor::log::issue::ui

#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueCollectCriteria.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace qor::log::issue {

// The issue store as the panel sees it (held weakly, locked per use).
class StorageInterface {
 public:
  virtual ~StorageInterface() = default;
  // Every issue, in store (insertion) order.
  [[nodiscard]] virtual std::vector<std::shared_ptr<IssueInstance>> issuesGet() const = 0;
  // The issues whose category the criteria match, in store order.
  [[nodiscard]] virtual std::vector<std::shared_ptr<IssueInstance>> issuesCollect(
      IssueCollectCriteria const& criteria) const = 0;
  // How many issues the criteria match; same answer as issuesCollect(criteria).size(), which is
  // what the default asks (a store that can count without making the list overrides it).
  [[nodiscard]] virtual std::size_t issuesCount(IssueCollectCriteria const& criteria) const {
    return issuesCollect(criteria).size();
  }
  // How many of those are unread (read flag false); the default counts them in issuesCollect.
  [[nodiscard]] virtual std::size_t unreadIssuesCount(IssueCollectCriteria const& criteria) const {
    std::vector<std::shared_ptr<IssueInstance>> const issues = issuesCollect(criteria);
    return static_cast<std::size_t>(
        std::count_if(issues.begin(), issues.end(),
                      [](std::shared_ptr<IssueInstance> const& issue) { return issue && !issue->read; }));
  }
  // Sets the read flags of `issues` (those the store holds), then broadcasts
  // issueReadStateChanged with those whose read state changed (not at all when none did):
  // listeners count every listed issue as one change.
  virtual void readStateSet(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) = 0;
  // A number for `issue`'s place in store order: the numbers of held issues compare as their
  // places do until the store next changes (they are not counts, and may change with it). Empty
  // for an issue the store does not hold, and from a store that cannot answer without a walk.
  [[nodiscard]] virtual std::optional<std::size_t> storeOrderOf(IssueInstance const& /*issue*/) const {
    return std::nullopt;
  }
};

}  // namespace qor::log::issue

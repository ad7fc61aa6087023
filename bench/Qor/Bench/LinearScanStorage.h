#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qor::bench {

// The reference store: the real store in every respect except that it answers the queries the
// panel makes (issuesCollect, issuesCount, unreadIssuesCount) by walking every issue, as a store
// without indexes must. It keeps its own list of the issues in store order, maintained by a
// listener registered first on its own broadcaster, so the list is current before the panel hears
// of a change.
class LinearScanStorage : public log::issue::IssueStorage {
 public:
  LinearScanStorage();
  ~LinearScanStorage() override;

  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> issuesCollect(
      log::issue::IssueCollectCriteria const& criteria) const override;
  [[nodiscard]] std::size_t issuesCount(log::issue::IssueCollectCriteria const& criteria) const override;
  [[nodiscard]] std::size_t unreadIssuesCount(
      log::issue::IssueCollectCriteria const& criteria) const override;

 private:
  class Mirror;
  std::shared_ptr<Mirror> m_mirror;
};

}  // namespace qor::bench

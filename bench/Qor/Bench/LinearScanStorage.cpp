/*
 * Answers issue queries by walking all stored issues, with no index. The Mirror listener follows
 * the store's add and remove events into a list of its own; the three queries share its
 * forEachMatching walk and differ just in what they do per hit. The listener stays registered from
 * construction to destruction, so a query sees the changes broadcast so far.
 */
#include "Qor/Bench/LinearScanStorage.h"

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"

#include <algorithm>

namespace qor::bench {

using log::issue::IssueCollectCriteria;
using log::issue::IssueInstance;

// Every stored issue in store order; removed ones leave a null until half the list is null.
class LinearScanStorage::Mirror : public log::issue::StorageListenerInterface {
 public:
  void issueAdded(std::shared_ptr<IssueInstance> const& issue, bool /*flag*/) override {
    m_positionOf.emplace(issue.get(), m_issues.size());
    m_issues.push_back(issue);
  }
  void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) override {
    for (auto const& issue : issues) {
      auto const it = m_positionOf.find(issue.get());
      if (it != m_positionOf.end()) {
        // Emptying the slot instead of erasing it keeps the positions of later issues valid.
        m_issues[it->second].reset();
        m_positionOf.erase(it);
      }
    }
    // With 100 live issues the list is compacted once it exceeds 1224 slots. The erase keeps store
    // order but shifts issues, so each position is written anew.
    if (m_issues.size() > 2 * m_positionOf.size() + 1024) {
      std::erase(m_issues, nullptr);
      for (std::size_t i = 0; i < m_issues.size(); ++i) {
        m_positionOf[m_issues[i].get()] = i;
      }
    }
  }
  void issuesRemoveAll() override {
    m_issues.clear();
    m_positionOf.clear();
  }
  // Nothing to update: unreadIssuesCount reads each issue's flag at query time.
  void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                             bool /*read*/) override {}

  template <class Visit>
  void forEachMatching(IssueCollectCriteria const& criteria, Visit&& visit) const {
    for (auto const& issue : m_issues) {
      if (issue && issue->category && criteria.matches(*issue->category)) {
        visit(issue);
      }
    }
  }

 private:
  std::vector<std::shared_ptr<IssueInstance>> m_issues;
  std::unordered_map<IssueInstance const*, std::size_t> m_positionOf;
};

LinearScanStorage::LinearScanStorage() : m_mirror(std::make_shared<Mirror>()) {
  broadcaster().registerListener(m_mirror);
}

// The broadcaster comes from the base class, which is destroyed after this body, so it can still
// be reached here.
LinearScanStorage::~LinearScanStorage() {
  broadcaster().unregisterListener(m_mirror);
}

std::vector<std::shared_ptr<IssueInstance>> LinearScanStorage::issuesCollect(
    IssueCollectCriteria const& criteria) const {
  std::vector<std::shared_ptr<IssueInstance>> issues;
  m_mirror->forEachMatching(criteria,
                            [&](std::shared_ptr<IssueInstance> const& issue) { issues.push_back(issue); });
  return issues;
}

std::size_t LinearScanStorage::issuesCount(IssueCollectCriteria const& criteria) const {
  std::size_t count = 0;
  m_mirror->forEachMatching(criteria, [&](std::shared_ptr<IssueInstance> const& /*issue*/) { ++count; });
  return count;
}

std::size_t LinearScanStorage::unreadIssuesCount(IssueCollectCriteria const& criteria) const {
  std::size_t count = 0;
  m_mirror->forEachMatching(criteria, [&](std::shared_ptr<IssueInstance> const& issue) {
    if (!issue->read) {
      ++count;
    }
  });
  return count;
}

}  // namespace qor::bench

#include "UI/Log/Issue/NewIssuesCounter.h"

#include <algorithm>
#include <functional>

namespace qor::log::issue::ui {

NewIssuesCounter::NewIssuesCounter(NewIssuesNotificationInterface* notification)
    : m_notification(notification) {}

NewIssuesCounter::~NewIssuesCounter() = default;

bool NewIssuesCounter::areEqual(IssueInstance const& a, IssueInstance const& b) {
  if (a.category != b.category) {
    if (!a.category || !b.category || !(*a.category == *b.category)) {
      return false;
    }
  }
  if (a.objects.size() != b.objects.size() ||
      !std::equal(a.objects.begin(), a.objects.end(), b.objects.begin(),
                  [](ObjectIdentifier const& x, ObjectIdentifier const& y) {
                    return x.objectGuid == y.objectGuid;
                  })) {
    return false;
  }
  return a.text == b.text && a.guid == b.guid && a.notificationKind == b.notificationKind;
}

// Text and notification kind stay out of the hash: they are the message properties a host may
// rewrite on a shared instance while it is new, and an issue filed under its old hash would no
// longer be found by an equal arrival. areEqual still compares them.
std::size_t NewIssuesCounter::valueHash(IssueInstance const& issue) {
  std::size_t hash = 0;
  auto const mix = [&hash](std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6U) + (hash >> 2U);
  };
  std::hash<Guid> const guidHash;
  if (issue.category) {
    Category const& c = *issue.category;
    for (Guid const* guid :
         {&c.actionGuid, &c.systemTypeGuid, &c.systemInstanceGuid, &c.modelGuid, &c.messageGuid}) {
      mix(guidHash(*guid));
    }
  }
  for (ObjectIdentifier const& object : issue.objects) {
    mix(guidHash(object.objectGuid));
  }
  mix(guidHash(issue.guid));
  return hash;
}

void NewIssuesCounter::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) {
  if (flag || !issue) {
    return;
  }
  std::size_t const hash = valueHash(*issue);
  auto const [first, last] = m_byValue.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (areEqual(*it->second, *issue)) {
      return;
    }
  }
  m_newIssues.emplace(issue.get(), NewIssue{issue, hash});
  m_byValue.emplace(hash, issue.get());
  m_notification->vOnNewIssueCountChanged(m_newIssues.size());
}

void NewIssuesCounter::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  bool removed = false;
  for (auto const& issue : issues) {
    auto const filed = issue ? m_newIssues.find(issue.get()) : m_newIssues.end();
    if (filed == m_newIssues.end()) {
      continue;
    }
    removed = true;
    auto const [first, last] = m_byValue.equal_range(filed->second.hash);
    for (auto it = first; it != last; ++it) {
      if (it->second == issue.get()) {
        m_byValue.erase(it);
        break;
      }
    }
    m_newIssues.erase(filed);
  }
  if (removed) {
    m_notification->vOnNewIssueCountChanged(m_newIssues.size());
  }
}

void NewIssuesCounter::issuesRemoveAll() {
  clear();
}

void NewIssuesCounter::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                                             bool /*read*/) {}

std::optional<std::shared_ptr<IssueInstance>> NewIssuesCounter::firstNewIssue() const {
  std::optional<std::shared_ptr<IssueInstance>> first;
  std::less<IssueInstance const*> const earlierAddress;
  for (auto const& [address, entry] : m_newIssues) {
    IssueInstance const& issue = *entry.issue;
    if (issue.notificationKind != 2) {
      continue;
    }
    // Equal time stamps: the lower address wins, as in an ordered set of the shared pointers.
    if (!first || issue.timeStamp < (*first)->timeStamp ||
        (!((*first)->timeStamp < issue.timeStamp) && earlierAddress(address, first->get()))) {
      first = entry.issue;
    }
  }
  return first;
}

void NewIssuesCounter::clear() {
  m_newIssues.clear();
  m_byValue.clear();
}

std::size_t NewIssuesCounter::size() const {
  return m_newIssues.size();
}

void NewIssuesCounter::reserve(std::size_t count) {
  m_newIssues.reserve(m_newIssues.size() + count);
  m_byValue.reserve(m_byValue.size() + count);
}

}  // namespace qor::log::issue::ui

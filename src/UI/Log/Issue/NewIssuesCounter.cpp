/*
 * Keeps a set of distinct issues in a record vector, with a hash index that holds only positions
 * into it. An arrival is hashed, compared by value with the records filed under that hash, and put
 * into a free record or a new one at the end. A removal computes the hash again, finds the record
 * by address and puts it on the free list, so the other positions stay valid. The index asks for
 * hashes through callbacks that read the records, so a record must be filled before its position
 * is inserted and blanked only after it is erased.
 */
#include "QorIssueUi/UI/Log/Issue/NewIssuesCounter.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace qor::log::issue::ui {

NewIssuesCounter::NewIssuesCounter(NewIssuesNotificationInterface* notification)
    : m_notification(notification) {}

NewIssuesCounter::~NewIssuesCounter() = default;

bool NewIssuesCounter::areEqual(IssueInstance const& a, IssueInstance const& b) {
  // Two null categories pass as equal pointers; a null one against a set one is unequal. Distinct
  // category objects still match when their contents do.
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
  // Each step depends on the hash so far, so the same objects in another order generally hash
  // differently. That agrees with areEqual, which compares the objects pairwise in order.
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

std::optional<NewIssuesCounter::Position> NewIssuesCounter::positionOf(IssueInstance const& issue) const {
  // Matches by address, not by value: an equal copy of a filed issue is not found, so removing the
  // copy leaves the set unchanged.
  return m_byValue.find(valueHash(issue), [this, &issue](Position position) {
    return m_newIssues[position].issue.get() == &issue;
  });
}

void NewIssuesCounter::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) {
  if (flag || !issue) {
    return;
  }
  issueAddedWithHash(issue, valueHash(*issue));
}

void NewIssuesCounter::issueAddedWithHash(std::shared_ptr<IssueInstance> const& issue, std::size_t hash) {
  if (!issue) {
    return;
  }
  bool equalIsNew = false;
  (void)m_byValue.find(hash, [&](Position position) {
    auto const& filed = m_newIssues[position];
    // The stored hash is compared first, which spares the field by field comparison for records of
    // another hash.
    equalIsNew = filed.hash == hash && areEqual(*filed.issue, *issue);
    return equalIsNew;
  });
  // The same instance twice is kept out too: it is equal to itself.
  if (equalIsNew) {
    return;
  }
  Position position = 0;
  if (m_freeRecords.empty()) {
    position = static_cast<Position>(m_newIssues.size());
    // Checked by the indexes before the record exists.
    reserveIndexes(m_newIssues.size() + 1);
    m_newIssues.push_back(NewIssue{issue, hash});
  } else {
    position = m_freeRecords.back();
    m_freeRecords.pop_back();
    m_newIssues[position] = NewIssue{issue, hash};
  }
  // The record already holds its hash here, as the callback may read it back from m_newIssues.
  m_byValue.insert(position, hash, [this](Position at) { return m_newIssues[at].hash; });
  if (m_notification != nullptr) {
    m_notification->vOnNewIssueCountChanged(size());
  }
}

void NewIssuesCounter::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  // A batch is reported once, after its last removal: three issues found out of five given make
  // one call with the final size.
  bool removed = false;
  for (auto const& issue : issues) {
    auto const position = issue ? positionOf(*issue) : std::nullopt;
    if (!position) {
      continue;
    }
    removed = true;
    NewIssue& record = m_newIssues[*position];
    // Erased while the record still has its hash; blanking it first would make the callback answer
    // 0 for this position.
    m_byValue.erase(*position, record.hash, [this](Position at) { return m_newIssues[at].hash; });
    record = NewIssue{nullptr, 0};
    m_freeRecords.push_back(*position);
  }
  if (removed && m_notification != nullptr) {
    m_notification->vOnNewIssueCountChanged(size());
  }
}

void NewIssuesCounter::issuesRemoveAll() {
  clear();
}

void NewIssuesCounter::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                                             bool /*read*/) {}

std::optional<std::shared_ptr<IssueInstance>> NewIssuesCounter::firstNewIssue() const {
  return firstNewIssue(StoreOrder());
}

std::optional<std::shared_ptr<IssueInstance>> NewIssuesCounter::firstNewIssue(
    StoreOrder const& storeOrder) const {
  std::optional<std::shared_ptr<IssueInstance>> first;
  std::optional<std::size_t> firstOrder;
  for (auto const& entry : m_newIssues) {
    if (!entry.issue || entry.issue->notificationKind != 2) {
      continue;
    }
    IssueInstance const& issue = *entry.issue;
    // An empty storeOrder gives no order for any issue, so ties then fall to the Guid.
    std::optional<std::size_t> const order = storeOrder ? storeOrder(issue) : std::nullopt;
    bool earlier = !first || issue.timeStamp < (*first)->timeStamp;
    if (!earlier && !((*first)->timeStamp < issue.timeStamp)) {
      // Equal time stamps: the earlier reported, or without the store's answer the lower issue
      // Guid; never the address, which differs between two opens of the same project.
      if (order && firstOrder) {
        // With equal time stamps and orders 7 and 3, the issue of order 3 replaces the one of
        // order 7.
        earlier = *order < *firstOrder;
      } else {
        earlier = issue.guid < (*first)->guid;
      }
    }
    if (earlier) {
      first = entry.issue;
      firstOrder = order;
    }
  }
  return first;
}

void NewIssuesCounter::clear() {
  m_newIssues.clear();
  m_newIssues.shrink_to_fit();
  m_freeRecords.clear();
  m_freeRecords.shrink_to_fit();
  m_byValue.clear();
}

std::size_t NewIssuesCounter::size() const {
  // Free records stay in the vector, so ten records with four free ones are six new issues.
  return m_newIssues.size() - m_freeRecords.size();
}

std::size_t NewIssuesCounter::prefetch(IssueInstance const& issue) const {
  std::size_t const hash = valueHash(issue);
  m_byValue.prefetch(hash);
  return hash;
}

void NewIssuesCounter::reserve(std::size_t count) {
  // Free records are reused first, so live issues plus arrivals is enough: six live, four free and
  // six arriving need twelve records, two more than the ten there.
  m_newIssues.reserve(size() + count);
  reserveIndexes(size() + count);
}

void NewIssuesCounter::reserveIndexes(std::size_t count) {
  // Thrown before the index is touched; for an arrival also before its record is added, so the set
  // stays as it was.
  if (count >= UINT32_MAX) {
    throw std::length_error("Too many new issues.");
  }
  m_byValue.reserve(count, [this](Position at) { return m_newIssues[at].hash; });
}

}  // namespace qor::log::issue::ui

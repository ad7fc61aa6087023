#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qor::log::issue::ui {

// The issues that arrived since the user last looked at the panel. A store listener of its own;
// every change of its size is reported to the host's hook. Reading an issue does not remove it.
//
// An issue is found again (for a removal, or when it arrives twice) by its value hash, which
// leaves out the fields a host may rewrite on a shared instance while it is new (text,
// notification kind); the hashed fields (category, objects, own Guid) must stay as they were
// when it arrived.
class NewIssuesCounter : public StorageListenerInterface {
 public:
  // `notification` may be null (a host that counts no new issues): the set is kept all the same.
  explicit NewIssuesCounter(NewIssuesNotificationInterface* notification);
  ~NewIssuesCounter() override;

  // Ignored when `flag` is set or an equal issue (by value) is already in the set.
  void issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) override;
  // Empties the set without telling the hook (the panel reports the removal).
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;

  // A number for an issue's place in the store's order (StorageInterface::storeOrderOf).
  using StoreOrder = std::function<std::optional<std::size_t>(IssueInstance const&)>;
  // Among the new issues that want a notification (kind 2), the earliest; of equal time stamps
  // the one of the lower issue Guid (not the lower address, which differs between two opens).
  [[nodiscard]] std::optional<std::shared_ptr<IssueInstance>> firstNewIssue() const;
  // The same with ties of time stamps broken by `storeOrder` first (the earlier reported), by the
  // Guid where it has no answer.
  [[nodiscard]] std::optional<std::shared_ptr<IssueInstance>> firstNewIssue(
      StoreOrder const& storeOrder) const;
  void clear();
  [[nodiscard]] std::size_t size() const;
  // Starts loading what issueAdded(issue) will look at, for a caller that knows the arrivals a
  // few steps ahead (the panel's intake); changes nothing. Answers valueHash(issue), which the
  // caller hands to issueAddedWithHash so that the issue is hashed once, or ignores.
  std::size_t prefetch(IssueInstance const& issue) const;
  // As issueAdded(issue, false), with `hash` the issue's valueHash as prefetch answered it. The
  // hashed fields must not have changed in between.
  void issueAddedWithHash(std::shared_ptr<IssueInstance> const& issue, std::size_t hash);
  // Makes room for `count` more new issues (the panel's intake knows how many are coming).
  void reserve(std::size_t count);

  // Value equality: categories (five Guids), objects, text, own Guid, notification kind.
  [[nodiscard]] static bool areEqual(IssueInstance const& a, IssueInstance const& b);

  // Over the fields that identify an issue (category Guids, object Guids, own Guid); equal issues
  // hash alike.
  [[nodiscard]] static std::size_t valueHash(IssueInstance const& issue);

 private:
  struct NewIssue {
    std::shared_ptr<IssueInstance> issue;  // null in a free record
    std::size_t hash;                      // filed under this value hash
  };
  using Position = utilities::PositionHashIndex::Position;

  [[nodiscard]] std::optional<Position> positionOf(IssueInstance const& issue) const;
  void reserveIndexes(std::size_t count);

  // The new issues, in records that keep their place; removed ones are free records, reused
  // first. Every stored issue is new at start-up, so a record is three words and the index
  // below holds only record positions: node-based maps cost several times as much per issue.
  std::vector<NewIssue> m_newIssues;
  std::vector<Position> m_freeRecords;
  // The records by value hash (several records may share one), so keeping equal issues out and
  // finding a removed one cost O(1) rather than a walk over the set. One index serves both: an
  // index by address as well cost a third of the set's memory and a cache miss per arrival.
  utilities::PositionHashIndex m_byValue;
  NewIssuesNotificationInterface* m_notification;
};

}  // namespace qor::log::issue::ui

#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Core/Utilities/PositionHashIndex.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"

#include <memory>
#include <optional>
#include <vector>

namespace qor::log::issue::ui {

// The issues that arrived since the user last looked at the panel. A store listener of its own;
// every change of its size is reported to the host's hook. Reading an issue does not remove it.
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

  // Among the new issues that want a notification (kind 2), the earliest; ties by set order.
  [[nodiscard]] std::optional<std::shared_ptr<IssueInstance>> firstNewIssue() const;
  void clear();
  [[nodiscard]] std::size_t size() const;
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
    std::size_t hash;  // filed under this value hash (its fields may change while it is new)
  };
  using Position = utilities::PositionHashIndex::Position;

  [[nodiscard]] static std::size_t addressHash(IssueInstance const* issue);
  [[nodiscard]] std::optional<Position> positionOf(IssueInstance const* issue) const;
  void reserveIndexes(std::size_t count);

  // The new issues, in records that keep their place; removed ones are free records, reused
  // first. Every stored issue is new at start-up, so a record is two words and the two indexes
  // below hold only record positions: node-based maps cost three times as much per issue.
  std::vector<NewIssue> m_newIssues;
  std::vector<Position> m_freeRecords;
  // The records by the issue's address and by value hash (several records may share one), so
  // keeping equal issues out costs O(1) per arrival rather than a walk over the set.
  utilities::PositionHashIndex m_byAddress;
  utilities::PositionHashIndex m_byValue;
  NewIssuesNotificationInterface* m_notification;
};

}  // namespace qor::log::issue::ui

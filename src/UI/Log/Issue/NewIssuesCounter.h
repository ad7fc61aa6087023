#pragma once

#include "Application/Log/Issue/StorageListenerInterface.h"
#include "UI/Log/Issue/NewIssuesNotificationInterface.h"

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace qor::log::issue::ui {

// The issues that arrived since the user last looked at the panel. A store listener of its own;
// every change of its size is reported to the host's hook. Reading an issue does not remove it.
class NewIssuesCounter : public StorageListenerInterface {
 public:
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
    std::shared_ptr<IssueInstance> issue;
    std::size_t hash;  // filed under this value hash (its fields may change while it is new)
  };
  // The new issues. Hashed, not ordered: every stored issue is new at start-up, and the order
  // that firstNewIssue breaks ties by (the issues' addresses) is applied where it is needed.
  std::unordered_map<IssueInstance const*, NewIssue> m_newIssues;
  NewIssuesNotificationInterface* m_notification;
  // The new issues by value hash, so keeping equal issues out costs O(1) per arrival rather than
  // a walk over the set.
  std::unordered_multimap<std::size_t, IssueInstance const*> m_byValue;
};

}  // namespace qor::log::issue::ui

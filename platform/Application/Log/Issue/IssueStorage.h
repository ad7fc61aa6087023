#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/StorageInterface.h"
#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Core/Utilities/Template/Broadcaster.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue {

// The in-memory issue store. Every change is broadcast, synchronously and after the store's own
// state is updated, through broadcaster() to the listeners in registration order. Listeners may
// call back into the store; a change they make is broadcast from inside the current broadcast.
//
// Layout: issues sit in a vector of slots in insertion (store) order. Each issue is indexed under
// five keys: system instance, action, message, system instance + action, and system instance +
// action + message. A key's bucket lists the slot positions of its issues in ascending order
// and keeps counters per issue type and read state. Removal leaves an empty slot and stale
// positions behind (tombstones): a bucket is compacted once its stale positions outnumber its
// live ones, the slot vector once removed slots outnumber live ones, and a bucket is dropped when
// its last issue goes. Removing k issues therefore costs O(k) amortised, adding O(1) amortised.
//
// Queries: issuesCollect with a system-instance, action or message Guid set walks the smallest
// bucket among those keys and filters it by the full criteria, so it costs in proportion to that
// bucket, not to the store; criteria with only types (or nothing) walk every slot. issuesCount
// and unreadIssuesCount build no vector: when the criteria are exactly one key's (nothing,
// only types, or one of the five keys above, each optionally with types, and no system-type or
// model Guid) they answer from that key's counters in O(number of types); otherwise they count
// over the smallest bucket as issuesCollect would.
//
// Memory besides the issue itself: about 85 bytes per issue (a 32-byte slot, five 4-byte
// positions with vector slack, one hash-map entry from issue to slot), plus one bucket per
// distinct key and one record per distinct category. Adds find a category's buckets through the
// issue's category record (by address, for up to twice as many records as live categories),
// which keeps those records alive until the last issue of some category goes or the index of
// records starts again.
//
// Contract on shared instances: the store indexes an issue's category (type included) and its
// read flag when the issue is added. A stored issue's category must not be replaced, and its read
// flag must be changed through readStateSet: the counters, unreadIssuesCount and the
// issueReadStateChanged event follow readStateSet only. A flag flipped directly on the instance
// is picked up (counted and broadcast) by the next readStateSet that names the issue.
class IssueStorage : public StorageInterface {
 public:
  IssueStorage();
  ~IssueStorage() override;
  IssueStorage(IssueStorage const&) = delete;
  IssueStorage& operator=(IssueStorage const&) = delete;

  [[nodiscard]] Broadcaster<StorageListenerInterface>& broadcaster();

  // Appends `issue` and broadcasts issueAdded(issue, flag). Ignored without a broadcast when null
  // or already stored; an issue without category is reported and ignored.
  void issueAdd(std::shared_ptr<IssueInstance> issue, bool flag = false);
  // Removes those of `issues` the store holds (nulls, strangers and repeats are skipped);
  // broadcasts issuesRemoved with them in store order, not at all when none was held.
  void issuesRemove(std::vector<std::shared_ptr<IssueInstance>> const& issues);
  // Removes everything and broadcasts issuesRemoveAll, also when the store was already empty.
  // Message overrides stay.
  void removeAll();
  // Each removes the matching issues and broadcasts issuesRemoved with them in store order (not
  // at all when none matches): every issue of the system instance; of the action within the
  // system instance; of the category (its five Guids, whatever its type).
  void removeFromSystemInstance(Guid const& systemInstance);
  void removeFromActionAndSystem(Guid const& action, Guid const& systemInstance);
  void removeFromCategory(Category const& category);

  [[nodiscard]] std::size_t size() const;

  // Per-message overrides applied by HelperFunctions_OverriddenMessageProperties.
  struct MessageOverride {
    std::optional<Category::Type> type;
    std::optional<std::string> text;
    std::optional<std::int32_t> notificationKind;
  };
  // Replaces the override of the message. Overrides do not change stored issues or raise events.
  void messageOverrideSet(Guid const& messageGuid, MessageOverride override);
  // Null when the message has none. The record stays valid for the store's life; a later
  // messageOverrideSet of the same message changes it in place.
  [[nodiscard]] MessageOverride const* messageOverrideGet(Guid const& messageGuid) const;

  // StorageInterface
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> issuesGet() const override;
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> issuesCollect(
      IssueCollectCriteria const& criteria) const override;
  [[nodiscard]] std::size_t issuesCount(IssueCollectCriteria const& criteria) const override;
  // Unread as the store holds the flag (see the contract above).
  [[nodiscard]] std::size_t unreadIssuesCount(IssueCollectCriteria const& criteria) const override;
  // Sets the read flag of every held issue of `issues` (others are skipped), then broadcasts
  // issueReadStateChanged with those whose read state changed, each once, in the caller's order;
  // no broadcast when none changed. Listeners count every listed issue as one change, so an
  // issue already in that state must not be listed.
  void readStateSet(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;
  // The issue's slot, found through the index of slots by address: O(1).
  [[nodiscard]] std::optional<std::size_t> storeOrderOf(IssueInstance const& issue) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace qor::log::issue

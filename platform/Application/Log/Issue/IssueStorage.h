#pragma once

#include "Application/Log/Issue/Category.h"
#include "Application/Log/Issue/StorageInterface.h"
#include "Application/Log/Issue/StorageListenerInterface.h"
#include "Core/Utilities/Template/Broadcaster.h"

#include <memory>
#include <vector>

namespace qor::log::issue {

// The in-memory issue store. Every change is broadcast, synchronously and after the store's own
// state is updated, through broadcaster() to the listeners in registration order.
//
// Queries: issuesCollect with a message, system-instance or action Guid set answers from
// insertion-ordered indexes, so its cost is proportional to the issues under that key, not to
// the store. Counts are answered from per-key counters where an index covers the criteria.
class IssueStorage : public StorageInterface {
public:
  IssueStorage();
  ~IssueStorage() override;
  IssueStorage(IssueStorage const&) = delete;
  IssueStorage& operator=(IssueStorage const&) = delete;

  [[nodiscard]] Broadcaster<StorageListenerInterface>& broadcaster();

  // Appends `issue` (ignored when null or already stored) and broadcasts issueAdded(issue, flag).
  void issueAdd(std::shared_ptr<IssueInstance> issue, bool flag = false);
  // Removes those of `issues` the store holds; broadcasts issuesRemoved with them (not at all
  // when none was held).
  void issuesRemove(std::vector<std::shared_ptr<IssueInstance>> const& issues);
  // Removes everything and broadcasts issuesRemoveAll.
  void removeAll();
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
  void messageOverrideSet(Guid const& messageGuid, MessageOverride override);
  [[nodiscard]] MessageOverride const* messageOverrideGet(Guid const& messageGuid) const;

  // StorageInterface
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> issuesGet() const override;
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> issuesCollect(
      IssueCollectCriteria const& criteria) const override;
  [[nodiscard]] std::size_t issuesCount(IssueCollectCriteria const& criteria) const override;
  [[nodiscard]] std::size_t unreadIssuesCount(IssueCollectCriteria const& criteria) const override;
  void readStateSet(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace qor::log::issue

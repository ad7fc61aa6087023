#pragma once

#include "ProjectStore/ProjectChanges.h"
#include "ProjectStore/ProjectStore.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor::issuelog {

// Listens to the issue store and collects what changed (additions, removals by any path, read
// states), plus the clashes' read states and the hidden clashes the host reports, then hands one
// idle step's worth to the project store as one transaction (commit()). Costs what changed, not
// what is stored: nothing is scanned but the clash records (a clash's read flag lives on its
// record, not in the issue store).
class ProjectStoreRecorder : public log::issue::StorageListenerInterface {
 public:
  explicit ProjectStoreRecorder(std::shared_ptr<ProjectStore> store);

  // The clash records shown, with the read flags the store holds for them.
  void clashesWatch(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes);
  // The clashes (their Guids) the user hid.
  void clashesHidden(std::vector<Guid> const& clashes);
  // Clashes another session hid, and a clash's read state as another session stored it: what
  // the store holds already, not sent back.
  void clashesHiddenElsewhere(std::vector<Guid> const& clashes);
  void clashReadStateStored(Guid const& clash, bool read);
  // A read state the store does not hold yet (found when the recorder starts).
  void readStateRecord(Guid const& issue, bool read);

  // Commits what changed since the last successful commit in one transaction. Nothing pending:
  // no transaction. On failure the changes stay pending (they go with the next commit) and the
  // error's one line is returned.
  [[nodiscard]] std::optional<std::string> commit();
  [[nodiscard]] bool pending() const;

  [[nodiscard]] ProjectStore& store() const { return *m_store; }

  // StorageListenerInterface
  void issueAdded(std::shared_ptr<log::issue::IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                             bool read) override;

  // The record of a stored issue as the project file has it.
  [[nodiscard]] static ProjectFile::Issue issueOf(log::issue::IssueInstance const& instance);

 private:
  struct WatchedClash {
    std::shared_ptr<log::issue::IssueInstance> record;
    bool storedRead = false;
    bool hidden = false;
  };

  std::shared_ptr<ProjectStore> m_store;
  bool m_removeAll = false;
  std::vector<Guid> m_removed;
  // Added since the last commit, in store order; an entry removed again is null.
  std::vector<std::shared_ptr<log::issue::IssueInstance>> m_added;
  std::unordered_map<Guid, std::size_t> m_addedAt;
  std::unordered_map<Guid, bool> m_readStates;
  std::vector<Guid> m_hidden;
  std::vector<WatchedClash> m_clashes;
  std::unordered_map<Guid, std::size_t> m_clashAt;
};

}  // namespace qor::issuelog

/*
 * Collects issue changes by Guid between two commits and turns them into one ProjectChanges for
 * the store. The listener methods only edit the pending collections, cancelling what a later event
 * makes pointless, such as an issue added and removed in one step. Clash read flags arrive by no
 * event: pending() and commit() compare each watched record with the flag last known to be stored.
 * The pending collections are emptied only after the store took the changes, so a failed commit
 * loses nothing.
 */
#include "ProjectStore/ProjectStoreRecorder.h"

#include "ProjectStore/ProjectStoreError.h"

#include <utility>

namespace qor::issuelog {

using log::issue::IssueInstance;

ProjectStoreRecorder::ProjectStoreRecorder(std::shared_ptr<ProjectStore> store) : m_store(std::move(store)) {}

// Without a category, the type, system, action and message keep their default values.
ProjectFile::Issue ProjectStoreRecorder::issueOf(IssueInstance const& instance) {
  ProjectFile::Issue issue;
  issue.guid = instance.guid;
  if (instance.category) {
    issue.type = instance.category->type;
    issue.system = instance.category->systemInstanceGuid;
    issue.action = instance.category->actionGuid;
    issue.message = instance.category->messageGuid;
  }
  issue.objects.reserve(instance.objects.size());
  for (auto const& object : instance.objects) {
    issue.objects.push_back(object.objectGuid);
  }
  issue.text = instance.text;
  issue.read = instance.read;
  issue.notificationKind = instance.notificationKind;
  for (auto const& solver : instance.solvers) {
    issue.solvers.push_back(solver.name);
  }
  issue.solversWithoutActiveModel = instance.solversOfferedWithoutActiveModel;
  issue.time = instance.timeStamp.value();
  return issue;
}

// The flag each record has at this call counts as stored, so a change made earlier would not be
// sent. The records must not be null. Positions in m_clashAt stay valid because m_clashes only
// grows.
void ProjectStoreRecorder::clashesWatch(std::vector<std::shared_ptr<IssueInstance>> const& clashes) {
  for (auto const& clash : clashes) {
    m_clashAt[clash->guid] = m_clashes.size();
    m_clashes.push_back({clash, clash->read, false});
  }
}

void ProjectStoreRecorder::clashesHidden(std::vector<Guid> const& clashes) {
  for (Guid const& guid : clashes) {
    auto const found = m_clashAt.find(guid);
    // The flag keeps a clash reported twice from being queued twice; Guids that are not watched
    // are ignored.
    if (found != m_clashAt.end() && !m_clashes[found->second].hidden) {
      m_clashes[found->second].hidden = true;
      m_hidden.push_back(guid);
    }
  }
}

void ProjectStoreRecorder::clashesHiddenElsewhere(std::vector<Guid> const& clashes) {
  for (Guid const& guid : clashes) {
    if (auto const found = m_clashAt.find(guid); found != m_clashAt.end()) {
      // Setting the flag without queueing the Guid also stops this clash's read state from being
      // sent.
      m_clashes[found->second].hidden = true;
    }
  }
}

void ProjectStoreRecorder::clashReadStateStored(Guid const& clash, bool read) {
  if (auto const found = m_clashAt.find(clash); found != m_clashAt.end()) {
    // Only the baseline moves, not the record: if the record's own flag differs, the next commit
    // sends that flag.
    m_clashes[found->second].storedRead = read;
  }
}

void ProjectStoreRecorder::readStateRecord(Guid const& issue, bool read) {
  m_readStates[issue] = read;
}

void ProjectStoreRecorder::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool /*flag*/) {
  if (!issue) {
    return;
  }
  // The position is taken before the push: with two entries present, the third gets 2.
  m_addedAt[issue->guid] = m_added.size();
  m_added.push_back(issue);
  m_readStates.erase(issue->guid);
}

void ProjectStoreRecorder::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  for (auto const& issue : issues) {
    if (!issue) {
      continue;
    }
    m_readStates.erase(issue->guid);
    auto const added = m_addedAt.find(issue->guid);
    if (added != m_addedAt.end()) {
      // Never stored: it simply does not arrive.
      m_added[added->second].reset();
      m_addedAt.erase(added);
      continue;
    }
    m_removed.push_back(issue->guid);
  }
}

void ProjectStoreRecorder::issuesRemoveAll() {
  // Whatever was collected for issues before this is overtaken; additions that follow are
  // collected anew. Hidden clashes stay queued, since they are not issues.
  m_removeAll = true;
  m_removed.clear();
  m_added.clear();
  m_addedAt.clear();
  m_readStates.clear();
}

void ProjectStoreRecorder::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues,
                                                 bool read) {
  for (auto const& issue : issues) {
    // An issue added in this step is stored with the read flag it has at the commit.
    if (issue && !m_addedAt.contains(issue->guid)) {
      m_readStates[issue->guid] = read;
    }
  }
}

bool ProjectStoreRecorder::pending() const {
  // m_addedAt is asked rather than m_added, which may hold nothing but emptied slots.
  if (m_removeAll || !m_removed.empty() || !m_addedAt.empty() || !m_readStates.empty() || !m_hidden.empty()) {
    return true;
  }
  for (auto const& clash : m_clashes) {
    if (!clash.hidden && clash.record->read != clash.storedRead) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> ProjectStoreRecorder::commit() {
  ProjectChanges changes;
  changes.removeAllIssues = m_removeAll;
  changes.removedIssues = m_removed;
  changes.addedIssues.reserve(m_addedAt.size());
  // Walks the vector because the map has no order; the additions must arrive in store order.
  for (auto const& issue : m_added) {
    if (issue) {
      changes.addedIssues.push_back(issueOf(*issue));
    }
  }
  changes.issueReadStates.assign(m_readStates.begin(), m_readStates.end());
  changes.hiddenClashes = m_hidden;
  // Remembers which baselines to move, which may happen only once the store has accepted the
  // changes.
  std::vector<std::size_t> clashesChanged;
  for (std::size_t i = 0; i < m_clashes.size(); ++i) {
    WatchedClash const& clash = m_clashes[i];
    if (!clash.hidden && clash.record->read != clash.storedRead) {
      changes.clashReadStates.emplace_back(clash.record->guid, clash.record->read);
      clashesChanged.push_back(i);
    }
  }
  if (changes.empty()) {
    return std::nullopt;
  }
  try {
    m_store->commit(changes);
  } catch (ProjectStoreError const& error) {
    return std::string(error.what());
  }
  for (std::size_t const i : clashesChanged) {
    m_clashes[i].storedRead = m_clashes[i].record->read;
  }
  m_removeAll = false;
  m_removed.clear();
  m_added.clear();
  m_addedAt.clear();
  m_readStates.clear();
  m_hidden.clear();
  return std::nullopt;
}

}  // namespace qor::issuelog

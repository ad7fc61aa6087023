/*
 * Models an issue store and a clash tree in plain vectors and answers queries by scanning them.
 * Adding and removing issues updates the entries, the per-type counts and the new-issue list
 * together, while read changes touch only entries and counts. An entry copies the issue's read
 * flag on entry, and later steps use that copy, never issue->read. The clash functions work on
 * state of their own, in which the group flag is set exactly while at least one clash set is held.
 */
#include "Qor/Reliability/PanelOracle.h"

#include "Qor/Reliability/PanelVocabulary.h"

#include <algorithm>
#include <functional>

namespace qor::test::reliability {

namespace {

using log::issue::Category;

// The result indexes the three-slot m_counts without a bounds check, so the enumerators must have
// the values 0 to 2.
std::size_t typeIndex(Category::Type type) {
  return static_cast<std::size_t>(type);
}

PanelVocabulary::CategoryShape const& shapeOf(std::size_t category) {
  return PanelVocabulary::kCategories.at(category);
}

// Stops at zero because the counts are unsigned: without the test, removing an issue that was
// added with the flag could wrap 0 to 4294967295.
void decrement(std::uint32_t& value) {
  if (value > 0) {
    --value;
  }
}

}  // namespace

void PanelOracle::add(std::shared_ptr<log::issue::IssueInstance> const& issue, std::size_t category,
                      bool flag) {
  m_entries.push_back({issue, category, issue->read});
  if (!flag) {
    m_newIssues.push_back(issue);
    Counts& counts = m_counts[typeIndex(shapeOf(category).type)];
    ++counts.total;
    if (!issue->read) {
      ++counts.unread;
    }
  }
}

// Walks the entries rather than the argument, which gives store order and makes duplicate or
// unknown issues in the list harmless.
std::vector<std::shared_ptr<log::issue::IssueInstance>> PanelOracle::remove(
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) {
  std::vector<std::shared_ptr<log::issue::IssueInstance>> removed;
  std::vector<Entry> kept;
  for (Entry const& entry : m_entries) {
    bool const listed = std::find(issues.begin(), issues.end(), entry.issue) != issues.end();
    if (!listed) {
      kept.push_back(entry);
      continue;
    }
    removed.push_back(entry.issue);
    std::erase(m_newIssues, entry.issue);
    Counts& counts = m_counts[typeIndex(shapeOf(entry.category).type)];
    // Uses the entry's read state, which setRead keeps in step with the counts. With one plain and
    // one flagged unread error, unread is 1; removing the flagged one makes it 0, and removing the
    // plain one leaves it at 0.
    if (!entry.read) {
      decrement(counts.unread);
    }
    decrement(counts.total);
  }
  m_entries = std::move(kept);
  return removed;
}

void PanelOracle::removeAll() {
  m_entries.clear();
  m_counts = {};
  m_newIssues.clear();
}

std::vector<std::shared_ptr<log::issue::IssueInstance>> PanelOracle::setRead(
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues, bool read) {
  std::vector<std::shared_ptr<log::issue::IssueInstance>> changed;
  for (std::shared_ptr<log::issue::IssueInstance> const& issue : issues) {
    auto const it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](Entry const& entry) { return entry.issue == issue; });
    // A repeated issue already has the wanted state the second time round, so it is neither
    // reported nor counted twice.
    if (it == m_entries.end() || it->read == read) {
      continue;
    }
    it->read = read;
    changed.push_back(issue);
    Counts& counts = m_counts[typeIndex(shapeOf(it->category).type)];
    if (read) {
      decrement(counts.unread);
    } else {
      // Also counts issues added with the flag: one that arrived unread leaves unread at 0, stays
      // at 0 when read, and gives 1 when set back to unread.
      ++counts.unread;
    }
  }
  return changed;
}

// The pointer refers into m_entries, so it must not be used after a later add, remove or
// removeAll.
PanelOracle::Entry const* PanelOracle::find(log::issue::IssueInstance const* issue) const {
  auto const it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](Entry const& entry) { return entry.issue.get() == issue; });
  return it == m_entries.end() ? nullptr : &*it;
}

// An unset key matches any value, whereas action 0 matches only categories without an action.
// System instance 1 with message 21 and no action finds categories 0, 2 and 4; adding action 0
// leaves just category 4. The pointers last only until the entries next change.
std::vector<PanelOracle::Entry const*> PanelOracle::collect(NodeKey const& key) const {
  std::vector<Entry const*> result;
  for (Entry const& entry : m_entries) {
    PanelVocabulary::CategoryShape const& shape = shapeOf(entry.category);
    bool const matches = (!key.systemInstance || *key.systemInstance == shape.systemInstance) &&
                         (!key.action || *key.action == shape.action) &&
                         (!key.message || *key.message == shape.message) &&
                         m_filterActive[PanelVocabulary::filterOf(shape.type)];
    if (matches) {
      result.push_back(&entry);
    }
  }
  return result;
}

std::size_t PanelOracle::unreadCount(NodeKey const& key) const {
  std::vector<Entry const*> const matching = collect(key);
  return static_cast<std::size_t>(
      std::count_if(matching.begin(), matching.end(), [](Entry const* entry) { return !entry->read; }));
}

std::set<PanelOracle::MessageKey> PanelOracle::expectedMessageNodes() const {
  std::set<MessageKey> keys;
  for (Entry const& entry : m_entries) {
    PanelVocabulary::CategoryShape const& shape = shapeOf(entry.category);
    // An issue without objects yields no node here, although collect still returns it. The set
    // merges issues of the same category into one key.
    if (m_filterActive[PanelVocabulary::filterOf(shape.type)] && !entry.issue->objects.empty()) {
      keys.emplace(shape.systemInstance, shape.action, shape.message);
    }
  }
  return keys;
}

// Matches keys as collect does but ignores the type filters, so issues hidden by a filter are
// included.
std::vector<std::shared_ptr<log::issue::IssueInstance>> PanelOracle::matchingKeys(
    std::optional<std::uint32_t> systemInstance, std::optional<std::uint32_t> action,
    std::optional<std::uint32_t> message) const {
  std::vector<std::shared_ptr<log::issue::IssueInstance>> result;
  for (Entry const& entry : m_entries) {
    PanelVocabulary::CategoryShape const& shape = shapeOf(entry.category);
    if ((!systemInstance || *systemInstance == shape.systemInstance) &&
        (!action || *action == shape.action) && (!message || *message == shape.message)) {
      result.push_back(entry.issue);
    }
  }
  return result;
}

std::shared_ptr<log::issue::IssueInstance> PanelOracle::firstNewIssue() const {
  std::shared_ptr<log::issue::IssueInstance> first;
  for (std::shared_ptr<log::issue::IssueInstance> const& issue : m_newIssues) {
    // Equal time stamps are settled by address, so the answer does not depend on list order.
    // std::less is used because it orders unrelated pointers consistently, which the built-in <
    // does not promise. With no issue of kind 2 the result is null.
    if (issue->notificationKind == 2 &&
        (!first || issue->timeStamp < first->timeStamp ||
         (!(first->timeStamp < issue->timeStamp) && std::less<>{}(issue.get(), first.get())))) {
      first = issue;
    }
  }
  return first;
}

void PanelOracle::clashSetAdd(ClashSet set) {
  m_clashGroup = true;
  m_clashSets.push_back(std::move(set));
}

std::string PanelOracle::expectedClashTree() const {
  if (!m_clashGroup || !m_collisionFilterActive) {
    return {};
  }
  std::string text = kClashGroupText;
  std::string sets;
  for (ClashSet const& set : m_clashSets) {
    sets += (sets.empty() ? "" : " ") + set.text;
    std::string clashes;
    for (Clash const& clash : set.clashes) {
      clashes += (clashes.empty() ? "" : " ") + clash.record->text;
    }
    // A set without clashes is shown by its text alone, without brackets.
    if (!clashes.empty()) {
      sets += "[" + clashes + "]";
    }
  }
  return sets.empty() ? text : text + "[" + sets + "]";
}

// Ignores the collision filter, unlike expectedClashTree. The pointers refer into m_clashSets and
// become invalid when sets or clashes are added or deleted.
std::optional<std::vector<PanelOracle::Clash const*>> PanelOracle::clashesAt(CustomPath const& path) const {
  if (!m_clashGroup || path.empty() || path.size() > 3 || path[0] != kClashGroupText) {
    return std::nullopt;
  }
  std::vector<Clash const*> clashes;
  // The group path counts as found straight away, so it never depends on there being clashes.
  bool found = path.size() == 1;
  for (ClashSet const& set : m_clashSets) {
    if (path.size() >= 2 && set.text != path[1]) {
      continue;
    }
    for (Clash const& clash : set.clashes) {
      if (path.size() == 3 && clash.record->text != path[2]) {
        continue;
      }
      found = true;
      clashes.push_back(&clash);
    }
    // Reached with a two-part path only for a set whose text matched, so an empty set answers an
    // empty list rather than nothing.
    found = found || path.size() == 2;
  }
  if (!found) {
    return std::nullopt;
  }
  return clashes;
}

// The path needs at least the group's text, since path[1] is read for every size other than 1.
// Where texts repeat, the first match is taken; an unknown set or clash changes nothing.
void PanelOracle::clashNodeDelete(CustomPath const& path) {
  if (path.size() == 1) {
    m_clashGroup = false;
    m_clashSets.clear();
    return;
  }
  auto const set = std::find_if(m_clashSets.begin(), m_clashSets.end(),
                                [&](ClashSet const& candidate) { return candidate.text == path[1]; });
  if (set == m_clashSets.end()) {
    return;
  }
  if (path.size() == 2) {
    // Deleting the last set must clear the group flag too, or expectedClashTree would go on
    // showing a bare group.
    if (m_clashSets.size() == 1) {
      m_clashGroup = false;
      m_clashSets.clear();
    } else {
      m_clashSets.erase(set);
    }
    return;
  }
  auto const clash = std::find_if(set->clashes.begin(), set->clashes.end(),
                                  [&](Clash const& candidate) { return candidate.record->text == path[2]; });
  if (clash == set->clashes.end()) {
    return;
  }
  // "Hide" takes every ancestor it would leave empty along, the group included.
  if (set->clashes.size() > 1) {
    set->clashes.erase(clash);
  } else if (m_clashSets.size() > 1) {
    // From "set1[clash1] set2[clash3]", hiding clash1 removes set1 and leaves "set2[clash3]";
    // hiding clash3 next takes the branch below and clears the group.
    m_clashSets.erase(set);
  } else {
    m_clashGroup = false;
    m_clashSets.clear();
  }
}

bool PanelOracle::clashReadSet(CustomPath const& path, bool read) {
  for (ClashSet& set : m_clashSets) {
    for (Clash& clash : set.clashes) {
      // The size test comes first because it guards path[1] and path[2]; a group or set path
      // therefore changes nothing and answers false.
      if (path.size() == 3 && set.text == path[1] && clash.record->text == path[2]) {
        bool const changed = clash.read != read;
        clash.read = read;
        return changed;
      }
    }
  }
  return false;
}

std::optional<bool> PanelOracle::clashRead(log::issue::IssueInstance const* record) const {
  for (ClashSet const& set : m_clashSets) {
    for (Clash const& clash : set.clashes) {
      if (clash.record.get() == record) {
        return clash.read;
      }
    }
  }
  return std::nullopt;
}

PanelOracle::Counts PanelOracle::counts(Category::Type type) const {
  return m_counts[typeIndex(type)];
}

// Sums all types whatever the filters say, so it can differ from unreadCount, which leaves out
// filtered types.
std::uint32_t PanelOracle::unreadTotal() const {
  std::uint32_t total = 0;
  for (Counts const& counts : m_counts) {
    total += counts.unread;
  }
  return total;
}

std::uint32_t PanelOracle::countedTotal() const {
  std::uint32_t total = 0;
  for (Counts const& counts : m_counts) {
    total += counts.total;
  }
  return total;
}

}  // namespace qor::test::reliability

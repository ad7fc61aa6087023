/*
 * Groups issue instances by text and shows one line per distinct text, with a count, in a list
 * box. It works in one of two modes. Fed row by row, instances collect in m_context, and
 * vDisplayUpdate turns them into text-ordered lines; in counted mode the caller gives texts with
 * counts, and the instances are asked for through a callback when a line is selected. m_lines and
 * m_newEntries point into m_context, so an entry may be erased only together with the pointers to
 * it. A refresh runs vEntriesRestart, then the adding calls, then vDisplayUpdate, which leaves the
 * list box alone when the result equals what it shows.
 */
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"

#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Qor/Assert/Assert.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

namespace qor::log::issue::ui {

ExtraInfoListBox::ExtraInfoListBox(std::shared_ptr<qor::ui::ListBox> listBox)
    : m_listBox(std::move(listBox)) {}

ExtraInfoListBox::~ExtraInfoListBox() = default;

// The owner is held weakly, so a selection change after it is gone is ignored. Without a list box
// the owner is still stored, but no handler is connected.
void ExtraInfoListBox::vInitializeHandlers(std::shared_ptr<ExtraInfoListBoxOwnerInterface> const& owner) {
  m_owner = owner;
  if (!m_listBox) {
    return;
  }
  // The box adds no context-menu entries and ignores activation; only the selection matters.
  m_connections.emplace_back(
      m_listBox->contextMenu.append([](auto& /*event*/, qor::ui::PopupMenu& /*menu*/) {}));
  m_connections.emplace_back(m_listBox->itemActivated.append([](auto& /*event*/, int /*index*/) {}));
  m_connections.emplace_back(m_listBox->selectionChanged.append(
      [this](auto& event, std::size_t index) { onListBoxSelectionChanged(event, index); }));
}

bool ExtraInfoListBox::boIsItemSelected() const {
  return m_listBox && m_listBox->getSelectedItemCount() != 0;
}

// Empty when nothing is selected, since the callback that fills the vector then never runs.
std::vector<std::unique_ptr<ReportItemInterface>>
ExtraInfoListBox::getReportItemsAssociatedWithCurrentlySelectedItem() const {
  std::vector<std::unique_ptr<ReportItemInterface>> items;
  processIssuesAssociatedWithSelectedItem(
      [&items](std::vector<std::shared_ptr<IssueInstance>> const& issues) {
        items.reserve(issues.size());
        for (auto const& issue : issues) {
          items.push_back(std::make_unique<IssueReportItem>(issue));
        }
      });
  return items;
}

// Counted mode keeps m_context and m_lines empty, so row-by-row feeding starts from nothing after
// this.
void ExtraInfoListBox::leaveCounted() {
  if (m_boCounted) {
    m_boCounted = false;
    m_counted.reset();
    m_instancesOf = nullptr;
  }
}

// The set's order decides only how the instances of one text follow each other; the lines
// themselves are ordered by text later.
void ExtraInfoListBox::vEntriesAdd(std::set<std::shared_ptr<IssueInstance>> const& issues) {
  std::vector<std::shared_ptr<IssueInstance>> const inSetOrder(issues.begin(), issues.end());
  vEntriesAddInOrder(inSetOrder);
}

void ExtraInfoListBox::vEntriesAddInOrder(std::span<std::shared_ptr<IssueInstance> const> issues) {
  leaveCounted();
  for (auto const& issue : issues) {
    if (!issue) {
      continue;
    }
    // A text emptied by vEntriesRestart still has its entry, so it is not inserted again and stays
    // tracked where it was, in m_lines or m_newEntries. This keeps the two lists disjoint. An
    // instance passed twice is stored twice and counts as two.
    auto const [it, inserted] = m_context.try_emplace(issue->text);
    if (inserted) {
      m_newEntries.push_back(&*it);
    }
    it->second.push_back(issue);
  }
}

// m_lines is in text order already, so only the new entries need sorting before a linear merge:
// shown "a", "c" and new "b" give "a", "b", "c". Counts are read afresh from the entries, because
// those in m_lines date from the last display. Texts without instances are left out.
std::vector<ExtraInfoListBox::Line> ExtraInfoListBox::linesInTextOrder() const {
  auto const byText = [](Line const& a, Line const& b) { return a.entry->first < b.entry->first; };
  std::vector<Line> shown;
  shown.reserve(m_lines.size());
  for (Line const& line : m_lines) {
    if (!line.entry->second.empty()) {
      shown.push_back({line.entry, line.entry->second.size()});
    }
  }
  std::vector<Line> added;
  added.reserve(m_newEntries.size());
  for (Entry* const entry : m_newEntries) {
    if (!entry->second.empty()) {
      added.push_back({entry, entry->second.size()});
    }
  }
  std::sort(added.begin(), added.end(), byText);
  std::vector<Line> lines;
  lines.reserve(shown.size() + added.size());
  std::merge(shown.begin(), shown.end(), added.begin(), added.end(), std::back_inserter(lines), byText);
  return lines;
}

// Can only be true after a restart; plain additions are always handed over again. Comparing entry
// addresses works because vDisplayUpdate erases emptied entries only after this call. Counts 3 and
// 3 match, 1 and 2 do not.
bool ExtraInfoListBox::listBoxShows(std::vector<Line> const& lines) const {
  if (!m_boRestarted || !m_listBox->exists() || m_listBox->getSelectedItemCount() != 0 ||
      m_listBox->getItemCount() != m_lines.size() || lines.size() != m_lines.size()) {
    return false;
  }
  // Same entry, same text; the suffix only shows counts above one.
  return std::equal(lines.begin(), lines.end(), m_lines.begin(), [](Line const& a, Line const& b) {
    return a.entry == b.entry && (a.count == b.count || (a.count <= 1 && b.count <= 1));
  });
}

void ExtraInfoListBox::vDisplayUpdate() {
  if (m_boCounted) {
    if (!m_listBox) {
      QOR_ASSERT_REPORT("Not attached to a list box.");
      return;
    }
    showCountedLines();
    return;
  }
  // Both the new lines and the comparison need the old m_lines and the entries they point to, so
  // they come before any erasing.
  std::vector<Line> lines = linesInTextOrder();
  bool const unchanged = m_listBox && listBoxShows(lines);
  // Every entry is among the old lines or the new entries; drop those that collected nothing this
  // time, now that the comparison is done.
  auto const dropIfEmpty = [this](Entry const* const entry) {
    if (entry->second.empty()) {
      m_context.erase(m_context.find(entry->first));
    }
  };
  // No entry is in both lists, so none is visited after it was erased.
  for (Line const& line : m_lines) {
    dropIfEmpty(line.entry);
  }
  for (Entry const* const entry : m_newEntries) {
    dropIfEmpty(entry);
  }
  // From here on no pointer to an erased entry is left. This bookkeeping is completed even when
  // there is no list box.
  m_lines = std::move(lines);
  m_newEntries.clear();
  m_boRestarted = false;
  if (!m_listBox) {
    QOR_ASSERT_REPORT("Not attached to a list box.");
    return;
  }
  if (unchanged) {
    return;
  }
  // The texts copied: the entries change with the next refresh, the lines handed over must not.
  auto texts = std::make_shared<ExtraInfoListBoxLines::Texts>();
  texts->reserve(m_lines.size());
  std::vector<ExtraInfoListBoxLines::Line> shown;
  shown.reserve(m_lines.size());
  for (Line const& line : m_lines) {
    // The size before the push is the index of the text about to be added: "a" three times and "b"
    // once become {0, 3} and {1, 1}.
    shown.push_back({texts->size(), line.count});
    texts->push_back(line.entry->first);
  }
  m_listBox->setItems(std::make_shared<ExtraInfoListBoxLines const>(std::move(texts), std::move(shown),
                                                                    getInstanceCountLabel()));
}

void ExtraInfoListBox::vReset() {
  if (m_listBox && m_listBox->exists()) {
    m_listBox->deleteAllItems();
  }
  m_context.clear();
  m_lines.clear();
  m_newEntries.clear();
  m_boRestarted = false;
  leaveCounted();
}

// Empties the instance lists but keeps the entries, so their addresses stay valid and the next
// vDisplayUpdate can compare old lines with new ones. The list box keeps its present lines until
// then.
void ExtraInfoListBox::vEntriesRestart() {
  leaveCounted();
  for (auto& [text, issues] : m_context) {
    issues.clear();
  }
  m_boRestarted = true;
}

// Answers false, with nothing changed, when there is no list box or no callback.
bool ExtraInfoListBox::boEntriesShowCounted(std::vector<std::pair<std::string, std::size_t>> entries,
                                            InstancesOfText instancesOf) {
  if (!m_listBox || !instancesOf) {
    return false;
  }
  std::erase_if(entries, [](auto const& entry) { return entry.second == 0; });
  // The same text order as in the other mode; the binary search in boEntriesRemove depends on it.
  std::sort(entries.begin(), entries.end());
  // Unchanged when the box showed these counted lines already, or the same texts fed row by row.
  bool const wasCounted = m_boCounted && m_counted;
  bool unchanged = m_listBox->exists() && m_listBox->getSelectedItemCount() == 0;
  if (unchanged && wasCounted) {
    unchanged = m_counted->size() == entries.size() && m_listBox->getItemCount() == entries.size();
    for (std::size_t index = 0; unchanged && index < entries.size(); ++index) {
      unchanged = m_counted->count(index) == entries[index].second &&
                  m_counted->issueText(index) == entries[index].first;
    }
  } else if (unchanged) {
    // Without a restart or new entries pending, m_lines still describes what was last displayed.
    unchanged =
        !m_boRestarted && m_newEntries.empty() && m_lines.size() == entries.size() &&
        m_listBox->getItemCount() == entries.size() &&
        std::equal(m_lines.begin(), m_lines.end(), entries.begin(), [](Line const& line, auto const& entry) {
          return line.entry->first == entry.first &&
                 (line.count == entry.second || (line.count <= 1 && entry.second <= 1));
        });
  }
  // Only now, because the comparison above reads m_lines, whose pointers lead into m_context.
  m_context.clear();
  m_lines.clear();
  m_newEntries.clear();
  m_boRestarted = false;
  m_boCounted = true;
  m_instancesOf = std::move(instancesOf);
  if (unchanged && wasCounted) {
    return true;  // the lines shown are these already
  }
  // The texts moved, not copied, into the lines the list box keeps.
  auto texts = std::make_shared<ExtraInfoListBoxLines::Texts>();
  texts->reserve(entries.size());
  std::vector<ExtraInfoListBoxLines::Line> lines;
  lines.reserve(entries.size());
  for (auto& [text, count] : entries) {
    lines.push_back({texts->size(), count});
    texts->push_back(std::move(text));
  }
  // Built even when the box already shows the same texts from row-by-row feeding, because
  // selection and removal in counted mode read m_counted.
  m_counted = std::make_shared<ExtraInfoListBoxLines const>(std::move(texts), std::move(lines),
                                                            getInstanceCountLabel());
  if (!unchanged) {
    showCountedLines();
  }
  return true;
}

void ExtraInfoListBox::showCountedLines() {
  m_listBox->setItems(m_counted);
}

// Takes the given occurrences out and updates the display, or answers false and changes nothing. A
// null issue, an occurrence that is not held or a selected line makes it refuse. Counted mode does
// not look at rowsMoved.
bool ExtraInfoListBox::boEntriesRemove(std::span<std::shared_ptr<IssueInstance> const> issues,
                                       bool rowsMoved) {
  if (m_boCounted) {
    if (!m_listBox || m_listBox->getSelectedItemCount() != 0) {
      return false;
    }
    // The counts only: the issues of a text are asked for afresh when needed. Checked before
    // anything changes.
    ExtraInfoListBoxLines::Texts const& texts = *m_counted->texts();
    std::vector<ExtraInfoListBoxLines::Line> const& shown = m_counted->lines();
    auto const byText = [&texts](ExtraInfoListBoxLines::Line const& line, std::string const& text) {
      return texts[line.text] < text;
    };
    std::unordered_map<std::size_t, std::size_t> taken;  // line -> instances taken out
    for (auto const& issue : issues) {
      // The count is raised before the comparison: for a line of two instances, the third request
      // makes 3 > 2 and refuses the whole call.
      auto const it = issue ? std::lower_bound(shown.begin(), shown.end(), issue->text, byText) : shown.end();
      if (it == shown.end() || texts[it->text] != issue->text ||
          ++taken[static_cast<std::size_t>(it - shown.begin())] > it->count) {
        return false;
      }
    }
    // New lines over the same texts: the list box keeps the ones it was given.
    std::vector<ExtraInfoListBoxLines::Line> lines = shown;
    for (auto const& [line, count] : taken) {
      lines[line].count -= count;
    }
    // The texts stay, so line and text indices can part: taking the only "b" from "a", "b", "c"
    // leaves lines with text indices 0 and 2. Look a text up through the line's text index, not
    // its position.
    std::erase_if(lines, [](ExtraInfoListBoxLines::Line const& line) { return line.count == 0; });
    m_counted = std::make_shared<ExtraInfoListBoxLines const>(m_counted->texts(), std::move(lines),
                                                              m_counted->label());
    showCountedLines();
    return true;
  }
  // After a restart or with new entries pending, m_context no longer matches the displayed lines,
  // so there is nothing consistent to take from.
  if (rowsMoved || m_boRestarted || !m_newEntries.empty() || !m_listBox ||
      m_listBox->getSelectedItemCount() != 0) {
    return false;
  }
  // Checked before anything changes: every occurrence to take out is there.
  std::unordered_map<IssueInstance const*, std::size_t> wanted;
  // Occurrences are counted per instance address, so one asked for twice must also be held twice.
  for (auto const& issue : issues) {
    if (!issue) {
      return false;
    }
    ++wanted[issue.get()];
  }
  for (auto const& want : wanted) {
    IssueInstance const* const issue = want.first;
    auto const entry = m_context.find(issue->text);
    if (entry == m_context.end() ||
        static_cast<std::size_t>(std::count_if(entry->second.begin(), entry->second.end(),
                                               [issue](std::shared_ptr<IssueInstance> const& held) {
                                                 return held.get() == issue;
                                               })) < want.second) {
      return false;
    }
  }
  // The occurrences of one instance are alike, so which of them goes does not show.
  for (auto const& issue : issues) {
    Issues& held = m_context.find(issue->text)->second;
    // The check above guarantees that find_if finds an occurrence; erasing the end iterator would
    // be undefined.
    held.erase(std::find_if(held.begin(), held.end(), [&issue](std::shared_ptr<IssueInstance> const& entry) {
      return entry.get() == issue.get();
    }));
  }
  // Drops the texts left without instances and hands over the shorter list.
  vDisplayUpdate();
  return true;
}

// The index is ignored and the selection read from the list box; when nothing is selected, the
// owner gets an empty vector.
void ExtraInfoListBox::onListBoxSelectionChanged(qor::Event<qor::ui::Window, void, std::size_t>& /*event*/,
                                                 std::size_t /*index*/) {
  if (auto const owner = m_owner.lock()) {
    owner->onIssueSelectionChanged(getReportItemsAssociatedWithCurrentlySelectedItem());
  }
}

// Calls `function` at most once, and not at all without a valid selection. Row by row it gets the
// entry's current instances, which may include some added since the last display; in counted mode
// it gets what the callback answers for the line's text.
void ExtraInfoListBox::processIssuesAssociatedWithSelectedItem(
    std::function<void(std::vector<std::shared_ptr<IssueInstance>> const&)> const& function) const {
  if (!m_listBox) {
    return;
  }
  if (assert::Assert::isEnabled() && m_listBox->getSelectedItemCount() > 1) {
    QOR_ASSERT_REPORT("Only single selection is currently supported.");
  }
  std::optional<std::size_t> const selected = m_listBox->getSelectedItem();
  if (!selected) {
    return;
  }
  if (m_boCounted) {
    if (!m_counted || *selected >= m_counted->size()) {
      QOR_ASSERT_REPORT("Selected item is outside m_context list");
      return;
    }
    function(m_instancesOf(m_counted->issueText(*selected)));
    return;
  }
  if (*selected >= m_lines.size()) {
    QOR_ASSERT_REPORT("Selected item is outside m_context list");
    return;
  }
  function(m_lines[*selected].entry->second);
}

}  // namespace qor::log::issue::ui

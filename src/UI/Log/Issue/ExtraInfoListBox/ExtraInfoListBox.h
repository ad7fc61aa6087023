#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Ui/ListBox.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxLines.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxOwnerInterface.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor::log::issue::ui {

// Fills a toolkit list box with one line per distinct issue text of the selected rows, and hands
// the panel report items for the issues behind the line the user selects. The host derives from
// it to supply getInstanceCountLabel.
//
// Lines are in text order (ascending byte-wise); line i of the list box stands for the entry
// m_lines[i], and nothing else links lines to entries, so when you change how lines are added,
// keep m_lines in step.
//
// A refresh (vEntriesRestart) keeps the entries of the texts collected before, empty, so that a
// text collected again costs one hash look-up and no allocation, the order of the texts already
// shown is known without sorting them again, and the lines can be compared with those shown.
// Entries left empty are dropped at the next vDisplayUpdate.
//
// The lines go to the list box at once (ListBox::setItems) as an ExtraInfoListBoxLines, which
// makes a line's text only when the toolkit asks for it: a toolkit that paints only the rows in
// view then costs nothing per line. A toolkit without that gets deleteAllItems and one addItem
// per line, as before.
//
// The handlers on the list box are disconnected when the box is destroyed, so a list box that
// outlives it delivers no events to it.
class ExtraInfoListBox : public ExtraInfoListBoxInterface {
 public:
  // `listBox` may be null: then nothing is shown and vDisplayUpdate reports.
  explicit ExtraInfoListBox(std::shared_ptr<qor::ui::ListBox> listBox);
  ~ExtraInfoListBox() override;
  ExtraInfoListBox(ExtraInfoListBox const&) = delete;
  ExtraInfoListBox& operator=(ExtraInfoListBox const&) = delete;

  // Calling it again registers the handlers again.
  void vInitializeHandlers(std::shared_ptr<ExtraInfoListBoxOwnerInterface> const& owner) override;
  [[nodiscard]] std::shared_ptr<qor::ui::ListBox> const& getListBox() const override { return m_listBox; }
  [[nodiscard]] bool boIsItemSelected() const override;
  [[nodiscard]] std::vector<std::unique_ptr<ReportItemInterface>>
  getReportItemsAssociatedWithCurrentlySelectedItem() const override;
  // An instance added twice before a reset counts twice.
  void vEntriesAdd(std::set<std::shared_ptr<IssueInstance>> const& issues) override;
  void vEntriesAddInOrder(std::span<std::shared_ptr<IssueInstance> const> issues) override;
  // Reports "Not attached to a list box." without a list box. After vEntriesRestart the list box
  // is left alone when it still shows exactly the new lines and none of them is selected (a
  // refresh then changes nothing the user could see); otherwise its lines are replaced.
  void vDisplayUpdate() override;
  void vReset() override;
  void vEntriesRestart() override;
  // Only between refreshes (not after vEntriesRestart) and while no line is selected; after rows
  // moved, only while the entries are counted.
  bool boEntriesRemove(std::span<std::shared_ptr<IssueInstance> const> issues, bool rowsMoved) override;
  // Keeps the lines as they are when they come out the same and none is selected.
  bool boEntriesShowCounted(std::vector<std::pair<std::string, std::size_t>> entries,
                            InstancesOfText instancesOf) override;

 private:
  using Issues = std::vector<std::shared_ptr<IssueInstance>>;
  using Entries = std::unordered_map<std::string, Issues>;
  using Entry = Entries::value_type;

  // An entry as shown: the count is that of the line's " (n objects)" suffix when it was added.
  struct Line {
    Entry* entry;
    std::size_t count;
  };

  void onListBoxSelectionChanged(qor::Event<qor::ui::Window, void, std::size_t>& event, std::size_t index);
  // Calls `function` with the issues of the selected line, if there is a valid one.
  void processIssuesAssociatedWithSelectedItem(
      std::function<void(std::vector<std::shared_ptr<IssueInstance>> const&)> const& function) const;
  // The entries holding issues, in text order: those shown already keep their order, the new
  // ones are sorted and merged in.
  [[nodiscard]] std::vector<Line> linesInTextOrder() const;
  [[nodiscard]] bool listBoxShows(std::vector<Line> const& lines) const;

  std::shared_ptr<qor::ui::ListBox> m_listBox;
  std::weak_ptr<ExtraInfoListBoxOwnerInterface> m_owner;
  Entries m_context;                 // issues by text, in the order added
  std::vector<Line> m_lines;         // what the last vDisplayUpdate showed, in text order
  std::vector<Entry*> m_newEntries;  // entries made since the last vDisplayUpdate
  bool m_boRestarted = false;        // vEntriesRestart was called since the last vReset or vDisplayUpdate
  // While the box shows counted entries (boEntriesShowCounted): those, in text order (the lines
  // the list box was given), and where their issues come from; m_context and m_lines are empty
  // then.
  bool m_boCounted = false;
  std::shared_ptr<ExtraInfoListBoxLines const> m_counted;
  InstancesOfText m_instancesOf;

  void showCountedLines();
  void leaveCounted();
  std::vector<qor::ScopedEventConnection> m_connections;  // last: disconnected first
};

}  // namespace qor::log::issue::ui

#pragma once

#include "IssueLog/IssueLogPanel.h"
#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qor::issuelog {

// The issue log on the headless toolkit: what `--text` prints and what tests drive. The controls
// are public so that a test can click and inspect them as a user would.
class HeadlessIssueLog {
 public:
  explicit HeadlessIssueLog(ProjectFile file, IssueLogPanel::PluginsFactory plugins = {});
  // The file's issues, then those `moreIssues` hands over (see IssueLogPanel).
  HeadlessIssueLog(ProjectFile file, IssueSource const& moreIssues,
                   IssueLogPanel::PluginsFactory plugins = {});
  ~HeadlessIssueLog();
  HeadlessIssueLog(HeadlessIssueLog const&) = delete;
  HeadlessIssueLog& operator=(HeadlessIssueLog const&) = delete;

  [[nodiscard]] IssueLogPanel& panel() const { return *m_panel; }

  // The whole panel as text: title, filter buttons, search text, the tree (selection "> ",
  // unread nodes "*bold*" with their counts), the list shown (header, rows with their
  // selected/bold/related marks), the extra info lines, the navigator and the status line.
  [[nodiscard]] std::string render();

  enum class MenuOutcome { Chosen, NoRow, NoEntry, Disabled };
  // What a user does to act on one issue from the list: selects the issue, selects its row alone
  // (the row of its first object), opens the row's context menu and chooses the entry `id`.
  MenuOutcome chooseListMenuEntryForIssue(Guid const& issue, int id);

  ui::headless::HeadlessControl<ui::TreeControl, ui::headless::HeadlessTreeControl> tree;
  ui::headless::HeadlessControl<ui::ListControl, ui::headless::HeadlessListControl> list;
  std::vector<ui::headless::HeadlessControl<ui::ListControl, ui::headless::HeadlessListControl>> spareLists;
  ui::headless::HeadlessControl<ui::ListBox, ui::headless::HeadlessListBox> extraInfo;
  ui::headless::HeadlessControl<ui::EditBox, ui::headless::HeadlessEditBox> searchBox;
  std::array<ui::headless::HeadlessControl<ui::Button, ui::headless::HeadlessButton>, 4> filterButtons;
  ui::headless::HeadlessControl<ui::Button, ui::headless::HeadlessButton> previousButton;
  ui::headless::HeadlessControl<ui::Button, ui::headless::HeadlessButton> nextButton;
  ui::headless::HeadlessControl<ui::Window, ui::headless::HeadlessWindow> unreadCount;

 private:
  [[nodiscard]] IssueLogControls controls() const;

  std::unique_ptr<IssueLogPanel> m_panel;
};

}  // namespace qor::issuelog

#include "IssueLog/HeadlessIssueLog.h"

#include "QorIssueUi/Headless/HeadlessText.h"

#include <sstream>
#include <utility>

namespace qor::issuelog {

namespace {

// A spare list for each custom tree the host may show (one action here) and one in reserve.
constexpr std::size_t kSpareLists = 2;

// The headless tree writes a node's colour as " #RRGGBBAA" at the end of its line. The panel
// colours exactly the nodes related to the selected rows (the nodes of the objects' other
// issues), so --text says that in words.
std::string relatedNodesNamed(std::string const& tree) {
  static constexpr std::size_t kCodeLength = 10;  // " #" and eight hex digits
  std::string out;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    std::size_t const at = line.size() >= kCodeLength ? line.size() - kCodeLength : std::string::npos;
    bool const coloured = at != std::string::npos && line.compare(at, 2, " #") == 0 &&
                          line.find_first_not_of("0123456789ABCDEF", at + 2) == std::string::npos;
    out += (coloured ? line.substr(0, at) + "  <- related to the selected rows" : line) + "\n";
  }
  return out;
}

std::string indented(std::string const& text, std::string const& indent) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    out += indent + line + "\n";
  }
  return out;
}

}  // namespace

HeadlessIssueLog::HeadlessIssueLog(ProjectFile file, IssueLogPanel::PluginsFactory plugins)
    : HeadlessIssueLog(std::move(file), IssueSource{}, std::move(plugins)) {}

HeadlessIssueLog::HeadlessIssueLog(ProjectFile file, IssueSource const& moreIssues,
                                   IssueLogPanel::PluginsFactory plugins)
    : tree(ui::headless::makeHeadlessTreeControl()),
      list(ui::headless::makeHeadlessListControl()),
      extraInfo(ui::headless::makeHeadlessListBox()),
      searchBox(ui::headless::makeHeadlessEditBox()),
      previousButton(ui::headless::makeHeadlessButton()),
      nextButton(ui::headless::makeHeadlessButton()),
      unreadCount(ui::headless::makeHeadlessWindow()) {
  // Walking the whole tree around every operation is for tests of the toolkit contract, not for
  // printing a panel.
  tree.native->contractCheckSet(false);
  for (auto& button : filterButtons) {
    button = ui::headless::makeHeadlessButton(true);
  }
  for (std::size_t i = 0; i < kSpareLists; ++i) {
    spareLists.push_back(ui::headless::makeHeadlessListControl());
    spareLists.back().control->hide();
  }
  m_panel = std::make_unique<IssueLogPanel>(std::move(file), moreIssues, controls(), std::move(plugins));
}

HeadlessIssueLog::~HeadlessIssueLog() = default;

IssueLogControls HeadlessIssueLog::controls() const {
  IssueLogControls controls;
  controls.tree = tree.control;
  controls.issueList = list.control;
  for (auto const& spare : spareLists) {
    controls.spareLists.push_back(spare.control);
  }
  controls.extraInfo = extraInfo.control;
  controls.search = searchBox.control;
  for (std::size_t i = 0; i < filterButtons.size(); ++i) {
    controls.filterButtons[i] = filterButtons[i].control;
  }
  controls.previousButton = previousButton.control;
  controls.nextButton = nextButton.control;
  controls.unreadCount = unreadCount.control;
  return controls;
}

std::string HeadlessIssueLog::render() {
  std::string out =
      m_panel->title() + " - " + ui::headless::HeadlessText::oneLine(m_panel->project().file().name) + "\n";
  out += "Filters:";
  for (auto& button : filterButtons) {
    out += "  " + button.native->render();
  }
  out += "\nSearch: \"" + ui::headless::HeadlessText::oneLine(searchBox.native->getText()) + "\"\n";
  out += "\nTree:\n" + indented(relatedNodesNamed(tree.native->render()), "  ");

  ui::headless::HeadlessListControl* shown = list.native;
  for (auto& spare : spareLists) {
    if (spare.native->isVisible()) {
      shown = spare.native;
    }
  }
  std::size_t const rows = shown->getItemCount();
  IssueLogPanel::RowCount const& count = m_panel->rowCount();
  // While a search is on, how many of the node's rows it leaves.
  std::string const counted = count.search.empty()
                                  ? std::to_string(rows) + (rows == 1 ? " row" : " rows")
                                  : std::to_string(rows) + " of " + std::to_string(count.total) +
                                        (count.total == 1 ? " row" : " rows");
  out += "\nList (" + counted + "; > selected, * unread, ~ related):\n" + indented(shown->render(), "  ");
  if (std::string const empty = m_panel->emptyListText(); !empty.empty()) {
    out += "    " + ui::headless::HeadlessText::oneLine(empty) + "\n";
  }
  out += "\nExtra info:\n" + indented(extraInfo.native->render(), "  ");
  out += "\nNavigator: " + previousButton.native->render() + " " + unreadCount.native->render() + " " +
         nextButton.native->render() + "\n";
  out += "Status: " + ui::headless::HeadlessText::oneLine(m_panel->status().text()) + "\n";
  return out;
}

HeadlessIssueLog::MenuOutcome HeadlessIssueLog::chooseListMenuEntryForIssue(Guid const& issue, int id) {
  if (!m_panel->selectIssue(issue)) {
    return MenuOutcome::NoRow;
  }
  m_panel->idle();
  std::vector<std::size_t> const selected = list.native->getSelectedItems();
  if (selected.empty()) {
    return MenuOutcome::NoRow;
  }
  // Each selected row holds the issue (one per object of it); the first will do.
  std::size_t const row = selected.front();
  list.native->click(row);
  m_panel->idle();
  ui::PopupMenu const* const menu = list.native->rightClick(row);
  ui::MenuEntry const* const entry = menu != nullptr ? menu->findEntry(id) : nullptr;
  if (entry == nullptr) {
    return MenuOutcome::NoEntry;
  }
  if (entry->isDisabled() || !list.native->chooseMenuEntry(id)) {
    return MenuOutcome::Disabled;
  }
  m_panel->idle();
  return MenuOutcome::Chosen;
}

}  // namespace qor::issuelog

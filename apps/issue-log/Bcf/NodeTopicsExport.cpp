#include "Bcf/NodeTopicsExport.h"

#include "QorIssueUi/Qor/Ui/ItemInfo.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include <string>
#include <utility>
#include <vector>

namespace qor::issuelog {

namespace {

// The list the panel shows now: a custom tree's spare list in place of the issue list, when one
// is shown.
ui::ListControl& shownList(IssueLogControls const& controls) {
  for (auto const& spare : controls.spareLists) {
    if (spare && spare->isVisible()) {
      return *spare;
    }
  }
  return *controls.issueList;
}

}  // namespace

NodeTopicsExport::Outcome NodeTopicsExport::ofSelectedNode(IssueLogPanel& panel, bcf::BcfPlugin& plugin,
                                                           std::size_t mostTopics) {
  constexpr int kEntry = log::issue::ui::ListControlMessageNodes::kMenuIdCreateBcfTopic;
  panel.idle();
  ui::ListControl& list = shownList(panel.controls());
  std::size_t const rows = list.getItemCount();
  if (rows == 0) {
    return {std::nullopt, panel.rowCount().search.empty() ? "the node shows no rows"
                                                          : "no row of the node matches the search"};
  }
  std::vector<std::size_t> const selected = list.getSelectedItems();
  // Row by row as a person would do it: the row selected alone, its context menu, the entry.
  // The menu finishes the selection's work before it is built; the rows this walk selects were
  // not chosen by the person, so that work marks none of them read.
  auto const* const module =
      dynamic_cast<log::issue::ui::ListControlBase const*>(panel.panel().getCurrentListControl());
  bool const marked = module == nullptr || module->selectionMarksRead();
  if (module != nullptr) {
    module->selectionMarksReadSet(false);
  }
  plugin.collectingBegin();
  std::string fault;
  for (std::size_t row = 0; row < rows && fault.empty(); ++row) {
    list.selectItem(row, true, false);
    ui::ItemInfo const item{row, 0};
    ui::PopupMenu menu;
    list.contextMenu.raise(item, menu);
    ui::MenuEntry const* const entry = menu.findEntry(kEntry);
    if (entry == nullptr) {
      fault = "the rows of this node offer no BCF topic";
      break;
    }
    if (entry->isDisabled()) {
      fault = "no BCF topic can be created now (is " + plugin.options().outputFolder.string() +
              " a folder that can be written?)";
      break;
    }
    list.contextMenuItemSelected.raise(item, kEntry);
    // Stopped early, so that a node of a million rows is not gathered first.
    if (plugin.collectedCount() > mostTopics) {
      fault = "the node has more than " + std::to_string(mostTopics) +
              " topics, more than an archive may hold to be read again; choose a node further down";
    }
  }
  std::vector<bcf::BcfTopic> topics = plugin.collectingEnd();
  if (selected.empty()) {
    list.deselectItemRange(0, rows - 1);
  } else {
    list.selectItems(selected, true, false);
  }
  panel.idle();
  if (module != nullptr) {
    module->selectionMarksReadSet(marked);
  }
  if (!fault.empty()) {
    return {std::nullopt, fault};
  }
  if (topics.empty()) {
    return {std::nullopt, "the node's rows made no topic"};
  }
  std::optional<std::filesystem::path> archive =
      plugin.writeTopics(std::move(topics), "topics-" + Guid::generated().toString());
  if (!archive) {
    return {std::nullopt, panel.status().message(), true};
  }
  return {std::move(archive), {}};
}

}  // namespace qor::issuelog

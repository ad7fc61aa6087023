/*
 * Runs an issue list on a headless list control and passes the control's events on to it, so tests
 * can drive the list without a window. The constructor sets up owner, list and event handlers, and
 * fill() loads the issues. A selection made on the control goes through onSelectionEvent() and is
 * completed by idle(), with selectionPending and relatedRows carrying the state between them.
 * shownRows() reads back what the control painted.
 */
#include "Log/Issue/ListControl/IssueListFixture.h"

#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <sstream>

namespace qor::test {

using log::issue::IssueObjectAttribute;
using qor::ui::ItemInfo;

IssueListFixture::IssueListFixture() {
  for (auto const type : {log::issue::Category::Type::Message, log::issue::Category::Type::Error,
                          log::issue::Category::Type::Warning}) {
    images.vAddImage(type, std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0x00FF00FFU})),
                     guidOf(1000 + static_cast<std::uint32_t>(type)));
  }
  // The owner is given addresses of sibling members. They outlast the list, which is declared
  // after them and so destroyed before them.
  owner.images = &images;
  owner.extraInfoListBox = &extraInfo;
  owner.attributes.valueFunction = [](log::issue::ReportItemInterface const& item,
                                      IssueObjectAttribute attribute,
                                      Guid const& object) -> std::optional<std::string> {
    if (attribute == IssueObjectAttribute::ObjectName) {
      return "o" + std::to_string(object.data1);
    }
    if (attribute == IssueObjectAttribute::Description && !object.isNull()) {
      // The cast to a reference throws std::bad_cast if the list asks with an item of another
      // class.
      return dynamic_cast<log::issue::IssueReportItem const&>(item).issue()->text;
    }
    return std::nullopt;
  };
  list = std::make_unique<TestIssueListControl>(
      listControl.control, owner,
      std::make_unique<log::issue::ui::ListControlContent>(std::make_unique<log::issue::ui::SearchFilter>()));

  auto& control = *listControl.control;
  m_connections.emplace_back(
      control.contextMenu.append([this](auto& /*event*/, ItemInfo const& item, qor::ui::PopupMenu& menu) {
        list->vOnContextMenu(item, menu);
      }));
  m_connections.emplace_back(control.contextMenuItemSelected.append(
      [this](auto& /*event*/, ItemInfo const& item, int id) { list->vOnContextMenuItemSelected(item, id); }));
  m_connections.emplace_back(
      control.itemSelected.append([this](auto& /*event*/, ItemInfo const& /*item*/) { onSelectionEvent(); }));
  m_connections.emplace_back(control.itemDeselected.append(
      [this](auto& /*event*/, ItemInfo const& /*item*/) { onSelectionEvent(); }));
  m_connections.emplace_back(
      control.editOnSelect.append([this](auto& /*event*/, ItemInfo const& item, bool flag) {
        return list->boOnEditOnSelectEvent(item, flag);
      }));
  m_connections.emplace_back(control.columnHeaderText.append([this](auto& /*event*/, std::size_t column) {
    std::string text;
    list->vOnColumnHeaderStringGet(column, text);
    return text;
  }));
  m_connections.emplace_back(control.itemText.append([this](auto& /*event*/, ItemInfo const& item) {
    std::string text;
    list->vOnItemStringGet(item, text);
    return text;
  }));
  m_connections.emplace_back(control.itemStyle.append([this](auto& /*event*/, ItemInfo const& item) {
    qor::ui::ItemStyle style;
    list->vOnItemStyleGet(item, style);
    return style;
  }));
  m_connections.emplace_back(control.ownerDraw.append(
      [this](auto& /*event*/, qor::ui::OwnerDrawData const& data) { list->vOnOwnerDraw(data); }));
  // Answered from the set that idle() stored, not by asking the list, so no row counts as related
  // between a selection event and the next idle().
  m_connections.emplace_back(control.rowRelated.append(
      [this](auto& /*event*/, std::size_t row) { return relatedRows.contains(row); }));
  m_connections.emplace_back(control.columnNameShown.append([this](auto& /*event*/, std::size_t column) {
    return list->isColumnNameToBeDisplayedInHeader(column);
  }));
}

IssueListFixture::~IssueListFixture() = default;

// The caches are rebuilt before the counts are read, and the control gets its counts before a
// column width is set. Without a read-state column the widths are left alone.
void IssueListFixture::fill(std::vector<std::shared_ptr<log::issue::IssueInstance>> issues) {
  list->setIssuesToDisplay(issues);
  list->vRebuildCache();
  listControl.control->setItemAndColumnCounts(list->iItemCountGet(), list->iColumnCountGet());
  if (auto const readState = list->readStateColumnIndexAndSizeGet()) {
    listControl.control->setColumnWidthInPixels(readState->first, static_cast<int>(readState->second));
  }
}

// selectionPending is cleared last, so a selection event raised inside vOnSelectionChanged() would
// not announce a second change.
void IssueListFixture::idle() {
  if (!selectionPending) {
    return;
  }
  relatedRows = list->itemsRelatedItemsGet(list->selectedItemsGet());
  list->vOnSelectionChanged();
  selectionPending = false;
}

std::vector<std::string> IssueListFixture::shownRows() {
  std::istringstream painted(listControl.native->render());
  std::vector<std::string> rows;
  std::string line;
  std::getline(painted, line);  // the header
  while (std::getline(painted, line)) {
    std::vector<std::string> cells;
    // Cells start at 4, behind three marks and a blank. From ">*  a | b | o5 | text" come the
    // cells a, b, o5 and text, and the result is ">*  o5|text". A painted row shorter than 4
    // characters makes substr throw std::out_of_range.
    std::size_t start = 4;
    for (std::size_t end = line.find(" | ", start); end != std::string::npos; end = line.find(" | ", start)) {
      cells.push_back(line.substr(start, end - start));
      start = end + 3;
    }
    cells.push_back(line.substr(start));
    // With fewer than four cells the whole painted line is returned behind the marks.
    rows.push_back(line.substr(0, 3) + " " + (cells.size() > 3 ? cells[2] + "|" + cells[3] : line));
  }
  return rows;
}

// One change of selection can raise several events. The first one before idle() announces it, so
// two events raise aboutToChangeCalls by 1, but the related rows are dropped at both.
void IssueListFixture::onSelectionEvent() {
  relatedRows.clear();
  if (!selectionPending) {
    list->vOnSelectionAboutToChange();
    ++aboutToChangeCalls;
    selectionPending = true;
  }
}

}  // namespace qor::test

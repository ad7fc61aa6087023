#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <utility>

namespace qor::log::issue::ui {

namespace {

// Sets a flag for a scope and gives it its earlier value back, also when the scope ends in an
// exception.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : m_flag(flag), m_previous(std::exchange(flag, value)) {}
  ~FlagScope() { m_flag = m_previous; }
  FlagScope(FlagScope const&) = delete;
  FlagScope& operator=(FlagScope const&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

constexpr std::size_t kReadDescriptionIndent = 7;
constexpr std::size_t kUnreadDescriptionIndent = 5;

}  // namespace

ListControlBase::ListControlBase(std::shared_ptr<qor::ui::ListControl> listControl,
                                 ListControlBaseOwnerInterface& owner,
                                 std::unique_ptr<ListControlContentInterface> content)
    : m_listControl(std::move(listControl)),
      m_content(content ? std::move(content)
                        : std::make_unique<ListControlContent>(std::make_unique<SearchFilter>())),
      m_owner(owner) {}

// The members' order releases the content before the toolkit control.
ListControlBase::~ListControlBase() = default;

ExtraInfoListBoxInterface* ListControlBase::pExtraInfoListBox() {
  return m_owner.pExtraInfoListBox();
}

void ListControlBase::vReset() {
  if (m_listControl && m_listControl->exists()) {
    m_listControl->setItemCount(0);
  }
  m_content->vReset();
}

std::string ListControlBase::getTextFromId(int /*id*/) {
  return {};
}

void ListControlBase::vOnContextMenu(qor::ui::ItemInfo const& /*item*/, qor::ui::PopupMenu& /*menu*/) {}

void ListControlBase::vOnContextMenuItemSelected(qor::ui::ItemInfo const& /*item*/, int /*id*/) {}

bool ListControlBase::boOnEditOnSelectEvent(qor::ui::ItemInfo const& item, bool flag) {
  auto const readStateColumn = readStateColumnIndexAndSizeGet();
  if (!readStateColumn || item.columnOrZero() != readStateColumn->first || flag) {
    return false;
  }
  updateReadStateOfItems(selectedItemsGet(), true);
  return true;
}

void ListControlBase::vUpdatePositionMarkers() {
  ObjectModelPairs objects;
  for (std::size_t const index : selectedItemsGet()) {
    // A selection the content no longer holds was reported by vOnSelectionChanged already.
    if (m_content->boIsItemIndexValid(index)) {
      objects.push_back(m_content->objectAndModelIdentifierFromIndex(index));
    }
  }
  m_owner.hostInterface().positionMarkersSet(objects);
}

void ListControlBase::vOnColumnHeaderStringGet(std::size_t column, std::string& text) {
  text = m_owner.getObjectAttributeGetter()
             .attributeNameGet(iAttributeFromColumnIndex(column))
             .value_or(std::string());
}

void ListControlBase::vOnItemStringGet(qor::ui::ItemInfo const& item, std::string& text) {
  text = m_content->itemFromIndex(item.rowOrZero()).getColumnText(item.columnOrZero());
}

bool ListControlBase::isColumnNameToBeDisplayedInHeader(std::size_t column) const {
  IssueObjectAttribute const attribute = iAttributeFromColumnIndex(column);
  return attribute != IssueObjectAttribute::TypeIcon && attribute != IssueObjectAttribute::ReadState;
}

void ListControlBase::vOnColumnTextGet(std::size_t /*column*/, std::string& text) {
  text.clear();
}

void ListControlBase::vUpdateExtraInfoListBoxAccordingToCurrentSelection() {
  ExtraInfoListBoxInterface* const box = pExtraInfoListBox();
  if (box == nullptr) {
    return;
  }
  // Every row shown: counted by the list where it can, which hands over no instance.
  if (m_listControl && m_listControl->getSelectedItemCount() == 0 &&
      boShowEveryRowInExtraInfoListBoxCounted(*box, m_listControl->getItemCount())) {
    return;
  }
  // A restart rather than a reset: the box keeps its lines when they come out the same, as on
  // a node selection, which refreshes it once for the search and once for the rows.
  box->vEntriesRestart();
  if (m_listControl) {
    if (m_listControl->getSelectedItemCount() != 0) {
      for (std::size_t const index : m_listControl->getSelectedItems()) {
        addItemEntriesToExtraInfoListBox(index);
      }
    } else {
      std::size_t const count = m_listControl->getItemCount();
      for (std::size_t index = 0; index < count; ++index) {
        addItemEntriesToExtraInfoListBox(index);
      }
    }
  }
  box->vDisplayUpdate();
}

void ListControlBase::vOnItemStyleGet(qor::ui::ItemInfo const& item, qor::ui::ItemStyle& style) {
  if (m_content->isItemUnread(item.rowOrZero())) {
    style.boldSet(true);
  }
}

void ListControlBase::vOnOwnerDraw(qor::ui::OwnerDrawData const& /*data*/) {}

void ListControlBase::forEachItem(std::function<void(ListControlItemInterface const&)> function) const {
  m_content->forEachItem(
      [&function](ListControlItemInterface& item, std::size_t /*index*/) { function(item); });
}

std::vector<std::size_t> ListControlBase::selectedItemsGet() const {
  return m_listControl ? m_listControl->getSelectedItems() : std::vector<std::size_t>();
}

void ListControlBase::vOnSelectionAboutToChange() {
  m_boThisChangeUpdatesReadState = m_boSelectionUpdatesReadState;
  m_boThisChangeUpdatesListBox = !m_boSelectingWithoutListBoxUpdate;
}

void ListControlBase::vOnSelectionChanged() {
  ObjectFunctionsInterface const& host = m_owner.hostInterface();
  host.objectsSelectionClear();
  std::vector<std::size_t> const selection = selectedItemsGet();
  std::vector<std::size_t> validSelection;
  ObjectModelPairs objects;
  for (std::size_t const index : selection) {
    if (!boIsItemIndexValid(index)) {
      QOR_ASSERT_REPORT("Index out of range.");
      continue;
    }
    validSelection.push_back(index);
    auto const& item = m_content->itemFromIndex(index);
    objects.emplace_back(item.objectIdentifier(), item.getModel());
  }
  if (!selection.empty()) {
    host.objectsSelect(objects);
  }
  if (m_boThisChangeUpdatesListBox) {
    vUpdateExtraInfoListBoxAccordingToCurrentSelection();
  }
  if (m_boThisChangeUpdatesReadState) {
    // Only rows the content holds: a stale index would otherwise stand for some other row.
    updateReadStateOfItems(validSelection, false);
    vUpdatePositionMarkers();
  }
}

std::size_t ListControlBase::iItemCountGet() const {
  return m_content->iItemCountGet();
}

std::optional<std::pair<std::size_t, std::size_t>> ListControlBase::readStateColumnIndexAndSizeGet() const {
  if (auto const column = iColumnIndexFromAttribute(IssueObjectAttribute::ReadState)) {
    return std::make_pair(*column, kReadStateColumnWidth);
  }
  return std::nullopt;
}

std::set<std::size_t> ListControlBase::itemRelatedItemsGet(std::size_t index) const {
  return m_content->itemRelatedItemsGet(index);
}

std::set<std::size_t> ListControlBase::itemsRelatedItemsGet(std::vector<std::size_t> const& indices) const {
  return m_content->itemsRelatedItemsGet(indices);
}

void ListControlBase::vRebuildCache() {
  std::vector<IssueObjectAttribute> const columns = columnAttributes();
  // One pool per pass for all rows: the texts of the previous pass go when the last row leaves it.
  // The texts a row has of its own (an object name, a time stamp) mostly go without the pool's
  // index (ListControlTextPool::addAt), so the index is not sized for the rows.
  auto const textPool = std::make_shared<ListControlTextPool>();
  m_content->forEachItem([&](ListControlItemInterface& item, std::size_t /*index*/) {
    rebuildItemCache(item, columns, textPool);
  });
}

std::vector<IssueObjectAttribute> ListControlBase::columnAttributes() const {
  std::size_t const columnCount = iColumnCountGet();
  std::vector<IssueObjectAttribute> columns;
  columns.reserve(columnCount);
  for (std::size_t column = 0; column < columnCount; ++column) {
    columns.push_back(iAttributeFromColumnIndex(column));
  }
  return columns;
}

void ListControlBase::rebuildItemCache(ListControlItemInterface& item,
                                       std::vector<IssueObjectAttribute> const& columns,
                                       std::shared_ptr<ListControlTextPool> const& textPool) {
  auto descriptionOverride = [this, &item](IssueObjectAttribute attribute,
                                           std::string const& text) -> std::optional<std::string> {
    if (attribute != IssueObjectAttribute::Description) {
      return std::nullopt;
    }
    // The indent is taken at the rebuild: a later read-state change shows in the style, not here.
    std::string described(item.isRead() ? kReadDescriptionIndent : kUnreadDescriptionIndent, ' ');
    if (!item.objectIdentifier().hasObject() && text.empty()) {
      described += getDescriptionForItemWithoutObject(item);
    } else {
      described += text;
    }
    return described;
  };
  ListControlItemColumnsGetter const getter(
      std::span<IssueObjectAttribute const>(columns), m_owner.getObjectAttributeGetter(),
      createReportItem(item), item.objectIdentifier(), std::move(descriptionOverride), textPool);
  item.rebuildCache(getter, m_owner.hostInterface());
}

void ListControlBase::vSetSearchFilter(std::string const& text) {
  // The toolkit keeps its selection and selection mark as row numbers, but the search moves the
  // rows under them: the rows selected before are noted by their objects (one row per object) and
  // selected again where the search shows them now.
  bool const toolkitShowsRows = m_listControl && m_listControl->getColumnCount() != 0;
  std::vector<ObjectIdentifier> selectedObjects;
  std::optional<ObjectIdentifier> markObject;
  bool hadMark = false;
  if (toolkitShowsRows) {
    for (std::size_t const index : m_listControl->getSelectedItems()) {
      if (m_content->boIsItemIndexValid(index)) {
        selectedObjects.push_back(m_content->itemFromIndex(index).objectIdentifier());
      }
    }
    if (std::optional<std::size_t> const mark = m_listControl->getSelectionMark()) {
      hadMark = true;
      if (m_content->boIsItemIndexValid(*mark)) {
        markObject = m_content->itemFromIndex(*mark).objectIdentifier();
      }
    }
  }
  m_content->setSearchFilter(text);
  if (!m_listControl) {
    return;
  }
  if (toolkitShowsRows) {
    std::size_t const count = m_content->iItemCountGet();
    if (selectedObjects.empty() && !hadMark) {
      m_listControl->setItemCount(count);
    } else {
      std::vector<std::size_t> rows;
      std::optional<std::size_t> markRow;
      bool markRowSelected = false;
      if (markObject) {
        markRow = m_content->getItemIndexFromObjectIdentifier(*markObject);
      }
      for (ObjectIdentifier const& object : selectedObjects) {
        std::optional<std::size_t> const row = m_content->getItemIndexFromObjectIdentifier(object);
        if (!row) {
          continue;
        }
        if (row == markRow) {
          markRowSelected = true;
        } else {
          rows.push_back(*row);
        }
      }
      // The toolkit puts its mark on the row selected last.
      if (markRowSelected) {
        rows.push_back(*markRow);
      }
      // The toolkit raises its selection events inside these calls; the change they start is
      // the list's own and must neither mark rows read nor move the position markers. The extra
      // info box is refreshed below.
      FlagScope const notReading(m_boSelectionUpdatesReadState, false);
      FlagScope const withoutListBox(m_boSelectingWithoutListBoxUpdate, true);
      // No rows first: that drops the whole selection and the mark, which would otherwise stay on
      // the numbers of rows that are no longer there.
      m_listControl->setItemCount(0);
      m_listControl->setItemCount(count);
      if (!rows.empty()) {
        m_listControl->selectItems(rows, true, false);
      }
      if (markRow && !markRowSelected) {
        // A mark on a row not selected: selecting the row moves the mark there, deselecting it
        // leaves the mark.
        m_listControl->selectItem(*markRow, true, true);
        m_listControl->selectItem(*markRow, false, false);
      }
      if (markRow || !rows.empty()) {
        m_listControl->ensureThatItemIsVisible(markRow ? *markRow : rows.front());
      }
    }
  }
  vUpdateExtraInfoListBoxAccordingToCurrentSelection();
}

std::optional<std::size_t> ListControlBase::iNextPreviousUnreadItemSelect(UnreadItemToSelect which) const {
  std::size_t const count = m_content->iItemCountGet();
  if (count == 0 || !m_listControl) {
    return std::nullopt;
  }
  using StartFrom = ListControlContentInterface::UnreadItemIndexStartFromState;
  std::optional<std::size_t> const mark = m_listControl->getSelectionMark();
  std::size_t const start = mark ? *mark : (which == UnreadItemToSelect::Previous ? count - 1 : 0);
  StartFrom const state = mark ? StartFrom::ExcludeStartIndex : StartFrom::IncludeStartIndex;
  std::optional<std::size_t> found;
  switch (which) {
    case UnreadItemToSelect::Previous:
      found = m_content->iIndexOfPreviousUnreadItem(start, state);
      break;
    case UnreadItemToSelect::Next:
      found = m_content->iIndexOfNextUnreadItem(start, state);
      break;
    default:
      QOR_ASSERT_REPORT("Unknown value.");
      return std::nullopt;
  }
  if (!found) {
    return std::nullopt;
  }
  {
    // The toolkit raises its selection event inside selectItem; the change it starts must
    // neither mark the row read nor move the position markers.
    FlagScope const notReading(m_boSelectionUpdatesReadState, false);
    m_listControl->selectItem(*found, true, false);
    m_listControl->ensureThatItemIsVisible(*found);
  }
  // Nor must a change that began before this step and is still waiting for idle: the navigator
  // deselects every row before it steps again, and that deselection took its copy of the flags
  // while reading was on. The change now ends in the row stepped to, which is not to be read.
  m_boThisChangeUpdatesReadState = false;
  return static_cast<std::size_t>(m_content->numberOfUnreadOnItem(*found));
}

void ListControlBase::selectItemsFromObjectIdentifiersWithoutUpdatingListBox(
    std::vector<ObjectIdentifier> const& objects) const {
  FlagScope const withoutListBox(m_boSelectingWithoutListBoxUpdate, true);
  selectItemFromObjectIdentifiers(objects);
}

void ListControlBase::selectItemFromObjectIdentifiers(std::vector<ObjectIdentifier> const& objects) const {
  std::vector<std::size_t> indices;
  for (auto const& object : objects) {
    if (auto const index = m_content->getItemIndexFromObjectIdentifier(object)) {
      indices.push_back(*index);
    }
  }
  if (indices.empty() || !m_listControl) {
    return;
  }
  m_listControl->selectItems(indices, true, false);
  m_listControl->ensureThatItemIsVisible(indices.front());
}

bool ListControlBase::boIsItemIndexValid(std::size_t index) {
  return m_content->boIsItemIndexValid(index);
}

void ListControlBase::updateReadStateOfItems(std::vector<std::size_t> const& /*indices*/, bool /*toggle*/) {}

void ListControlBase::addItemEntriesToExtraInfoListBox(std::size_t /*index*/) {}

bool ListControlBase::boShowEveryRowInExtraInfoListBoxCounted(ExtraInfoListBoxInterface& /*box*/,
                                                              std::size_t /*rows*/) {
  return false;
}

std::optional<std::size_t> ListControlBase::iColumnIndexFromAttribute(IssueObjectAttribute attribute) const {
  std::size_t const columnCount = iColumnCountGet();
  for (std::size_t column = 0; column < columnCount; ++column) {
    if (iAttributeFromColumnIndex(column) == attribute) {
      return column;
    }
  }
  return std::nullopt;
}

bool ListControlBase::boIsAllSelectedUnread(std::vector<std::size_t> const& indices) const {
  for (std::size_t const index : indices) {
    if (!m_content->itemFromIndex(index).isRead()) {
      return false;
    }
  }
  return true;
}

}  // namespace qor::log::issue::ui

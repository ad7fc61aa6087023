/*
 * Shows clashes in the issue list's column layout and lets the person change their read state. Row
 * updates, the menu entry and the node of a single clash all end in the ClashTreeHandler that the
 * owner gives for this list's action. The handler sets the state and returns a count, and the tree
 * is invalidated here only when that count is above zero. Drawing asks the list's content for the
 * state, so this class keeps no copy of it.
 */
#include "IssueLog/ClashDetailsList.h"

#include "Host/ClashNode.h"
#include "Host/ClashTreeHandler.h"
#include "Host/UnreadMark.h"

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace qor::issuelog {

using log::issue::IssueObjectAttribute;

namespace {

// In the issue list's order, so that the icon and the read mark stay where the person looks for
// them when the list changes.
constexpr std::array kColumns{
    IssueObjectAttribute::TypeIcon,    IssueObjectAttribute::ReadState,      IssueObjectAttribute::ObjectName,
    IssueObjectAttribute::Description, IssueObjectAttribute::Profession,     IssueObjectAttribute::Model,
    IssueObjectAttribute::SystemType,  IssueObjectAttribute::SystemInstance, IssueObjectAttribute::TimeStamp};
static_assert(kColumns.size() == log::issue::ui::ListControlMessageNodes::kColumnCount,
              "as many columns as the issue list: see the class comment");

}  // namespace

ClashDetailsList::ClashDetailsList(Guid const& action, log::issue::ui::CustomListControlOwnerInterface& owner,
                                   std::unique_ptr<log::issue::ui::ListControlContentInterface> content,
                                   std::shared_ptr<Image const> unreadMark,
                                   std::shared_ptr<Image const> clashIcon)
    : ClashListControl(action, owner, std::move(content)),
      m_unreadMark(std::move(unreadMark)),
      m_clashIcon(std::move(clashIcon)) {}

void ClashDetailsList::vOnOwnerDraw(ui::OwnerDrawData const& data) {
  // The base class draws first, so that the mark and the icon land on top of its cells.
  ClashListControl::vOnOwnerDraw(data);
  std::size_t const row = data.item().rowOrZero();
  bool const valid = boIsItemIndexValid(row);
  auto const column = readStateColumnIndexAndSizeGet();
  host::UnreadMark::draw(data, column ? std::optional(column->first) : std::nullopt,
                         valid && content().isItemUnread(row), m_unreadMark.get());
  // Every row is a clash: the type column shows the clash icon where the issue list shows the
  // issue's type.
  host::UnreadMark::draw(data, kTypeColumn, valid, m_clashIcon.get());
}

void ClashDetailsList::updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) {
  std::vector<std::shared_ptr<log::issue::IssueInstance>> clashes;
  for (std::size_t const index : indices) {
    // Indices that no longer fit the content are skipped, and the remaining rows are still
    // handled.
    if (!boIsItemIndexValid(index)) {
      continue;
    }
    if (auto const* const row =
            dynamic_cast<log::issue::ui::ListControlItem const*>(&content().itemFromIndex(index))) {
      for (auto const& clash : row->issueInstances()) {
        // A clash found under several rows is collected once. The search is linear, so the cost
        // grows with the square of the number of clashes.
        if (clash && std::find(clashes.begin(), clashes.end(), clash) == clashes.end()) {
          clashes.push_back(clash);
        }
      }
    }
  }
  if (clashes.empty()) {
    return;
  }
  // As the issue list: a switch reads the first row's state when every row has the same, and
  // otherwise marks them all read.
  bool const same = std::all_of(clashes.begin(), clashes.end(), [&clashes](auto const& clash) {
    return clash->read == clashes.front()->read;
  });
  // With toggle, three unread clashes become read and three read ones become unread, while one
  // read and two unread all become read. Without toggle the result is read whatever the states
  // were.
  bool const read = toggle && same ? !clashes.front()->read : true;
  auto* const handler =
      dynamic_cast<host::ClashTreeHandler*>(&owner().getCustomTreeHandlerForAction(action()));
  // A count of zero ends the update before anything is redrawn.
  if (handler == nullptr || handler->clashesReadSet(clashes, read) == 0) {
    return;
  }
  getListControl()->redrawAllItems();
  owner().vTreeControlInvalidate();
}

void ClashDetailsList::vOnContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) {
  std::size_t const row = item.rowOrZero();
  // The index alone does not say whether a row was hit, so item.row is tested too; without a row
  // the menu gets no entry.
  if (!item.row || !boIsItemIndexValid(row)) {
    return;
  }
  // The last argument reflects the clicked row alone, whereas choosing the entry acts on the whole
  // selection.
  menu.iMenuElemAdd(
      qor::ui::MenuEntry(kMenuIdReadToggle, "Read", false, false, !content().isItemUnread(row)));
}

void ClashDetailsList::vOnContextMenuItemSelected(qor::ui::ItemInfo const& /*item*/, int id) {
  if (id == kMenuIdReadToggle) {
    updateReadStateOfItems(selectedItemsGet(), true);
  }
}

void ClashDetailsList::vContentUpdateFromNode(node::NodeInterface const& node) {
  ClashListControl::vContentUpdateFromNode(node);
  // A single clash's node shows that clash alone: the person has it in front of them.
  auto const* const clash = dynamic_cast<host::ClashNode const*>(&node);
  // Other kinds of node fail the cast and leave the read state alone, as does a clash that is
  // already read.
  if (clash == nullptr || !clash->m_clash || clash->m_clash->read) {
    return;
  }
  auto* const handler =
      dynamic_cast<host::ClashTreeHandler*>(&owner().getCustomTreeHandlerForAction(action()));
  if (handler != nullptr && handler->clashesReadSet({clash->m_clash}, true) > 0) {
    owner().vTreeControlInvalidate();
  }
}

std::size_t ClashDetailsList::iColumnCountGet() const {
  return kColumns.size();
}

IssueObjectAttribute ClashDetailsList::iAttributeFromColumnIndex(std::size_t column) const {
  // Columns 0 to 8 are valid; 9 and above throw.
  if (column >= kColumns.size()) {
    throw std::runtime_error("Unknown column index.");
  }
  return kColumns[column];
}

log::issue::ui::CustomTreeInterface::ListControlFactory ClashDetailsList::factory(
    Guid const& action, std::shared_ptr<Image const> unreadMark, std::shared_ptr<Image const> clashIcon) {
  // The lambda holds its own copies of the Guid and the image pointers, so it can outlive this
  // call, and the lists it makes share the same images.
  return [action, unreadMark, clashIcon](log::issue::ui::CustomListControlOwnerInterface& owner,
                                         std::unique_ptr<log::issue::ui::ListControlContentInterface> content)
             -> std::unique_ptr<log::issue::ui::ListControlInterface> {
    return std::make_unique<ClashDetailsList>(action, owner, std::move(content), unreadMark, clashIcon);
  };
}

}  // namespace qor::issuelog

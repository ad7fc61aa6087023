/*
 * Gives the clash list its columns and its unread mark on top of ClashListControl. One table
 * answers both how many columns there are and what each one shows, so the two answers can't drift
 * apart. The factory binds the action and the mark's image, which the lists it makes then share.
 */
#include "IssueLog/ClashDetailsList.h"

#include "Host/UnreadMark.h"

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include <array>
#include <stdexcept>

namespace qor::issuelog {

using log::issue::IssueObjectAttribute;

namespace {

// The position in this table is the column index: 0 is ObjectName, 8 is ReadState.
constexpr std::array kColumns{
    IssueObjectAttribute::ObjectName, IssueObjectAttribute::Description, IssueObjectAttribute::SystemInstance,
    IssueObjectAttribute::SystemType, IssueObjectAttribute::Profession,  IssueObjectAttribute::Model,
    IssueObjectAttribute::TimeStamp,  IssueObjectAttribute::TypeIcon,    IssueObjectAttribute::ReadState};
static_assert(kColumns.size() == log::issue::ui::ListControlMessageNodes::kColumnCount,
              "as many columns as the issue list: see the class comment");

}  // namespace

ClashDetailsList::ClashDetailsList(Guid const& action, log::issue::ui::CustomListControlOwnerInterface& owner,
                                   std::unique_ptr<log::issue::ui::ListControlContentInterface> content,
                                   std::shared_ptr<Image const> unreadMark)
    : ClashListControl(action, owner, std::move(content)), m_unreadMark(std::move(unreadMark)) {}

// The base class draws first, so that the mark goes on top of its output. A row index outside the
// list counts as read, and the content isn't asked about it.
void ClashDetailsList::vOnOwnerDraw(ui::OwnerDrawData const& data) {
  ClashListControl::vOnOwnerDraw(data);
  std::size_t const row = data.item().rowOrZero();
  auto const column = readStateColumnIndexAndSizeGet();
  host::UnreadMark::draw(data, column ? std::optional(column->first) : std::nullopt,
                         boIsItemIndexValid(row) && content().isItemUnread(row), m_unreadMark.get());
}

std::size_t ClashDetailsList::iColumnCountGet() const {
  return kColumns.size();
}

IssueObjectAttribute ClashDetailsList::iAttributeFromColumnIndex(std::size_t column) const {
  // Indices 0 to 8 are valid; 9 throws instead of reading past the array.
  if (column >= kColumns.size()) {
    throw std::runtime_error("Unknown column index.");
  }
  return kColumns[column];
}

log::issue::ui::CustomTreeInterface::ListControlFactory ClashDetailsList::factory(
    Guid const& action, std::shared_ptr<Image const> unreadMark) {
  // Captured by value, so the factory stays usable after this call returns.
  return [action, unreadMark](log::issue::ui::CustomListControlOwnerInterface& owner,
                              std::unique_ptr<log::issue::ui::ListControlContentInterface> content)
             -> std::unique_ptr<log::issue::ui::ListControlInterface> {
    return std::make_unique<ClashDetailsList>(action, owner, std::move(content), unreadMark);
  };
}

}  // namespace qor::issuelog

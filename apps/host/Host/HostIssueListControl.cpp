/*
 * Adapts the issue list to this host by overriding how rows are drawn, reported and labelled. The
 * rows come from the content object made in the constructor, and both report methods cast them to
 * `ListControlItem` to reach their issue instances. Drawing asks the content for the read state
 * each time, so a changed state shows at the next paint without a rebuild.
 */
#include "Host/HostIssueListControl.h"

#include "Host/UnreadMark.h"

#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <utility>

namespace qor::host {

using log::issue::IssueReportItem;
using log::issue::ReportItemInterface;

HostIssueListControl::HostIssueListControl(std::shared_ptr<ui::ListControl>& listControl,
                                           log::issue::ui::IssueListControlOwnerInterface& owner,
                                           std::map<int, std::string> texts,
                                           std::shared_ptr<Image const> unreadMark)
    : ListControlMessageNodes(listControl, owner,
                              std::make_unique<log::issue::ui::ListControlContent>(
                                  std::make_unique<log::issue::ui::SearchFilter>())),
      m_texts(std::move(texts)),
      m_unreadMark(std::move(unreadMark)) {}

std::unique_ptr<HostIssueListControl> HostIssueListControl::create(
    std::shared_ptr<ui::ListControl> listControl, log::issue::ui::IssueListControlOwnerInterface& owner,
    std::map<int, std::string> texts, std::shared_ptr<Image const> unreadMark) {
  // The constructor takes the list control by non-const reference; the named parameter can bind to
  // it, where a temporary could not.
  return std::make_unique<HostIssueListControl>(listControl, owner, std::move(texts), std::move(unreadMark));
}

void HostIssueListControl::vOnOwnerDraw(ui::OwnerDrawData const& data) {
  // The base class draws first, so that the mark lies on top of what it paints.
  ListControlMessageNodes::vOnOwnerDraw(data);
  std::size_t const row = data.item().rowOrZero();
  auto const column = readStateColumnIndexAndSizeGet();
  // The index is checked before `isItemUnread` is asked, so a row outside the list counts as read
  // and gets no mark. Without a read-state column the empty optional has the same effect.
  UnreadMark::draw(data, column ? std::optional(column->first) : std::nullopt,
                   boIsItemIndexValid(row) && content().isItemUnread(row), m_unreadMark.get());
}

std::vector<std::unique_ptr<ReportItemInterface>> HostIssueListControl::getReportItemsForItem(
    std::size_t index) {
  std::vector<std::unique_ptr<ReportItemInterface>> items;
  if (!boIsItemIndexValid(index)) {
    return items;
  }
  // A row of another type yields an empty list, as an invalid index does.
  if (auto const* const row =
          dynamic_cast<log::issue::ui::ListControlItem const*>(&content().itemFromIndex(index))) {
    for (auto const& issue : row->issueInstances()) {
      items.push_back(std::make_unique<IssueReportItem>(issue));
    }
  }
  return items;
}

std::unique_ptr<ReportItemInterface> HostIssueListControl::createReportItem(
    log::issue::ui::ListControlItemInterface const& item) {
  auto const* const row = dynamic_cast<log::issue::ui::ListControlItem const*>(&item);
  // The emptiness test protects the dereference of `begin()` below; a row without instances has no
  // report item.
  if (row == nullptr || row->issueInstances().empty()) {
    return nullptr;
  }
  return std::make_unique<IssueReportItem>(*row->issueInstances().begin());
}

std::string HostIssueListControl::getTextFromId(int id) {
  auto const it = m_texts.find(id);
  // An id missing from the table gives an empty text, so the default empty table is valid.
  return it == m_texts.end() ? std::string() : it->second;
}

}  // namespace qor::host

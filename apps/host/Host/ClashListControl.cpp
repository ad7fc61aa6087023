/*
 * Fills a list from a node of the clash tree and answers questions about its rows. An update from
 * a node clears the list, then walks the node's subtree and appends rows for each clash record it
 * meets. The report and description methods go the other way, from a row back to its clash through
 * issueInstances().
 */
#include "Host/ClashListControl.h"

#include "Host/ClashNode.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"

#include <array>
#include <stdexcept>

namespace qor::host {

using log::issue::IssueObjectAttribute;

namespace {

// The position in this array is the column index, and both the column count and the index lookup
// follow from it, so a column is added or moved here alone.
constexpr std::array kColumns{IssueObjectAttribute::ObjectName, IssueObjectAttribute::Description};

}  // namespace

ClashListControl::ClashListControl(Guid const& action, log::issue::ui::CustomListControlOwnerInterface& owner,
                                   std::unique_ptr<log::issue::ui::ListControlContentInterface> content)
    : ListControlBase(owner.getListControlForActionTreeNodes(action), owner, std::move(content)) {}

void ClashListControl::vContentUpdateFromNode(node::NodeInterface const& node) {
  // addClashesOf only appends, so without the reset the rows of the previous node would stay.
  vReset();
  addClashesOf(node);
}

// Walks depth first. The two casts are independent: a set without a record adds no rows of its own
// but still passes the walk on to its children. A set of two clashes with two objects each gives
// four rows.
void ClashListControl::addClashesOf(node::NodeInterface const& node) {
  if (auto const* const clash = dynamic_cast<ClashNode const*>(&node); clash != nullptr && clash->m_clash) {
    // A row per object of the clash, each related to the clash's other objects: the rows read
    // them from the clash, which they share, instead of each copying the others (a clash of N
    // objects held N sets of N - 1).
    auto const& objects = clash->m_clash->objects;
    // Depends on the whole clash, so it is asked once and handed to each of its rows.
    bool const plainObjects = log::issue::ui::ListControlItem::namesPlainObjects(*clash->m_clash);
    for (auto const& object : objects) {
      content().vItemAdd(std::make_unique<log::issue::ui::ListControlItem>(
          clash->m_clash, object, log::issue::ui::kRelatedFromInstances, plainObjects));
    }
  }
  if (auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(&node)) {
    for (node::NodeInterface const* const child : parent->childNodesGet()) {
      addClashesOf(*child);
    }
  }
}

std::size_t ClashListControl::iColumnCountGet() const {
  return kColumns.size();
}

IssueObjectAttribute ClashListControl::iAttributeFromColumnIndex(std::size_t column) const {
  if (column >= kColumns.size()) {
    throw std::runtime_error("Unknown column index.");
  }
  return kColumns[column];
}

std::vector<std::unique_ptr<log::issue::ReportItemInterface>> ClashListControl::getReportItemsForItem(
    std::size_t index) {
  std::vector<std::unique_ptr<log::issue::ReportItemInterface>> items;
  // An invalid index, or a row of another type, gives an empty result instead of an error.
  if (!boIsItemIndexValid(index)) {
    return items;
  }
  if (auto const* const row =
          dynamic_cast<log::issue::ui::ListControlItem const*>(&content().itemFromIndex(index))) {
    for (auto const& clash : row->issueInstances()) {
      items.push_back(std::make_unique<log::issue::IssueReportItem>(clash));
    }
  }
  return items;
}

std::unique_ptr<log::issue::ReportItemInterface> ClashListControl::createReportItem(
    log::issue::ui::ListControlItemInterface const& item) {
  // A single report item stands for the row, so only its first clash is used, whereas
  // getReportItemsForItem returns one item per clash. The emptiness check has to come before
  // begin() is dereferenced.
  auto const* const row = dynamic_cast<log::issue::ui::ListControlItem const*>(&item);
  if (row == nullptr || row->issueInstances().empty()) {
    return nullptr;
  }
  return std::make_unique<log::issue::IssueReportItem>(*row->issueInstances().begin());
}

void ClashListControl::updateReadStateOfItems(std::vector<std::size_t> const& /*indices*/, bool /*toggle*/) {}

std::string ClashListControl::getDescriptionForItemWithoutObject(
    log::issue::ui::ListControlItemInterface const& item) const {
  auto const* const row = dynamic_cast<log::issue::ui::ListControlItem const*>(&item);
  return row == nullptr || row->issueInstances().empty() ? std::string()
                                                         : (*row->issueInstances().begin())->text;
}

}  // namespace qor::host

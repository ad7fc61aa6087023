#include "UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include "Qor/Assert/AssertReport.h"
#include "Qor/Plugin/AbstractPluginAdministrator.h"
#include "Resource/Image/ImageAttributes.h"
#include "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "UI/Log/Issue/ListControl/ListControlItem.h"
#include "UI/Log/Issue/MessageTypeImages.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// The attribute of each column, in column order.
constexpr std::array<IssueObjectAttribute, ListControlMessageNodes::kColumnCount> kColumnAttributes{
    IssueObjectAttribute::TypeIcon,    IssueObjectAttribute::ReadState,      IssueObjectAttribute::ObjectName,
    IssueObjectAttribute::Description, IssueObjectAttribute::Profession,     IssueObjectAttribute::Model,
    IssueObjectAttribute::SystemType,  IssueObjectAttribute::SystemInstance, IssueObjectAttribute::TimeStamp,
};

std::shared_ptr<format::external::bcf::ui::BcfPluginInterface> bcfPluginFind() {
  for (auto const& plugin : qor::plugin::AbstractPluginAdministrator::current().plugins()) {
    if (auto bcf = std::dynamic_pointer_cast<format::external::bcf::ui::BcfPluginInterface>(plugin)) {
      return bcf;
    }
  }
  return nullptr;
}

}  // namespace

ListControlMessageNodes::ListControlMessageNodes(std::shared_ptr<qor::ui::ListControl>& listControl,
                                                 IssueListControlOwnerInterface& owner,
                                                 std::unique_ptr<ListControlContentInterface> content)
    : ListControlBase(listControl, owner, std::move(content)), m_owner(owner), m_bcfPlugin(bcfPluginFind()) {}

ListControlMessageNodes::~ListControlMessageNodes() = default;

void ListControlMessageNodes::vOnOwnerDraw(qor::ui::OwnerDrawData const& data) {
  vOnOwnerDraw_DrawMessageTypeIcon(data);
}

std::size_t ListControlMessageNodes::iColumnCountGet() const {
  return kColumnCount;
}

IssueObjectAttribute ListControlMessageNodes::iAttributeFromColumnIndex(std::size_t column) const {
  if (column >= kColumnAttributes.size()) {
    throw std::runtime_error("Unknown column index.");
  }
  return kColumnAttributes[column];
}

void ListControlMessageNodes::updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) {
  // A stale toolkit selection may name rows the content no longer holds; they have no issues.
  std::vector<std::size_t> rows;
  rows.reserve(indices.size());
  for (std::size_t const index : indices) {
    if (content().boIsItemIndexValid(index)) {
      rows.push_back(index);
    }
  }
  bool const allRead = boIsAllSelectedUnread(rows);
  std::vector<std::shared_ptr<IssueInstance>> issues;
  for (std::size_t const index : rows) {
    if (auto const* const item = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index))) {
      issues.insert(issues.end(), item->issueInstances().begin(), item->issueInstances().end());
    }
  }
  // Nothing to write, and a toggle would have no first instance to look at.
  if (issues.empty()) {
    return;
  }
  bool read = true;
  if (toggle && allRead) {
    read = !issues.front()->read;
  }
  m_owner.updateReadState(issues, read);
}

void ListControlMessageNodes::setIssuesToDisplay(std::vector<std::shared_ptr<IssueInstance>>& issues) {
  for (auto const& issue : issues) {
    if (!issue || issue->objects.empty()) {
      continue;
    }
    // Every row of this issue lists the issue's other objects; build the set once and take each
    // row's own object out of a copy.
    std::set<ObjectIdentifier> const allObjects(issue->objects.begin(), issue->objects.end());
    for (auto const& object : issue->objects) {
      std::set<ObjectIdentifier> related = allObjects;
      related.erase(object);
      content().vItemAdd(std::make_unique<ListControlItem>(issue, object, related));
    }
  }
}

std::string ListControlMessageNodes::getDescriptionForItemWithoutObject(
    ListControlItemInterface const& item) const {
  auto const* const row = dynamic_cast<ListControlItem const*>(&item);
  if (row == nullptr || row->issueInstances().empty()) {
    return {};
  }
  auto const& first = *row->issueInstances().begin();
  if (row->issueInstances().size() == 1) {
    return first->text;
  }
  auto const texts = m_owner.messageTexts();
  if (!texts || !first->category) {
    return {};
  }
  return texts->messageText(first->category->messageGuid);
}

void ListControlMessageNodes::addItemEntriesToExtraInfoListBox(std::size_t index) {
  ExtraInfoListBoxInterface* const box = pExtraInfoListBox();
  // The toolkit's row count may run ahead of the content; such a row has no issues to add.
  if (box == nullptr || !content().boIsItemIndexValid(index)) {
    return;
  }
  if (auto const* const row = dynamic_cast<ListControlItem const*>(&content().itemFromIndex(index))) {
    box->vEntriesAdd(row->issueInstances());
  }
}

void ListControlMessageNodes::vOnOwnerDraw_DrawMessageTypeIcon(qor::ui::OwnerDrawData const& data) const {
  auto const iconColumn = iColumnIndexFromAttribute(IssueObjectAttribute::TypeIcon);
  if (!iconColumn) {
    return;
  }
  auto const rectangle = data.cellRectangleGet(*iconColumn);
  if (!rectangle) {
    return;
  }
  auto const& type = content().itemFromIndex(data.item().rowOrZero()).getIssueCategoryType();
  if (!type) {
    return;
  }
  MessageTypeImages const* const images = m_owner.messageTypeImages();
  if (images == nullptr) {
    QOR_ASSERT_REPORT("Failed to load container for message images.");
    return;
  }
  qor::Image const* const image = images->pImageFromType(*type);
  if (image == nullptr) {
    return;
  }
  qor::ImageAttributes attributes;
  attributes.boInterfaceCreate();
  attributes.vTransparencySet(images->m_transparentColour, images->m_transparentColour);
  if (!attributes.hasInterface() || data.surface() == nullptr) {
    return;
  }
  data.surface()->drawImage(*image, *rectangle, attributes);
}

}  // namespace qor::log::issue::ui

#include "UI/Log/Issue/ListControl/ListControlItem.h"

#include "Qor/Assert/AssertReport.h"

#include <algorithm>

namespace qor::log::issue::ui {

ListControlItem::ListControlItem(std::shared_ptr<IssueInstance> const& instance,
                                 ObjectIdentifier const& object,
                                 std::set<ObjectIdentifier> const& relatedObjects)
    : m_objectIdentifier(object), m_relatedObjects(relatedObjects) {
  if (instance) {
    if (instance->category) {
      m_model = instance->category->modelGuid;
    }
    m_issueInstances.insert(instance);
  }
}

void ListControlItem::append(ListControlItemInterface const& other) {
  if (!(other.objectIdentifier() == objectIdentifier())) {
    QOR_ASSERT_REPORT("iItemIndex out of sync.");
  }
  auto const* const otherItem = dynamic_cast<ListControlItem const*>(&other);
  if (otherItem == nullptr) {
    return;
  }
  m_issueInstances.insert(otherItem->m_issueInstances.begin(), otherItem->m_issueInstances.end());
  for (auto const& related : otherItem->m_relatedObjects) {
    // The set compares by object Guid, so an object already listed is not added twice.
    if (!(related == m_objectIdentifier)) {
      m_relatedObjects.insert(related);
    }
  }
}

bool ListControlItem::isRead() const {
  return std::all_of(m_issueInstances.begin(), m_issueInstances.end(),
                     [](std::shared_ptr<IssueInstance> const& instance) { return instance->read; });
}

std::uint64_t ListControlItem::numberOfUnread() const {
  return static_cast<std::uint64_t>(
      std::count_if(m_issueInstances.begin(), m_issueInstances.end(),
                    [](std::shared_ptr<IssueInstance> const& instance) { return !instance->read; }));
}

void ListControlItem::rebuildCache(ListControlItemColumnsGetter const& columns,
                                   ObjectFunctionsInterface const& objectFunctions) {
  if (m_issueInstances.empty()) {
    QOR_ASSERT_REPORT("Item doesn't contain any issues.");
    return;
  }
  ListControlItemBase::rebuildCache(columns, objectFunctions);
  std::size_t bytes = 0;
  for (auto const& instance : m_issueInstances) {
    bytes += instance->text.size();
  }
  searchTextsReserve(m_issueInstances.size(), bytes);
  for (auto const& instance : m_issueInstances) {
    searchTextAppend(instance->text);
  }
  auto const& first = *m_issueInstances.begin();
  if (first->category) {
    issueCategoryTypeSet(first->category->type);
  }
}

void ListControlItem::forEachIssueInstance(
    std::function<void(std::shared_ptr<IssueInstance> const&)> const& function) const {
  for (auto const& instance : m_issueInstances) {
    function(instance);
  }
}

}  // namespace qor::log::issue::ui

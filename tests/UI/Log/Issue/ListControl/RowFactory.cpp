/*
 * Builds list rows from small numbers and renders rows and object sets back as short strings, so
 * tests can compare them as plain text. rowOf only constructs a row; rebuildWithNameAndText is a
 * separate step that fills its caches through a columns getter fed by a fake attribute source.
 * Both string helpers only read what they are given.
 */
#include "Log/Issue/ListControl/RowFactory.h"

#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"

#include <algorithm>

namespace qor::test {

using log::issue::IssueObjectAttribute;

log::issue::ObjectIdentifier objectOf(std::uint32_t number) {
  return {guidOf(number), std::nullopt};
}

std::unique_ptr<log::issue::ui::ListControlItem> rowOf(
    std::shared_ptr<log::issue::IssueInstance> const& issue, std::uint32_t object,
    std::initializer_list<std::uint32_t> related) {
  // Being a set, it keeps a number given twice as one related object and ignores the order of the
  // list.
  std::set<log::issue::ObjectIdentifier> relatedObjects;
  for (std::uint32_t const number : related) {
    relatedObjects.insert(objectOf(number));
  }
  return std::make_unique<log::issue::ui::ListControlItem>(issue, objectOf(object), relatedObjects);
}

void rebuildWithNameAndText(log::issue::ui::ListControlItemInterface& row) {
  FakeAttributeGetter attributes;
  attributes.valueFunction = [](log::issue::ReportItemInterface const& item, IssueObjectAttribute attribute,
                                Guid const& object) -> std::optional<std::string> {
    if (attribute == IssueObjectAttribute::ObjectName) {
      return "name " + std::to_string(object.data1);
    }
    // The reference cast throws std::bad_cast for any other kind of report item, so the getter
    // below must be given an IssueReportItem.
    auto const& issueItem = dynamic_cast<log::issue::IssueReportItem const&>(item);
    return issueItem.issue() ? issueItem.issue()->text : std::string();
  };
  // Stays null for a row of another type or one without instances; the lambda then answers the
  // description with an empty string.
  std::shared_ptr<log::issue::IssueInstance> first;
  if (auto const* const item = dynamic_cast<log::issue::ui::ListControlItem const*>(&row)) {
    if (!item->issueInstances().empty()) {
      first = *item->issueInstances().begin();
    }
  }
  log::issue::ui::ListControlItemColumnsGetter const getter(
      {IssueObjectAttribute::ObjectName, IssueObjectAttribute::Description}, attributes,
      std::make_unique<log::issue::IssueReportItem>(first), row.objectIdentifier(), {});
  FakeObjectFunctions const host;
  row.rebuildCache(getter, host);
}

std::string objectsText(std::set<log::issue::ObjectIdentifier> const& objects) {
  std::string text;
  for (auto const& object : objects) {
    // A comma goes in only once something is written: 3 gives "3", then 5 makes it "3,5".
    text += (text.empty() ? "" : ",") + std::to_string(object.objectGuid.data1);
  }
  return text;
}

std::string instanceTexts(log::issue::ui::ListControlItemInterface const& row) {
  // The pointer cast gives null for other row types, so a test sees the marker text rather than an
  // exception.
  auto const* const item = dynamic_cast<log::issue::ui::ListControlItem const*>(&row);
  if (item == nullptr) {
    return "<not a ListControlItem>";
  }
  std::vector<std::string> texts;
  for (auto const& issue : item->issueInstances()) {
    texts.push_back(issue->text);
  }
  std::string text;
  for (auto const& entry : texts) {
    text += (text.empty() ? "" : ",") + entry;
  }
  return text;
}

}  // namespace qor::test

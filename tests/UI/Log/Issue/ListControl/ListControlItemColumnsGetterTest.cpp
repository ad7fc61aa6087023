/*
 * Checks how the column texts of one row are gathered: the host is asked for each requested
 * attribute of the row's object, an absent answer becomes an empty text, and an optional override
 * may then replace the result. The fixture's attribute function logs its questions as
 * "attribute@object" and answers "v" plus the attribute's number, so the expected texts show which
 * question they came from.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui {
namespace {

using ::testing::ElementsAre;

class ListControlItemColumnsGetterTest : public ::testing::Test {
 protected:
  ListControlItemColumnsGetterTest() {
    // Object name and model have a value; the description has none.
    attributes.valueFunction = [this](ReportItemInterface const& /*item*/, IssueObjectAttribute attribute,
                                      Guid const& object) -> std::optional<std::string> {
      // Logged before the answer is chosen, so the question for Description appears too, although
      // it gets no value.
      asked.push_back(std::to_string(static_cast<int>(attribute)) + "@" + std::to_string(object.data1));
      if (attribute == IssueObjectAttribute::Description) {
        return std::nullopt;
      }
      return "v" + std::to_string(static_cast<int>(attribute));
    };
  }

  std::vector<std::string> texts(ListControlItemColumnsGetter::ColumnTextOverride override,
                                 bool withReportItem = true) {
    // The attributes have the numbers 5, 2 and 1 in this order. As they do not ascend, a getter
    // that sorted its columns would fail the tests.
    ListControlItemColumnsGetter const getter(
        {IssueObjectAttribute::Model, IssueObjectAttribute::Description, IssueObjectAttribute::ObjectName},
        attributes,
        withReportItem ? std::make_unique<IssueReportItem>(
                             test::issueOf(test::categoryOf(Category::Type::Error, 1, 2, 3), {4}))
                       : nullptr,
        test::objectOf(4), std::move(override));
    return getter.getColumnTexts();
  }

  test::FakeAttributeGetter attributes;
  std::vector<std::string> asked;
};

TEST_F(ListControlItemColumnsGetterTest, AsksEachColumnInOrderAndFillsAbsentValuesWithEmptyTexts) {
  EXPECT_THAT(texts({}), ElementsAre("v5", "", "v1"));
  EXPECT_THAT(asked, ElementsAre("5@4", "2@4", "1@4"));
}

TEST_F(ListControlItemColumnsGetterTest, OverrideSeesTheHostTextAndReplacesItWhenItAnswers) {
  std::vector<std::string> seen;
  auto const override = [&seen](IssueObjectAttribute attribute,
                                std::string const& text) -> std::optional<std::string> {
    // An absent description still reaches the override, as an empty text, and becomes "[]".
    // Answering nullopt keeps the host's text, here "v1".
    seen.push_back(text);
    if (attribute == IssueObjectAttribute::ObjectName) {
      return std::nullopt;
    }
    return "[" + text + "]";
  };
  EXPECT_THAT(texts(override), ElementsAre("[v5]", "[]", "v1"));
  EXPECT_THAT(seen, ElementsAre("v5", "", "v1"));
}

TEST_F(ListControlItemColumnsGetterTest, WithoutReportObjectOnlyTheOverrideAnswers) {
  auto const override = [](IssueObjectAttribute attribute,
                           std::string const& text) -> std::optional<std::string> {
    if (attribute == IssueObjectAttribute::Description) {
      return "d" + text;
    }
    return std::nullopt;
  };
  // Without a report item the override starts from an empty text in each column, so "d" is all
  // that Description shows.
  EXPECT_THAT(texts(override, /*withReportItem*/ false), ElementsAre("", "d", ""));
  EXPECT_EQ(attributes.valueCalls, 0);
}

}  // namespace
}  // namespace qor::log::issue::ui

/*
 * Tests the buttons that switch the issue filters and show how many issues there are of each type.
 * Issues go into the fixture's store, vButtonMessageCountsUpdate writes the counts into the button
 * texts, and a click on a headless button toggles its filter and with it the tree. Further tests
 * cover the lookup from a button to its filter type, the conversion of a filter type to an index,
 * and Filters built with buttons that lack a native window or are missing. Failures show up as
 * messages in the assert sink, except for an invalid filter type, which throws.
 */
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Headless/HeadlessButton.h"
#include "QorIssueUi/UI/Log/Issue/FilterButtons.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "TreeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qor::log::issue::ui::test {
namespace {

using qor::test::guidOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Type = Category::Type;

// Covers the three type buttons in the order errors, warnings, messages; the fourth shows no
// counts.
std::vector<std::string> buttonTexts(TreeFixture const& f) {
  return {f.buttons[0]->getText(), f.buttons[1]->getText(), f.buttons[2]->getText()};
}

std::shared_ptr<qor::ui::Button> headlessButton() {
  return std::make_shared<qor::ui::Button>(std::make_unique<qor::ui::headless::HeadlessButton>(), true);
}

// Filters of their own over the fixture's panel, with buttons chosen by the test.
std::unique_ptr<Filters> filtersWithButtons(TreeFixture& f, FilterButtonArray buttons) {
  // The result works on the fixture's owner and controller, so the fixture has to outlive it.
  return std::make_unique<Filters>(FiltersParams{
      f.owner, *f.controller, std::move(buttons), {}, std::make_unique<MessageTypeImages>(), nullptr, f});
}

TEST(FilterButtonsTest, ButtonTextsShowUnreadAndTotalCountsBeforeTheLabel) {
  TreeFixture f;
  // Errors 1 to 3 are unread and 4 to 12 read, which gives "3/12 Errors". All messages are read,
  // so their button shows the total alone.
  for (std::uint32_t n = 1; n <= 12; ++n) {
    f.add(Type::Error, 1, 2, n, {1}, /*read*/ n > 3);
    f.add(Type::Message, 1, 3, n, {1}, /*read*/ true);
  }

  f.controller->filters().vButtonMessageCountsUpdate();

  EXPECT_THAT(buttonTexts(f), ElementsAre("3/12 Errors", "0 Warnings", "12 Messages"));
  // The action filter's button keeps its own text.
  EXPECT_THAT(f.headlessButton(FilterType::CollisionDetection).takeCalls(), IsEmpty());
}

TEST(FilterButtonsTest, CountsCoverFilteredIssuesAndDropToZeroAfterRemoveAll) {
  TreeFixture f;
  // Switched off before the warning is added, so the issue never enters the tree; the button still
  // reads "1/1 Warnings" because the counts follow the store.
  f.controller->filters().vDeactivate(FilterType::Warning);
  f.add(Type::Warning, 1, 2, 3);
  f.add(Type::Error, 1, 2, 4);
  f.controller->filters().vButtonMessageCountsUpdate();
  EXPECT_THAT(buttonTexts(f), ElementsAre("1/1 Errors", "1/1 Warnings", "0 Messages"));

  f.store->removeAll();
  f.controller->filters().vButtonMessageCountsUpdate();

  EXPECT_THAT(buttonTexts(f), ElementsAre("0 Errors", "0 Warnings", "0 Messages"));
}

TEST(FilterButtonsTest, ClickingTheWarningButtonTwiceSwitchesTheFilterOffAndOn) {
  TreeFixture f;
  f.add(Type::Error, 1, 2, 3);
  f.add(Type::Warning, 1, 2, 4);
  // Const, so the test can only query through it and every change has to come from a click.
  FiltersInterface const& filters = f.controller->filters();

  ASSERT_TRUE(f.headlessButton(FilterType::Warning).click());
  EXPECT_FALSE(filters.boIsActive(FilterType::Warning));
  // Both issues sit under the same action, so hiding the warning takes msg4 alone and leaves the
  // groups that msg3 needs.
  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action2[msg3]]]]");

  ASSERT_TRUE(f.headlessButton(FilterType::Warning).click());
  EXPECT_TRUE(filters.boIsActive(FilterType::Warning));
  EXPECT_EQ(f.filterTreeText(), "root[Issues[si1[action2[msg3 msg4]]]]");
  EXPECT_TRUE(filters.boIsActive(FilterType::Error));
  EXPECT_TRUE(filters.boIsActive(FilterType::Message));
}

TEST(FilterButtonsTest, FilterTypeFromButtonTakesTheFirstMatchAndReportsAStranger) {
  qor::test::CapturingAssertSink asserts;
  auto const shared = headlessButton();
  auto const error = headlessButton();
  auto const collisions = headlessButton();
  // The shared button stands at index 1 and at index 2; searching from the front answers Warning,
  // not Message.
  FilterButtonArray const buttons = {FilterButton{error, "E"}, FilterButton{shared, "W"},
                                     FilterButton{shared, "M"}, FilterButton{collisions, "C"}};
  auto const stranger = headlessButton();

  EXPECT_EQ(FilterButtons::iFilterTypeFromButton(buttons, error.get()), FilterType::Error);
  EXPECT_EQ(FilterButtons::iFilterTypeFromButton(buttons, shared.get()), FilterType::Warning);
  EXPECT_EQ(FilterButtons::iFilterTypeFromButton(buttons, collisions.get()), FilterType::CollisionDetection);
  EXPECT_THAT(asserts.messages(), IsEmpty());

  // An unknown button also answers Error, the same value as a true match, so only the reported
  // message tells the two apart.
  EXPECT_EQ(FilterButtons::iFilterTypeFromButton(buttons, stranger.get()), FilterType::Error);
  // A missing collision button matches no sender, not even a null one.
  FilterButtonArray const withoutCollisions = {buttons[0], buttons[1], buttons[2], FilterButton{}};
  // The last entry holds no button, yet a null sender must not count as equal to it. Together with
  // the stranger above this makes two reports.
  EXPECT_EQ(FilterButtons::iFilterTypeFromButton(withoutCollisions, nullptr), FilterType::Error);
  EXPECT_THAT(asserts.messages(), ElementsAre("Unknown control id.", "Unknown control id."));
  EXPECT_EQ(asserts.reports().front().function, "qor::log::issue::ui::FilterButtons::iFilterTypeFromButton");
}

TEST(FilterButtonsTest, FilterTypeOutsideTheFourIsRefused) {
  // The values just below and just above the valid range 0 to 3.
  for (auto const raw : {-1, 4}) {
    try {
      (void)FilterButtons::indexOf(static_cast<FilterType>(raw));
      // Reached only when indexOf returns, so a value that is let through fails the test.
      ADD_FAILURE() << "no exception for " << raw;
    } catch (std::exception const& e) {
      EXPECT_STREQ(e.what(), "Invalid filter type.");
    }
  }
  EXPECT_EQ(FilterButtons::indexOf(FilterType::CollisionDetection), 3U);
}

TEST(FilterButtonsTest, ButtonWithoutNativeWindowIsReportedAndTheOthersStillUpdate) {
  TreeFixture f;
  f.add(Type::Error, 1, 2, 3);
  auto const error = headlessButton();
  auto const message = headlessButton();
  // The button without a native window sits between two working ones: the message button can only
  // get its text if the update carries on after the report.
  auto const filters = filtersWithButtons(
      f, {FilterButton{error, "Errors"}, FilterButton{std::make_shared<qor::ui::Button>(nullptr), "Warnings"},
          FilterButton{message, "Messages"}, FilterButton{}});
  // Discards anything reported during setup, so that the single expected message belongs to the
  // update.
  f.asserts.clear();

  filters->vButtonMessageCountsUpdate();

  EXPECT_THAT(f.asserts.messages(), ElementsAre("Window interface not set"));
  EXPECT_EQ(error->getText(), "1/1 Errors");
  EXPECT_EQ(message->getText(), "0 Messages");
}

TEST(FilterButtonsTest, MissingCollisionButtonLeavesTheOtherButtonsWorking) {
  TreeFixture f;
  FilterButtonArray buttons = {FilterButton{headlessButton(), "Errors"},
                               FilterButton{headlessButton(), "Warnings"},
                               FilterButton{headlessButton(), "Messages"}, FilterButton{}};
  // Passes a copy of the array. The local one keeps pointing to the same buttons, which the loop
  // below needs to click them.
  auto const filters = filtersWithButtons(f, buttons);

  for (FilterType const type : {FilterType::Error, FilterType::Warning, FilterType::Message}) {
    // The filter type's value doubles as the index into the array: errors 0, warnings 1, messages
    // 2.
    auto& native = dynamic_cast<qor::ui::headless::HeadlessButton&>(
        *buttons[static_cast<std::size_t>(type)].pButton->nativeWindow());
    ASSERT_TRUE(native.click());
    EXPECT_FALSE(filters->boIsActive(type));
  }
  // Without a button nothing can switch this filter by a click, so it keeps its initial active
  // state.
  EXPECT_TRUE(filters->boIsActive(FilterType::CollisionDetection));
  EXPECT_THAT(f.asserts.messages(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui::test

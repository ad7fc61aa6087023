#include "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"

#include "Application/Log/Issue/IssueReportItem.h"
#include "Headless/HeadlessControl.h"
#include "Log/Issue/ExtraInfoListBox/ObjectsExtraInfoListBox.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui {
namespace {

using test::ObjectsExtraInfoListBox;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records each notification as the texts of the issues behind the report items: "[b#1,b#2]".
class RecordingOwner final : public ExtraInfoListBoxOwnerInterface {
 public:
  void onIssueSelectionChanged(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) override {
    std::string text;
    for (auto const& item : reportItems) {
      auto const& issue = dynamic_cast<IssueReportItem const&>(*item).issue();
      text += (text.empty() ? "" : ",") + issue->text + "#" + std::to_string(issue->guid.data1);
    }
    notifications.push_back("[" + text + "]");
  }
  std::vector<std::string> notifications;
};

class ExtraInfoListBoxTest : public ::testing::Test {
 protected:
  ExtraInfoListBoxTest() { box.vInitializeHandlers(owner); }

  // An issue with that text, told apart by its number.
  static std::shared_ptr<IssueInstance> issue(std::string const& text, std::uint32_t number) {
    auto instance = test::issueOf(test::categoryOf(Category::Type::Error, 1, 2, 3), {1}, false, text);
    instance->guid = test::guidOf(number);
    return instance;
  }

  qor::ui::headless::HeadlessControl<qor::ui::ListBox, qor::ui::headless::HeadlessListBox> listBox =
      qor::ui::headless::makeHeadlessListBox();
  ObjectsExtraInfoListBox box{listBox.control};
  std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
  test::CapturingAssertSink sink;
};

TEST_F(ExtraInfoListBoxTest, OneLinePerDistinctTextInTextOrderWithCounts) {
  box.vReset();
  box.vEntriesAdd({issue("b", 1)});
  box.vEntriesAdd({issue("a", 2)});
  box.vEntriesAdd({issue("b", 3)});
  EXPECT_THAT(listBox.native->lines(), IsEmpty());  // nothing shown before the update

  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a", "b (2 objects)"));
  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a", "b (2 objects)"));
}

TEST_F(ExtraInfoListBoxTest, TheSameInstanceAddedTwiceCountsTwice) {
  auto const shared = issue("a", 1);
  box.vEntriesAdd({shared});
  box.vEntriesAdd({shared});
  box.vDisplayUpdate();
  EXPECT_THAT(listBox.native->lines(), ElementsAre("a (2 objects)"));
}

TEST_F(ExtraInfoListBoxTest, SelectingALineHandsTheOwnerItsIssuesInTheOrderAdded) {
  box.vEntriesAdd({issue("b", 1)});
  box.vEntriesAdd({issue("a", 2)});
  box.vEntriesAdd({issue("b", 3)});
  box.vDisplayUpdate();

  ASSERT_TRUE(listBox.native->selectLine(1));
  EXPECT_THAT(owner->notifications, ElementsAre("[b#1,b#3]"));
  EXPECT_TRUE(box.boIsItemSelected());
  EXPECT_EQ(box.getReportItemsAssociatedWithCurrentlySelectedItem().size(), 2U);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ExtraInfoListBoxTest, ALineWithoutEntryIsReportedAndTheOwnerHearsOfNoIssues) {
  EXPECT_FALSE(box.boIsItemSelected());
  EXPECT_THAT(box.getReportItemsAssociatedWithCurrentlySelectedItem(), IsEmpty());

  listBox.native->addItem("not from the box");
  ASSERT_TRUE(listBox.native->selectLine(0));
  EXPECT_THAT(owner->notifications, ElementsAre("[]"));
  EXPECT_THAT(sink.messages(), ElementsAre("Selected item is outside m_context list"));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox");
}

TEST_F(ExtraInfoListBoxTest, ResetEmptiesTheEntriesAlsoWhenTheWindowIsGone) {
  box.vEntriesAdd({issue("a", 1)});
  listBox.native->destroy();
  listBox.native->clearCalls();

  box.vReset();
  box.vDisplayUpdate();
  // The destroyed box logs the commands it is given: no deletion by vReset, no line afterwards.
  EXPECT_THAT(listBox.native->calls(), ElementsAre("deleteAllItems()"));
}

TEST_F(ExtraInfoListBoxTest, WithoutListBoxTheUpdateIsReported) {
  ObjectsExtraInfoListBox detached(nullptr);
  detached.vInitializeHandlers(owner);
  detached.vEntriesAdd({issue("a", 1)});
  detached.vDisplayUpdate();
  detached.vReset();

  EXPECT_THAT(sink.messages(), ElementsAre("Not attached to a list box."));
  EXPECT_FALSE(detached.boIsItemSelected());
  EXPECT_THAT(detached.getReportItemsAssociatedWithCurrentlySelectedItem(), IsEmpty());
}

TEST_F(ExtraInfoListBoxTest, NobodyIsCalledOnceTheOwnerOrTheBoxIsGone) {
  box.vEntriesAdd({issue("a", 1)});
  box.vDisplayUpdate();
  owner.reset();
  EXPECT_TRUE(listBox.native->selectLine(0));

  auto other = qor::ui::headless::makeHeadlessListBox();
  auto otherOwner = std::make_shared<RecordingOwner>();
  {
    ObjectsExtraInfoListBox shortLived(other.control);
    shortLived.vInitializeHandlers(otherOwner);
    other.native->addItem("line");
  }
  EXPECT_TRUE(other.native->selectLine(0));  // must not reach the destroyed box
  EXPECT_THAT(otherOwner->notifications, IsEmpty());
  EXPECT_THAT(other.control->selectionChanged.handlerCount(), 0U);
}

}  // namespace
}  // namespace qor::log::issue::ui

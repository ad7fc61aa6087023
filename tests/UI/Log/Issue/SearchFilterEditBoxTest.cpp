/*
 * Tests a wrapper that forwards text changes of an edit box to an owner. Input comes from two
 * sides, typing into the headless native box and setting text through the wrapper; the owner's
 * list shows what was forwarded and the native call log what reached the toolkit. Forwarding
 * starts with initializeHandlers(), and the later tests end the window, the owner and the wrapper
 * in turn.
 */
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"

#include "Qor/TestSupport/CapturingAssertSink.h"
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingOwner final : public SearchFilterEditBoxOwnerInterface {
 public:
  void vSetSearchFilter(std::string const& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class SearchFilterEditBoxTest : public ::testing::Test {
 protected:
  qor::ui::headless::HeadlessControl<qor::ui::EditBox, qor::ui::headless::HeadlessEditBox> editBox =
      qor::ui::headless::makeHeadlessEditBox();
  SearchFilterEditBox box{editBox.control};
  std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
  test::CapturingAssertSink sink;
};

TEST_F(SearchFilterEditBoxTest, EveryTextChangeAfterInitialisationReachesTheOwner) {
  editBox.native->type("a");
  EXPECT_THAT(owner->texts, IsEmpty());

  box.initializeHandlers(owner);
  // Each letter is one change and the owner gets the whole text, so "bc" after the unreported "a"
  // gives "ab" and "abc". Clearing then reports the empty text.
  editBox.native->type("bc");
  box.clearText();
  EXPECT_THAT(owner->texts, ElementsAre("ab", "abc", ""));
  EXPECT_EQ(box.getEditBox(), editBox.control);
}

TEST_F(SearchFilterEditBoxTest, SetTextAlwaysGoesToTheToolkit) {
  box.initializeHandlers(owner);
  box.setText("pipe");
  box.setText("pipe");

  EXPECT_THAT(editBox.native->calls(), ElementsAre("setText(pipe)", "setText(pipe)"));
  EXPECT_THAT(owner->texts, ElementsAre("pipe"));  // the toolkit saw one change
  EXPECT_EQ(box.getText(), "pipe");
}

TEST_F(SearchFilterEditBoxTest, AGoneWindowTakesNoTextAndReportsNothing) {
  box.setText("pipe");
  editBox.native->destroy();
  // Drops the recorded setText(pipe), so the empty call list below speaks for clearText() alone.
  editBox.native->clearCalls();

  box.clearText();
  EXPECT_THAT(editBox.native->calls(), IsEmpty());
  EXPECT_EQ(box.getText(), "");
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(SearchFilterEditBoxTest, ChangesGoNowhereOnceTheOwnerOrTheWrapperIsGone) {
  box.initializeHandlers(owner);
  owner.reset();
  EXPECT_TRUE(editBox.native->type("x"));

  auto other = qor::ui::headless::makeHeadlessEditBox();
  auto otherOwner = std::make_shared<RecordingOwner>();
  {
    // The inner scope destroys just the wrapper; the control and the owner live on, so a handler
    // left connected could still be run by the typing below.
    SearchFilterEditBox shortLived(other.control);
    shortLived.initializeHandlers(otherOwner);
  }
  EXPECT_TRUE(other.native->type("y"));  // must not reach the destroyed wrapper
  EXPECT_THAT(otherOwner->texts, IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui

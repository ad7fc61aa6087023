/*
 * Checks the smaller headless controls (edit box, list box, button and plain window) and the call
 * log they share with the tree and list. Each test makes its own control, attaches handlers that
 * collect events in local variables, then acts as the program through `control` or as the user
 * through `native`. User actions answer whether they took effect, and the tests compare that
 * answer with the events raised. They also show that the log holds program commands and not user
 * actions.
 */
#include "QorIssueUi/Headless/HeadlessControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor::ui::headless {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(HeadlessEditBoxTest, EveryTextChangeRaisesTextChangedOnce) {
  auto edit = makeHeadlessEditBox();
  std::vector<std::string> texts;
  edit.control->textChanged += [&](auto&, std::string const& text) { texts.push_back(text); };

  edit.control->setText("ab");
  edit.control->setText("ab");  // no change, no event
  // Typing works one character at a time, so "cd" gives two events, "abc" and "abcd". The five
  // backspaces then meet four characters: four events down to the empty text, and none for the
  // fifth.
  EXPECT_TRUE(edit.native->type("cd"));
  EXPECT_TRUE(edit.native->backspace(5));

  EXPECT_THAT(texts, ElementsAre("ab", "abc", "abcd", "abc", "ab", "a", ""));
  // The second `setText` is logged although it raised no event, since the log notes commands and
  // not their effect.
  EXPECT_THAT(edit.native->calls(), ElementsAre("setText(ab)", "setText(ab)"));
}

TEST(HeadlessEditBoxTest, DisabledOrDestroyedBoxCannotBeTypedInto) {
  auto edit = makeHeadlessEditBox();
  int changes = 0;
  edit.control->textChanged += [&](auto&, std::string const&) { ++changes; };

  edit.control->enable(false);
  EXPECT_FALSE(edit.native->type("x"));
  // After this the program may still call the control: setting a text has no effect and the text
  // reads as empty.
  edit.native->destroy();
  edit.control->setText("gone");

  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.control->getText(), "");
  EXPECT_FALSE(edit.control->exists());
}

TEST(HeadlessListBoxTest, UserSelectionRaisesSelectionChangedProgramChangesDoNot) {
  auto box = makeHeadlessListBox();
  std::vector<std::size_t> selections;
  box.control->selectionChanged += [&](auto&, std::size_t index) { selections.push_back(index); };
  box.control->addItem("first");
  box.control->addItem("second (2)");

  EXPECT_TRUE(box.native->selectLine(1));
  EXPECT_TRUE(box.native->selectLine(1));
  EXPECT_FALSE(box.native->selectLine(2));
  EXPECT_EQ(box.native->render(), "  first\n> second (2)\n");
  EXPECT_EQ(box.control->getSelectedItem(), 1U);

  // Removes the selection together with the lines but raises nothing, so `selections` still holds
  // the two user choices.
  box.control->deleteAllItems();
  EXPECT_THAT(selections, ElementsAre(1, 1));
  EXPECT_EQ(box.control->getSelectedItemCount(), 0U);
  EXPECT_THAT(box.native->calls(), ElementsAre("addItem(first)", "addItem(second (2))", "deleteAllItems()"));
}

TEST(HeadlessListBoxTest, RightClickAsksForTheMenuAndActivationRaisesTheLine) {
  auto box = makeHeadlessListBox();
  std::vector<int> activated;
  box.control->contextMenu += [](auto&, PopupMenu& menu) { menu.iMenuElemAdd(MenuEntry(3, "Copy")); };
  box.control->itemActivated += [&](auto&, int line) { activated.push_back(line); };
  box.control->addItem("only");

  // The menu does not exist beforehand: the right click raises `contextMenu`, and the handler
  // fills in the entries.
  PopupMenu const* const menu = box.native->rightClick();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->findEntry(3), nullptr);
  EXPECT_TRUE(box.native->activateLine(0));
  EXPECT_THAT(activated, ElementsAre(0));
}

TEST(HeadlessButtonTest, CheckableButtonFlipsBeforeTheClickIsRaised) {
  auto button = makeHeadlessButton(true);
  std::vector<bool> checkedSeen;
  button.control->clicked += [&](Event<Window, void>& event) {
    // Reads the state from inside the event, so the flip must come first: true at the first click,
    // false at the second. The cast to a reference throws if the sender is not a `Button`.
    checkedSeen.push_back(dynamic_cast<Button&>(*event.sender()).isChecked());
  };
  button.control->setText("3/12 Errors");

  button.native->click();
  button.native->click();
  EXPECT_EQ(button.native->render(), "[ ] 3/12 Errors");
  button.control->enable(false);
  // A disabled button refuses the click, so neither its check state nor `checkedSeen` changes.
  EXPECT_FALSE(button.native->click());

  EXPECT_THAT(checkedSeen, ElementsAre(true, false));
  EXPECT_EQ(button.native->render(), "[ ] 3/12 Errors (disabled)");
}

TEST(HeadlessWindowTest, FocusAndVisibilityFollowTheUser) {
  auto window = makeHeadlessWindow();
  std::vector<bool> focus;
  window.control->focusChanged += [&](auto&, bool got) { focus.push_back(got); };

  EXPECT_TRUE(window.native->focus(true));
  EXPECT_TRUE(window.native->focus(false));
  window.control->hide();
  EXPECT_FALSE(window.native->focus(true));  // a hidden window cannot get the focus
  EXPECT_FALSE(window.native->click());
  window.control->show();
  // Destroying the window outweighs the earlier `show()`: it is no longer visible and takes no
  // focus change. The call is made on the native side and does not appear in the log.
  window.native->destroy();
  EXPECT_FALSE(window.native->focus(false));

  EXPECT_THAT(focus, ElementsAre(true, false));
  EXPECT_FALSE(window.control->isVisible());
  EXPECT_THAT(window.native->calls(), ElementsAre("hide()", "show()"));
}

TEST(HeadlessWindowTest, OneObserverCanCollectTheCallsOfSeveralControls) {
  auto tree = makeHeadlessTreeControl();
  auto list = makeHeadlessListControl();
  std::vector<std::string> all;
  // Both observers write into one vector, which gives the order of calls across the controls; the
  // separate logs could not show that.
  tree.native->callObserverSet([&](std::string const& call) { all.push_back("tree." + call); });
  list.native->callObserverSet([&](std::string const& call) { all.push_back("list." + call); });

  list.control->setItemCount(0);
  tree.control->invalidate(true, false);

  EXPECT_THAT(all, ElementsAre("list.setItemCount(0)", "list.invalidate(false,false)",
                               "tree.invalidate(true,false)"));
  // Taking the calls empties the tree's own log. What the observer collected in `all` is
  // independent of it.
  EXPECT_THAT(tree.native->takeCalls(), ElementsAre("invalidate(true,false)"));
  EXPECT_THAT(tree.native->calls(), IsEmpty());
}

}  // namespace
}  // namespace qor::ui::headless

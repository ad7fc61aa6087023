/*
 * Drives the Qt versions of the button, edit box, list box and label, and the focus and lifetime
 * rules that controls share. A factory returns the toolkit-neutral control, the native behind it
 * and the real Qt widget, so a test can act at one end and check the other: real mouse and key
 * events go to the widget, and the events raised are collected from the control in a vector. Work
 * that a control puts off arrives only when the event loop runs, so the place of each
 * processEvents call among the checks is part of what is tested.
 */
#include "Host/HostExtraInfoListBox.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Headless/HeadlessControl.h"
#include "QorIssueUi/Qt/QtToolkit.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QtTestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qor::ui::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The handler reads the state while clicked is being raised, so it proves that the flip comes
// first. The button starts checked, the mouse click makes it "unchecked" and the native click
// "checked" again. Two entries in total also show that checkedSet raises no clicked.
TEST(QtButtonTest, CheckableButtonFlipsItsStateBeforeClickedAndShowsIt) {
  auto button = makeQtButton(true);
  std::vector<std::string> seen;
  button.control->clicked +=
      [&](auto&) { seen.push_back(button.control->isChecked() ? "checked" : "unchecked"); };
  button.control->checkedSet(true);  // as a host does for filters that start active
  button.control->setText("Errors 3 (1)");
  EXPECT_TRUE(button.widget->isCheckable());
  EXPECT_TRUE(button.widget->isChecked());
  EXPECT_EQ(button.widget->text(), "Errors 3 (1)");
  EXPECT_EQ(button.control->getText(), "Errors 3 (1)");

  QTest::mouseClick(button.widget, Qt::LeftButton);
  EXPECT_FALSE(button.widget->isChecked());
  EXPECT_TRUE(button.native->click());

  EXPECT_THAT(seen, ElementsAre("unchecked", "checked"));
  EXPECT_TRUE(button.widget->isChecked());
}

TEST(QtButtonTest, PlainButtonRaisesClickedOnlyWhileUsable) {
  auto button = makeQtButton();
  int clicks = 0;
  button.control->clicked += [&](auto&) { ++clicks; };
  EXPECT_FALSE(button.widget->isCheckable());
  button.native->iconSet(Image::filled(8, 8, attr::Colour{0x3060C0FFU}));
  EXPECT_FALSE(button.widget->icon().isNull());

  // Of the three click() calls only this one may count. The button is enabled again before it is
  // hidden, so the later refusal can come from hiding alone, and the final count stays 1.
  EXPECT_TRUE(button.native->click());
  button.control->enable(false);
  EXPECT_FALSE(button.control->isEnabled());
  EXPECT_FALSE(button.native->click());
  button.control->enable(true);
  button.control->hide();
  EXPECT_FALSE(button.control->isVisible());
  EXPECT_FALSE(button.native->click());
  button.control->show();
  EXPECT_TRUE(button.control->isVisible());
  EXPECT_EQ(clicks, 1);
}

// Of the four steps three change the text: setText gives "pu", the typed key "pum" and the
// backspace "pu" again. The repeated setText leaves the text as it is and adds no entry.
TEST(QtEditBoxTest, EveryChangeRaisesTextChangedWhoeverMadeIt) {
  auto box = makeQtEditBox();
  std::vector<std::string> texts;
  box.control->textChanged += [&](auto&, std::string const& text) { texts.push_back(text); };

  box.control->setText("pu");
  box.control->setText("pu");  // no change
  QTest::keyClicks(box.widget, "m");
  QTest::keyClick(box.widget, Qt::Key_Backspace);

  EXPECT_THAT(texts, ElementsAre("pu", "pum", "pu"));
  EXPECT_EQ(box.control->getText(), "pu");
}

// Keys typed while the program is busy reach it as one change, with the text typed by then; the
// box shows each key at once, and the program's own changes are raised at once, superseding a
// change of the user's still waiting.
TEST(QtEditBoxTest, CoalescedUserChangesRaiseOnceWithTheLastText) {
  auto box = makeQtEditBox();
  // Coalescing is switched on through the native. Without it, as in the test above, each key
  // raises its own textChanged at once.
  box.native->coalesceUserChanges(true);
  std::vector<std::string> texts;
  box.control->textChanged += [&](auto&, std::string const& text) { texts.push_back(text); };

  QTest::keyClicks(box.widget, "valve");
  // The event loop has not run since the keys were sent, so the change is still waiting although
  // the widget holds all five letters.
  EXPECT_THAT(texts, IsEmpty());
  EXPECT_EQ(box.widget->text(), "valve");
  QApplication::processEvents();
  EXPECT_THAT(texts, ElementsAre("valve"));

  box.control->setText("pump");
  EXPECT_THAT(texts, ElementsAre("valve", "pump"));
  // This key turns the widget's text into "pumps" and leaves a change waiting. The setText that
  // follows must cancel it: afterwards the list may contain neither "pumps" nor a second "fan".
  QTest::keyClick(box.widget, Qt::Key_S);
  box.control->setText("fan");
  QApplication::processEvents();
  EXPECT_THAT(texts, ElementsAre("valve", "pump", "fan"));
  EXPECT_EQ(box.control->getText(), "fan");
}

// Lines added one by one reach the view's model in one insertion (one per line took most of a
// second for a hundred thousand lines), and the box answers for them before that.
TEST(QtListBoxTest, AddedLinesReachTheWidgetInOneInsertion) {
  auto box = makeQtListBox();
  int insertions = 0;
  // Counts at the view's own model, where a thousand separate insertions would show up as 1000
  // instead of 1.
  QObject::connect(box.widget->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  for (int i = 0; i < 1000; ++i) {
    box.control->addItem("line " + std::to_string(i));
  }
  QApplication::processEvents();
  EXPECT_EQ(insertions, 1);
  ASSERT_EQ(box.widget->model()->rowCount(), 1000);
  EXPECT_EQ(box.widget->model()->index(999, 0).data().toString().toStdString(), "line 999");

  // The control is asked before the event loop runs, so its count and text must already reflect
  // the deletion and the new line without waiting for the model.
  box.control->deleteAllItems();
  box.control->addItem("a");
  EXPECT_EQ(box.control->getItemCount(), 1U);
  EXPECT_EQ(box.control->getItemText(0), "a");
  // This line is deleted while its insertion may still be pending. The later processEvents must
  // not bring it back into the emptied model.
  box.control->addItem("b");
  box.control->deleteAllItems();
  QApplication::processEvents();
  EXPECT_EQ(box.widget->model()->rowCount(), 0);
  EXPECT_EQ(box.control->getItemCount(), 0U);
}

// Lines handed over at once: the box answers for all of them, the view shows them, a shown
// window asks for the texts of the rows it paints and not for the others, and lines added after
// them follow them.
TEST(QtListBoxTest, LinesHandedOverAtOnceAreReadOnlyWherePainted) {
  // Makes each text on demand and notes which indexes were asked for. The set is mutable because
  // text() is const, and asking for the same row again on a repaint does not raise its size.
  struct Numbered final : ListBoxLines {
    std::size_t count;
    mutable std::set<std::size_t> asked;
    explicit Numbered(std::size_t lines) : count(lines) {}
    [[nodiscard]] std::size_t size() const override { return count; }
    [[nodiscard]] std::string text(std::size_t index) const override {
      asked.insert(index);
      return "line " + std::to_string(index);
    }
  };
  auto box = makeQtListBox();
  std::vector<std::size_t> events;
  box.control->selectionChanged += [&](auto&, std::size_t index) { events.push_back(index); };
  box.widget->resize(200, 200);
  box.widget->show();
  // The lines handed over replace this one; if it were kept, the count below would be 100001.
  box.control->addItem("dropped");
  auto const lines = std::make_shared<Numbered>(100000);
  box.control->setItems(lines);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.widget));
  QApplication::processEvents();

  EXPECT_EQ(box.control->getItemCount(), 100000U);
  EXPECT_EQ(box.widget->model()->rowCount(), 100000);
  // These two checks come before the test reads any text itself, because its own reads also land
  // in the set and would make it non-empty without any painting. The limit of 1000 is generous for
  // a view 200 pixels high, yet far below the 100000 lines.
  EXPECT_FALSE(lines->asked.empty());  // painted
  EXPECT_LT(lines->asked.size(), 1000U);
  EXPECT_EQ(box.control->getItemText(99999), "line 99999");
  // The index equals the count, one past the last line, and yields an empty text rather than a
  // failure.
  EXPECT_EQ(box.control->getItemText(100000), "");
  EXPECT_EQ(box.widget->model()->index(7, 0).data().toString().toStdString(), "line 7");

  QTest::mouseClick(box.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                    box.widget->visualRect(box.widget->model()->index(2, 0)).center());
  EXPECT_EQ(box.control->getSelectedItem(), 2U);
  // Index 2 would still be valid among the three new lines, so an empty selection shows that it is
  // dropped on replacement and not merely when it falls out of range.
  box.control->setItems(std::make_shared<Numbered>(3));  // drops the selection, raises nothing
  EXPECT_EQ(box.control->getSelectedItemCount(), 0U);
  box.control->addItem("after");
  ASSERT_EQ(box.control->getItemCount(), 4U);
  EXPECT_EQ(box.control->getItemText(3), "after");
  EXPECT_EQ(box.widget->model()->index(3, 0).data().toString().toStdString(), "after");
  // A null source empties the box.
  box.control->setItems(nullptr);
  EXPECT_EQ(box.control->getItemCount(), 0U);
  EXPECT_THAT(events, ElementsAre(2U));
}

// The extra info box on the Qt list box: every line the view shows, for random rows counted or
// fed row by row, is the line the same box shows on the in-memory list box, and a clicked line
// stands for that line's issues.
TEST(QtListBoxTest, TheExtraInfoBoxShowsOnQtTheLinesItShowsInMemory) {
  using Instances = std::vector<std::shared_ptr<log::issue::IssueInstance>>;
  auto qt = makeQtListBox();
  auto memory = headless::makeHeadlessListBox();
  host::HostExtraInfoListBox onQt(qt.control, "objects");
  host::HostExtraInfoListBox inMemory(memory.control, "objects");
  qt.widget->resize(300, 200);
  qt.widget->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qt.widget));
  // Mixes a non-ASCII text, an empty one, and lower and upper case, so that both boxes must agree
  // on order and conversion as well as on plain words.
  std::vector<std::string> const pool = {"Pipe too long", "Valve missing", "\xC3\x84nderung", "", "a", "B"};
  // The fixed seed repeats the same rounds on every run, so a failing round number can be
  // reproduced.
  std::mt19937 random(3);
  // Draws from 0 to below - 1, both included. The argument must be at least 1, since 0 - 1 wraps
  // around to the largest std::size_t.
  auto const pick = [&random](std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  auto const category = qor::test::categoryOf(log::issue::Category::Type::Error, 1, 2, 3);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Instances issues;
    // Now and then many texts, more than the view has room for.
    std::size_t const count = round % 20 == 0 ? 3000 : pick(10);
    // Rounds 0, 20 and 40 build 3000 issues with a number from 0 to 1999 appended, which gives
    // many distinct texts. The other rounds build 0 to 9 issues, so an empty box and repeated
    // texts occur too.
    for (std::size_t index = 0; index < count; ++index) {
      std::string text = pool[pick(pool.size())];
      if (round % 20 == 0) {
        text += " " + std::to_string(pick(2000));
      }
      issues.push_back(qor::test::issueOf(category, {1}, false, text));
    }
    // Captures the issues by value, so the lookup stays usable even if it is called after this
    // round's vector is gone.
    auto const instancesOf = [issues](std::string const& text) {
      Instances found;
      std::copy_if(issues.begin(), issues.end(), std::back_inserter(found),
                   [&text](auto const& issue) { return issue->text == text; });
      return found;
    };
    for (host::HostExtraInfoListBox* const box : {&onQt, &inMemory}) {
      // The in-memory box is fed row by row in every round and serves as the reference, while a
      // coin flip picks the path for the Qt box. Both paths must therefore end in the same lines.
      if (pick(2) == 0 || box == &inMemory) {
        box->vEntriesRestart();
        for (auto const& issue : issues) {
          box->vEntriesAddInOrder(Instances{issue});
        }
        box->vDisplayUpdate();
      } else {
        // The map holds one entry per distinct text, sorted by bytes: the texts "a", "B", "a"
        // become B with 1 and a with 2.
        std::map<std::string, std::size_t> counts;
        for (auto const& issue : issues) {
          ++counts[issue->text];
        }
        ASSERT_TRUE(box->boEntriesShowCounted({counts.begin(), counts.end()}, instancesOf));
      }
    }
    // Lets lines still waiting reach the Qt model, which is compared row by row below.
    QApplication::processEvents();

    std::vector<std::string> const& lines = memory.native->lines();
    ASSERT_EQ(qt.control->getItemCount(), lines.size());
    ASSERT_EQ(qt.widget->model()->rowCount(), static_cast<int>(lines.size()));
    for (std::size_t line = 0; line < lines.size(); ++line) {
      ASSERT_EQ(qt.control->getItemText(line), lines[line]) << line;
      ASSERT_EQ(qt.widget->model()->index(static_cast<int>(line), 0).data().toString().toStdString(),
                lines[line]);
    }
    // A round without issues may leave no line to click. Otherwise the first line is selected in
    // both boxes, by a real click on one and by the native on the other, and must stand for
    // equally many issues, at least one.
    if (!lines.empty()) {
      QTest::mouseClick(qt.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                        qt.widget->visualRect(qt.widget->model()->index(0, 0)).center());
      ASSERT_TRUE(memory.native->selectLine(0));
      EXPECT_EQ(onQt.getReportItemsAssociatedWithCurrentlySelectedItem().size(),
                inMemory.getReportItemsAssociatedWithCurrentlySelectedItem().size());
      EXPECT_FALSE(onQt.getReportItemsAssociatedWithCurrentlySelectedItem().empty());
    }
  }
}

TEST(QtListBoxTest, OnlyTheUsersSelectionIsAnEvent) {
  auto box = makeQtListBox();
  box.widget->resize(200, 200);
  box.widget->show();
  std::vector<std::string> events;
  box.control->selectionChanged +=
      [&](auto&, std::size_t index) { events.push_back("selected(" + std::to_string(index) + ")"); };
  box.control->itemActivated +=
      [&](auto&, int index) { events.push_back("activated(" + std::to_string(index) + ")"); };

  box.control->addItem("3 x Pipe too small");
  box.control->addItem("1 x Valve missing");
  EXPECT_EQ(box.control->getItemCount(), 2U);
  EXPECT_EQ(box.control->getItemText(1), "1 x Valve missing");
  EXPECT_EQ(box.control->getItemText(7), "");
  EXPECT_EQ(box.control->getSelectedItem(), std::nullopt);

  // visualRect answers in viewport coordinates, which is why the mouse events go to the viewport
  // and not to the list view itself.
  QPoint const second = box.widget->visualRect(box.widget->model()->index(1, 0)).center();
  QTest::mouseClick(box.widget->viewport(), Qt::LeftButton, Qt::NoModifier, second);
  QTest::mouseDClick(box.widget->viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(box.control->getSelectedItem(), 1U);
  EXPECT_EQ(box.control->getSelectedItemCount(), 1U);

  box.control->deleteAllItems();
  EXPECT_EQ(box.control->getItemCount(), 0U);
  EXPECT_EQ(box.control->getSelectedItemCount(), 0U);
  EXPECT_THAT(events, ElementsAre("selected(1)", "activated(1)"));
}

// The picker takes the place of the menu runner and records the entries as "id:text". The box has
// no lines, so the menu does not depend on one lying under the pointer.
TEST(QtListBoxTest, RightClickShowsTheMenuItsHandlersFilled) {
  auto box = makeQtListBox();
  test::MenuPicker menu;
  box.native->menuRunnerSet(menu.runner());
  box.control->contextMenu += [](auto&, PopupMenu& popup) { popup.iMenuElemAdd(MenuEntry(4, "Copy")); };
  box.widget->show();

  test::rightClick(*box.widget->viewport(), QPoint(5, 5));

  EXPECT_THAT(menu.shown, ElementsAre("4:Copy"));
}

TEST(QtLabelTest, ShowsTheWindowTextAndCountsAsVisibleUntilHidden) {
  auto label = makeQtLabel();
  label.control->setText("2 of 7 unread");
  EXPECT_EQ(label.widget->text(), "2 of 7 unread");
  EXPECT_EQ(label.control->getText(), "2 of 7 unread");
  EXPECT_TRUE(label.control->isVisible());  // nobody hid it, though no window is on screen
  label.control->invalidate(false, true);
  EXPECT_TRUE(label.control->exists());
}

TEST(QtFocusTest, FocusChangesOfEveryControlReachItsWrapper) {
  QWidget window;
  // The layout is constructed with the window as its parent, which owns it from then on; release()
  // only gives up the second claim to it.
  auto* const layout = std::make_unique<QVBoxLayout>(&window).release();
  auto box = makeQtEditBox();
  auto list = makeQtListControl();
  layout->addWidget(box.widget);
  layout->addWidget(list.widget);
  std::vector<std::string> events;
  box.control->focusChanged += [&](auto&, bool got) { events.push_back(got ? "box in" : "box out"); };
  list.control->focusChanged += [&](auto&, bool got) { events.push_back(got ? "list in" : "list out"); };
  window.show();
  // Qt gives keyboard focus to widgets of the active window only, so the test must wait for
  // activation before it can expect focus events.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(box.widget->hasFocus());  // the first control takes it when the window opens
  // Drops the events raised while the window opened, so that only the two focus moves below are
  // compared. Each move reports the control losing focus before the one gaining it.
  events.clear();

  list.widget->setFocus();
  box.widget->setFocus();

  EXPECT_THAT(events, ElementsAre("box out", "list in", "list out", "box in"));
}

TEST(QtLifetimeTest, EveryKindOfControlSurvivesEitherOrderOfDestruction) {
  // Parentless widgets die with their wrappers (no leak under the address sanitizer); parented
  // ones stay with the window and do nothing.
  {
    auto label = makeQtLabel();
    auto button = makeQtButton(true);
    auto box = makeQtEditBox();
    auto listBox = makeQtListBox();
    auto list = makeQtListControl();
    auto tree = makeQtTreeControl();
  }
  QWidget window;
  auto* const layout = std::make_unique<QVBoxLayout>(&window).release();
  QPushButton* widget = nullptr;
  {
    auto button = makeQtButton();
    button.control->clicked += [](auto&) { ADD_FAILURE() << "the wrapper is gone"; };
    // Adding the widget to the window's layout makes the window its parent, so it outlives the
    // wrapper that goes at the end of this block. The click after the block reaches a live widget
    // whose handler must not run.
    layout->addWidget(button.widget);
    widget = button.widget;
  }
  QTest::mouseClick(widget, Qt::LeftButton);
  auto list = makeQtListControl();
  layout->addWidget(list.widget);
  // The opposite order: the list's widget moves to a temporary parent and is deleted along with it
  // while the wrapper lives on.
  std::unique_ptr<QWidget> gone = std::make_unique<QWidget>();
  list.widget->setParent(gone.get());
  gone.reset();
  EXPECT_FALSE(list.control->exists());
  // Without a widget the call has no effect, so the count reads 0 and not 4.
  list.control->setItemCount(4);
  EXPECT_EQ(list.control->getItemCount(), 0U);
}

}  // namespace
}  // namespace qor::ui::qt

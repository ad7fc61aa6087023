#include "QorIssueUi/Qt/QtToolkit.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QtTestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor::ui::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
  box.native->coalesceUserChanges(true);
  std::vector<std::string> texts;
  box.control->textChanged += [&](auto&, std::string const& text) { texts.push_back(text); };

  QTest::keyClicks(box.widget, "valve");
  EXPECT_THAT(texts, IsEmpty());
  EXPECT_EQ(box.widget->text(), "valve");
  QApplication::processEvents();
  EXPECT_THAT(texts, ElementsAre("valve"));

  box.control->setText("pump");
  EXPECT_THAT(texts, ElementsAre("valve", "pump"));
  QTest::keyClick(box.widget, Qt::Key_S);
  box.control->setText("fan");
  QApplication::processEvents();
  EXPECT_THAT(texts, ElementsAre("valve", "pump", "fan"));
  EXPECT_EQ(box.control->getText(), "fan");
}

// Lines added one by one reach the QListWidget in one insertion (one per line took most of a
// second for a hundred thousand lines), and the box answers for them before that.
TEST(QtListBoxTest, AddedLinesReachTheWidgetInOneInsertion) {
  auto box = makeQtListBox();
  int insertions = 0;
  QObject::connect(box.widget->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  for (int i = 0; i < 1000; ++i) {
    box.control->addItem("line " + std::to_string(i));
  }
  QApplication::processEvents();
  EXPECT_EQ(insertions, 1);
  ASSERT_EQ(box.widget->count(), 1000);
  EXPECT_EQ(box.widget->item(999)->text().toStdString(), "line 999");

  box.control->deleteAllItems();
  box.control->addItem("a");
  EXPECT_EQ(box.control->getItemCount(), 1U);
  EXPECT_EQ(box.control->getItemText(0), "a");
  box.control->addItem("b");
  box.control->deleteAllItems();
  QApplication::processEvents();
  EXPECT_EQ(box.widget->count(), 0);
  EXPECT_EQ(box.control->getItemCount(), 0U);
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

  QPoint const second = box.widget->visualItemRect(box.widget->item(1)).center();
  QTest::mouseClick(box.widget->viewport(), Qt::LeftButton, Qt::NoModifier, second);
  QTest::mouseDClick(box.widget->viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(box.control->getSelectedItem(), 1U);
  EXPECT_EQ(box.control->getSelectedItemCount(), 1U);

  box.control->deleteAllItems();
  EXPECT_EQ(box.control->getItemCount(), 0U);
  EXPECT_EQ(box.control->getSelectedItemCount(), 0U);
  EXPECT_THAT(events, ElementsAre("selected(1)", "activated(1)"));
}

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
  auto* const layout = std::make_unique<QVBoxLayout>(&window).release();
  auto box = makeQtEditBox();
  auto list = makeQtListControl();
  layout->addWidget(box.widget);
  layout->addWidget(list.widget);
  std::vector<std::string> events;
  box.control->focusChanged += [&](auto&, bool got) { events.push_back(got ? "box in" : "box out"); };
  list.control->focusChanged += [&](auto&, bool got) { events.push_back(got ? "list in" : "list out"); };
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(box.widget->hasFocus());  // the first control takes it when the window opens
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
    layout->addWidget(button.widget);
    widget = button.widget;
  }
  QTest::mouseClick(widget, Qt::LeftButton);
  auto list = makeQtListControl();
  layout->addWidget(list.widget);
  std::unique_ptr<QWidget> gone = std::make_unique<QWidget>();
  list.widget->setParent(gone.get());
  gone.reset();
  EXPECT_FALSE(list.control->exists());
  list.control->setItemCount(4);
  EXPECT_EQ(list.control->getItemCount(), 0U);
}

}  // namespace
}  // namespace qor::ui::qt

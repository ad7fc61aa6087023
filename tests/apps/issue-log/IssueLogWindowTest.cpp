#include "IssueLog/ClashDetailsList.h"
#include "ProgramRun.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "QorIssueUi/Qt/QtTreeView.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "ShownTree.h"
#include "SmallProject.h"
#include "Window/FilterBar.h"
#include "Window/IssueLogWindow.h"
#include "Window/OpenProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::issuelog {
namespace {

using test::SmallProject;

class IssueLogWindowTest : public ::testing::Test {
 protected:
  // A fatal assertion cannot be used in a constructor, so the wait's result is kept in m_active
  // and SetUp() asserts it; when it is false the test body does not run.
  IssueLogWindowTest() : window(parseProjectFile(SmallProject::json(), "small.json")) {
    window.show();
    QApplication::setActiveWindow(&window);
    m_active = QTest::qWaitForWindowActive(&window);
    settle();
  }

  void SetUp() override { ASSERT_TRUE(m_active); }

  // What the event loop does between the user's actions: events, then the idle step.
  void settle() {
    QApplication::processEvents();
    window.idle();
  }
  void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
    settle();
  }
  std::string selectedNodeText() const {
    auto const* const node =
        dynamic_cast<log::issue::ui::BaseNode const*>(window.panel().controls().tree->selectedNode());
    return node == nullptr ? std::string() : node->m_text;
  }
  std::string unreadText() const { return window.unreadCountLabel()->text().toStdString(); }
  // The node of the filter tree with that text (without its count), or null.
  node::NodeInterface* nodeNamed(std::string const& text) const {
    node::NodeInterface* found = nullptr;
    std::function<void(node::NodeParentInterface const&)> find =
        [&](node::NodeParentInterface const& parent) {
          for (node::NodeInterface* const child : parent.childNodesGet()) {
            auto const* const base = dynamic_cast<log::issue::ui::BaseNode const*>(child);
            if (base != nullptr && base->m_text == text) {
              found = child;
            } else if (auto const* const inner = dynamic_cast<node::NodeParentInterface const*>(child)) {
              find(*inner);
            }
          }
        };
    find(*window.panel().panel().treeController()->filters().filterTree());
    return found;
  }
  // Right-clicks the node's row in the tree and chooses `entry` in its menu; answers the menu's
  // entries ("text (off)" for a disabled one).
  std::vector<std::string> treeMenu(std::string const& nodeText, std::string const& entry) {
    auto& tree = *static_cast<QTreeView*>(window.treeWidget());
    std::vector<std::string> entries;
    window.treeNative()->menuRunnerSet([&](QMenu& menu, QPoint const& /*at*/) -> QAction* {
      QAction* chosen = nullptr;
      for (QAction* const action : menu.actions()) {
        if (!action->isSeparator()) {
          entries.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
        }
        if (action->text().toStdString() == entry) {
          chosen = action;
        }
      }
      return chosen;
    });
    node::NodeInterface const* const node = nodeNamed(nodeText);
    EXPECT_NE(node, nullptr) << nodeText;
    if (node == nullptr) {
      return entries;
    }
    QModelIndex const index = window.treeNative()->indexOf(*node);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
      tree.expand(parent);
    }
    settle();
    QRect const row = tree.visualRect(index);
    QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(),
                            tree.viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(tree.viewport(), &event);
    settle();
    return entries;
  }
  // Selects the node as a click in the tree does.
  void selectNode(std::string const& text) {
    node::NodeInterface* const node = nodeNamed(text);
    ASSERT_NE(node, nullptr) << text;
    ASSERT_TRUE(window.panel().controls().tree->selectNode(*node));
    settle();
  }

  IssueLogWindow window;

 private:
  bool m_active = false;
};

// What the tree paints after each idle step is what its model answers now: the counts of issues
// that arrived are painted at once, not when the tree is clicked or the window resized.
TEST_F(IssueLogWindowTest, TheTreePaintsTheCountsOfArrivingIssuesAfterEachIdleStep) {
  auto& view = *static_cast<QTreeView*>(window.treeWidget());
  test::PaintedTexts const painted(view);
  view.viewport()->update();
  settle();
  std::string const before = test::shownTree(view);
  ASSERT_EQ(painted.shown(), before);

  for (int run = 0; run < 3; ++run) {
    window.runCheck();
    settle();
    settle();
    std::string const now = test::shownTree(view);
    EXPECT_NE(now, before);
    EXPECT_EQ(painted.shown(), now) << "after run " << run + 1;
  }
}

// Tab walks the focus into the list without choosing a row for the person: nothing is selected
// and nothing is marked read.
TEST_F(IssueLogWindowTest, TabIntoTheListSelectsNoRow) {
  selectNode("Dead leg");
  ASSERT_EQ(window.panel().controls().issueList->getSelectedItemCount(), 0U);
  std::string const unreadBefore = unreadText();
  window.treeWidget()->setFocus(Qt::TabFocusReason);
  settle();
  for (int step = 0; step < 20 && !window.issueListWidget()->hasFocus(); ++step) {
    key(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_TRUE(window.issueListWidget()->hasFocus());
  settle();

  EXPECT_EQ(window.panel().controls().issueList->getSelectedItemCount(), 0U);
  EXPECT_EQ(unreadText(), unreadBefore);
}

// A right click on an unread row selects it, which marks it read: the menu it opens says so.
TEST_F(IssueLogWindowTest, TheRowMenuOfARightClickedUnreadRowShowsItRead) {
  selectNode("Dead leg");
  ASSERT_EQ(window.panel().controls().issueList->getSelectedItemCount(), 0U);
  std::string const unreadBefore = unreadText();
  std::optional<bool> checked;
  window.issueListNative()->menuRunnerSet([&](QMenu& menu, QPoint const& /*at*/) -> QAction* {
    for (QAction const* const action : menu.actions()) {
      if (action->text() == "Read") {
        checked = action->isChecked();
      }
    }
    return nullptr;
  });
  auto* const list = static_cast<QTableView*>(window.issueListWidget());
  QPoint const at = list->visualRect(list->model()->index(0, 3)).center();

  QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &menuEvent);
  QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
  settle();

  ASSERT_TRUE(checked.has_value());
  EXPECT_TRUE(*checked);
  EXPECT_NE(unreadText(), unreadBefore);
}

// The status line and the tree's highlight of the selected rows' nodes say what is selected now.
TEST_F(IssueLogWindowTest, TheStatusLineForgetsRowsThatAreResolvedOrNoLongerShown) {
  auto const status = [this] { return window.statusLabel()->text().toStdString(); };
  auto const highlighted = [this] {
    std::string out;
    auto const& view = *static_cast<QTreeView*>(window.treeWidget());
    std::function<void(QModelIndex const&)> visit = [&](QModelIndex const& parent) {
      for (int row = 0; row < view.model()->rowCount(parent); ++row) {
        QModelIndex const index = view.model()->index(row, 0, parent);
        if (index.data(Qt::ForegroundRole).isValid()) {
          out += index.data().toString().toStdString() + ";";
        }
        visit(index);
      }
    };
    visit({});
    return out;
  };
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue1)));
  settle();
  ASSERT_THAT(status(), ::testing::HasSubstr("Selected: Pipe P-1"));
  ASSERT_THAT(status(), ::testing::HasSubstr("Markers at 1 object"));
  ASSERT_NE(highlighted(), "");

  // Resolved with its solver: the row goes at the next idle step, and with it what named it.
  window.issueListNative()->menuRunnerSet([](QMenu& menu, QPoint const& /*at*/) -> QAction* {
    for (QAction* const action : menu.actions()) {
      if (action->text() == "Increase the diameter") {
        return action;
      }
    }
    return nullptr;
  });
  auto* const list = static_cast<QTableView*>(window.issueListWidget());
  QPoint const at = list->visualRect(list->model()->index(0, 3)).center();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &menuEvent);
  settle();
  settle();
  ASSERT_EQ(window.panel().store().size(), 3U);
  EXPECT_THAT(status(), ::testing::Not(::testing::HasSubstr("Pipe P-1")));
  EXPECT_THAT(status(), ::testing::Not(::testing::HasSubstr("Markers")));
  EXPECT_EQ(highlighted(), "");

  selectNode("Small plant");
  EXPECT_THAT(status(), ::testing::Not(::testing::HasSubstr("Selected:")));
  EXPECT_EQ(highlighted(), "");
}

TEST_F(IssueLogWindowTest, TheStatusLineNamesOnlySelectedRowsTheSearchLeaves) {
  auto const status = [this] { return window.statusLabel()->text().toStdString(); };
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  settle();
  ASSERT_THAT(status(), ::testing::HasSubstr("Selected: Pipe W-1, Pipe W-2"));

  key(window.treeWidget(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(window.searchWidget(), "zz");
  settle();
  ASSERT_EQ(window.panel().controls().issueList->getItemCount(), 0U);
  EXPECT_THAT(status(), ::testing::Not(::testing::HasSubstr("Pipe W-")));
  EXPECT_THAT(status(), ::testing::Not(::testing::HasSubstr("Markers")));

  key(window.searchWidget(), Qt::Key_Escape);
  settle();
  EXPECT_THAT(status(), ::testing::Not(::testing::HasSubstr(" rows")));
  // Whatever the refill keeps selected is what the status line names.
  bool const selected = window.panel().controls().issueList->getSelectedItemCount() > 0;
  EXPECT_EQ(status().find("Selected:") != std::string::npos, selected) << status();
  EXPECT_EQ(status().find("Markers") != std::string::npos, selected) << status();
}

TEST_F(IssueLogWindowTest, F8AndShiftF8StepThroughTheUnreadIssues) {
  ASSERT_EQ(selectedNodeText(), "Velocity too high");
  EXPECT_EQ(unreadText(), "2 unread");

  key(window.treeWidget(), Qt::Key_F8);
  EXPECT_EQ(selectedNodeText(), "Preset calculated");
  // The navigator steps from node to node that holds unread issues, in tree order.
  key(window.treeWidget(), Qt::Key_F8);
  EXPECT_EQ(selectedNodeText(), "DCW");
  // Shift+F8 from DCW lands on HS-01, not on Preset calculated, so stepping back need not retrace
  // the way forward.
  key(window.treeWidget(), Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(selectedNodeText(), "HS-01");
}

TEST_F(IssueLogWindowTest, CtrlCCopiesTheSelectedRowsTabSeparatedAfterAHeaderLine) {
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  settle();
  QApplication::clipboard()->clear();
  window.issueListWidget()->setFocus();

  key(window.issueListWidget(), Qt::Key_C, Qt::ControlModifier);

  EXPECT_EQ(
      QApplication::clipboard()->text().toStdString(),
      "Object\tDescription\tProfession\tModel\tSystem type\tSystem\tTime\n"
      "Pipe W-1\t4 m dead leg behind W-1\tPlumbing\tPlumbing model\tSanitary\tDCW\t2024-05-14 09:33:00\n"
      "Pipe W-2\t4 m dead leg behind W-1\tPlumbing\tPlumbing model\tSanitary\tDCW\t2024-05-14 09:33:00\n");
}

TEST_F(IssueLogWindowTest, CtrlFGoesToTheSearchBoxAndEscapeClearsIt) {
  key(window.treeWidget(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(window.searchWidget()->hasFocus());
  QTest::keyClicks(window.searchWidget(), "P-2");
  settle();
  EXPECT_EQ(window.panel().controls().issueList->getItemCount(), 1U);

  key(window.searchWidget(), Qt::Key_Escape);

  EXPECT_EQ(static_cast<QLineEdit*>(window.searchWidget())->text(), QString());
  EXPECT_EQ(window.panel().controls().issueList->getItemCount(), 2U);
}

TEST_F(IssueLogWindowTest, AClashShowsTheClashListInPlaceOfTheIssueList) {
  node::NodeInterface* const clash = nodeNamed("P-1 crosses W-1");
  ASSERT_NE(clash, nullptr);

  ASSERT_TRUE(window.panel().controls().tree->selectNode(*clash));
  settle();

  EXPECT_TRUE(window.issueListWidget()->isHidden());
  auto const& spares = window.panel().controls().spareLists;
  auto const shown =
      std::find_if(spares.begin(), spares.end(), [](auto const& list) { return list->isVisible(); });
  ASSERT_NE(shown, spares.end());
  EXPECT_EQ((*shown)->getItemCount(), 2U);  // the clash's two objects
}

// A clash is marked read as an issue is: by its row, its dot, its row menu and its node; the
// clash button and the tree count it. The clash list's columns are the issue list's.
TEST_F(IssueLogWindowTest, ClashesAreMarkedReadAndUnreadAndCounted) {
  auto const clashButton = [this] {
    return window.panel().controls().filterButtons[IssueLogControls::kClashes]->getText();
  };
  auto& tree = *static_cast<QTreeView*>(window.treeWidget());
  ASSERT_EQ(clashButton(), "1/3 Clashes");
  ASSERT_THAT(test::shownTree(tree), ::testing::HasSubstr("Collision detection [1]["));

  // The run's node shows its clashes without marking any.
  selectNode("Ducts against pipes");
  ASSERT_EQ(clashButton(), "1/3 Clashes");
  ui::qt::QtListControl* const native = window.shownClashListNative();
  ASSERT_NE(native, nullptr);
  auto* const list = native->widget();
  QAbstractItemModel const& model = *list->model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Clash"));
  EXPECT_THAT(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
              ::testing::StartsWith("Read: "));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString("Object"));
  // A clash has no time: its empty column takes no room.
  EXPECT_EQ(list->columnWidth(static_cast<int>(ClashDetailsList::kTimeColumn)), 0);
  EXPECT_GT(list->columnWidth(static_cast<int>(ClashDetailsList::kTypeColumn)), 0);
  int unreadRow = -1;
  for (int row = 0; row < model.rowCount() && unreadRow < 0; ++row) {
    if (model.index(row, 3).data().toString().contains("P-1 crosses W-1")) {
      unreadRow = row;
    }
  }
  ASSERT_GE(unreadRow, 0);
  auto const cell = [&](int column) { return list->visualRect(model.index(unreadRow, column)).center(); };

  // A click on its row marks it read.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell(3));
  settle();
  EXPECT_EQ(clashButton(), "3 Clashes");
  EXPECT_THAT(test::shownTree(tree), ::testing::HasSubstr("Collision detection["));

  // A click on its dot switches it back.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell(1));
  settle();
  EXPECT_EQ(clashButton(), "1/3 Clashes");
  EXPECT_THAT(test::shownTree(tree), ::testing::HasSubstr("Collision detection [1]["));

  // The row menu shows it unread, and its "Read" marks it read.
  std::optional<bool> checked;
  native->menuRunnerSet([&](QMenu& menu, QPoint const& /*at*/) -> QAction* {
    for (QAction* const action : menu.actions()) {
      if (action->text() == "Read") {
        checked = action->isChecked();
        return action;
      }
    }
    return nullptr;
  });
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, cell(3), list->viewport()->mapToGlobal(cell(3)));
  QApplication::sendEvent(list->viewport(), &menuEvent);
  settle();
  ASSERT_TRUE(checked.has_value());
  EXPECT_FALSE(*checked);
  EXPECT_EQ(clashButton(), "3 Clashes");

  // Back to unread through the menu, then a click on the clash's node marks it read.
  QApplication::sendEvent(list->viewport(), &menuEvent);
  settle();
  ASSERT_EQ(clashButton(), "1/3 Clashes");
  selectNode("P-1 crosses W-1");
  EXPECT_EQ(clashButton(), "3 Clashes");
  EXPECT_THAT(test::shownTree(tree), ::testing::HasSubstr("Collision detection["));
}

// From 800 to 1440 pixels: the tree keeps a readable width and the width the person dragged it
// to, no filter button's label is cut, and a node text that does not fit keeps its count.
TEST_F(IssueLogWindowTest, NarrowAndWideWindowsKeepTheTreeTheButtonLabelsAndTheCounts) {
  auto& tree = *static_cast<ui::qt::QtTreeView*>(window.treeWidget());
  // Labels as long as a large project's.
  for (auto const& button : window.panel().controls().filterButtons) {
    button->setText("4980/7130 Warnings");
  }
  auto const resized = [this](int width, int height) {
    window.resize(width, height);
    for (int round = 0; round < 3; ++round) {
      settle();
    }
  };
  auto const inWindow = [this](QWidget const& widget) {
    QRect const area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    return window.rect().contains(area) && widget.isVisible();
  };
  auto const nothingCut = [&] {
    for (QPushButton const* const button : window.filterBar()->findChildren<QPushButton*>()) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      EXPECT_TRUE(inWindow(*button)) << button->text().toStdString();
    }
    EXPECT_GE(window.searchWidget()->width(), 150);
    EXPECT_TRUE(inWindow(*window.searchWidget()));
  };
  auto const countsShown = [&] {
    std::function<void(QModelIndex const&)> visit = [&](QModelIndex const& parent) {
      for (int row = 0; row < tree.model()->rowCount(parent); ++row) {
        QModelIndex const index = tree.model()->index(row, 0, parent);
        std::string const text = index.data().toString().toStdString();
        std::string const shown = tree.shownText(index).toStdString();
        std::size_t const count = text.rfind(" [");
        if (count != std::string::npos && text.back() == ']') {
          EXPECT_TRUE(shown.ends_with(text.substr(count))) << shown << " for " << text;
        }
        if (tree.isExpanded(index)) {
          visit(index);
        }
      }
    };
    visit({});
  };

  resized(800, 600);
  EXPECT_EQ(window.width(), 800);
  EXPECT_GE(tree.width(), 180);
  EXPECT_TRUE(window.filterBar()->isWrapped());
  nothingCut();
  tree.resize(190, tree.height());  // narrower than the longest node text
  countsShown();

  resized(1440, 860);
  EXPECT_EQ(tree.width(), 350);
  EXPECT_FALSE(window.filterBar()->isWrapped());
  nothingCut();

  // At 1024 pixels the person drags the tree 100 pixels wider; the wide window keeps that.
  resized(1024, 700);
  QWidget* const handle = window.splitter()->handle(1);
  QPoint const from = handle->rect().center();
  QPoint const to = from + QPoint(100, 0);
  auto const mouse = [&](QEvent::Type type, QPoint const& at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  };
  int const before = tree.width();
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  mouse(QEvent::MouseMove, to, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  settle();
  EXPECT_EQ(tree.width(), before + 100);
  nothingCut();
  resized(1440, 860);
  EXPECT_EQ(tree.width(), before + 100);
}

// The tree's menu marks a node's issues (or clashes) read or unread at once; Space switches the
// selected rows.
TEST_F(IssueLogWindowTest, TheTreeMenuMarksANodeReadOrUnreadAndSpaceSwitchesTheRows) {
  auto& tree = *static_cast<QTreeView*>(window.treeWidget());
  auto const choose = [this](std::string const& nodeText, std::string const& entry) {
    return treeMenu(nodeText, entry);
  };
  EXPECT_THAT(choose("Dead leg", "Mark as read"),
              ::testing::ElementsAre("Delete issues", "Mark as read", "Mark as unread (off)"));
  EXPECT_THAT(test::shownTree(tree),
              ::testing::HasSubstr(" DCW[Hygiene check[Dead leg]]] Collision detection"));

  EXPECT_THAT(choose("Small plant", "Mark as unread"), ::testing::Contains("Mark as unread"));
  EXPECT_THAT(test::shownTree(tree), ::testing::StartsWith("Small plant [4]"));
  EXPECT_EQ(unreadText(), "4 unread");
  EXPECT_THAT(choose("Ducts against pipes", "Mark as read"), ::testing::Contains("Mark as read"));
  EXPECT_EQ(window.panel().controls().filterButtons[IssueLogControls::kClashes]->getText(), "3 Clashes");

  // Selecting I4's rows marks it read; Space makes it unread again, and read once more.
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  settle();
  ASSERT_EQ(unreadText(), "3 unread");
  window.issueListWidget()->setFocus();
  key(window.issueListWidget(), Qt::Key_Space);
  EXPECT_EQ(unreadText(), "4 unread");
  EXPECT_EQ(window.panel().controls().issueList->getSelectedItemCount(), 2U);
  key(window.issueListWidget(), Qt::Key_Space);
  EXPECT_EQ(unreadText(), "3 unread");
}

// The menu bar a desktop program has, with its keys.
TEST_F(IssueLogWindowTest, TheMenuBarOffersFileEditViewAndHelpWithTheirKeys) {
  std::vector<std::string> entries;
  for (QAction const* const menu : window.menuBar()->actions()) {
    std::string line = menu->text().toStdString() + ":";
    for (QAction const* const action : menu->menu()->actions()) {
      if (!action->isSeparator()) {
        line += " " + action->text().toStdString();
        if (!action->shortcut().isEmpty()) {
          line += " (" + action->shortcut().toString().toStdString() + ")";
        }
      }
    }
    entries.push_back(line);
  }
  EXPECT_THAT(entries, ::testing::ElementsAre(
                           "&File: &Open\u2026 (Ctrl+O) Open &recent &Export\u2026 &Quit (Ctrl+Q)",
                           "&Edit: &Undo (Ctrl+Z) &Copy rows (Ctrl+C) &Find (Ctrl+F)",
                           "&View: &Errors &Warnings &Messages &Clashes E&xpand the tree C&ollapse the tree",
                           "&Help: &Keyboard shortcuts &About qor-issue-log"));
  EXPECT_THAT(IssueLogWindow::aboutText(),
              ::testing::StartsWith(std::string("qor-issue-log ") + QOR_VERSION));

  // View's filters are the buttons.
  QAction* const warnings = window.menuBar()->actions()[2]->menu()->actions()[1];
  ASSERT_TRUE(warnings->isChecked());
  warnings->trigger();
  settle();
  EXPECT_FALSE(window.panel().controls().filterButtons[IssueLogControls::kWarnings]->isChecked());
  EXPECT_FALSE(warnings->isChecked());

  // Ctrl+Q closes the window.
  key(&window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window.isVisible());
}

// Ctrl+O opens another project in the same window, remembered under File -> Open recent.
TEST_F(IssueLogWindowTest, AnotherProjectOpensInTheSameWindow) {
  std::filesystem::path const other = SmallProject::write("other-plant.json");
  window.quietDialogsSet(true);
  window.openerSet(
      [](std::filesystem::path const& path, IssueLogWindow& target) -> std::optional<std::string> {
        std::string json = test::contentOf(path);
        if (json.empty()) {
          return std::string("cannot read ") + path.string();
        }
        json.replace(json.find("\"Small plant\""), 13, "\"Other plant\"");
        target.load(parseProjectFile(json, path.string()));
        return std::nullopt;
      });
  QWidget const* const before = window.treeWidget();
  ASSERT_TRUE(window.openProject(other));
  settle();

  EXPECT_EQ(window.windowTitle().toStdString(), "Other plant \u2014 Issue log");
  EXPECT_NE(window.treeWidget(), before);
  EXPECT_THAT(test::shownTree(*static_cast<QTreeView*>(window.treeWidget())),
              ::testing::StartsWith("Other plant ["));
  EXPECT_EQ(IssueLogWindow::recentProjects().front(), std::filesystem::absolute(other).string());
  // The new panel works as the first did.
  key(window.treeWidget(), Qt::Key_F8);
  EXPECT_EQ(selectedNodeText(), "Preset calculated");

  // A project that cannot be opened leaves the one shown.
  EXPECT_FALSE(window.openProject(other.string() + ".missing"));
  EXPECT_EQ(window.windowTitle().toStdString(), "Other plant \u2014 Issue log");
  EXPECT_THAT(window.statusLabel()->text().toStdString(), ::testing::HasSubstr("cannot read"));
}

// Ctrl+Z takes back removals, read marks and clash marks, newest first; removed issues come back
// with their read states and are not news.
TEST_F(IssueLogWindowTest, UndoTakesBackRemovalsAndReadMarksSeveralStepsDeep) {
  std::string const title = window.windowTitle().toStdString();
  std::string const unreadBefore = unreadText();
  // What the program did while opening (the first new issue marked read) is nothing to undo.
  EXPECT_FALSE(window.panel().undo());
  window.runCheck();
  window.runCheck();
  window.searchWidget()->setFocus();  // the person has seen the arrivals
  settle();
  ASSERT_EQ(window.windowTitle().toStdString(), title);
  std::string const unreadWithArrivals = unreadText();
  ASSERT_NE(unreadWithArrivals, unreadBefore);
  std::size_t const stored = window.panel().store().size();

  // A read mark, then a group removal: the heating system with its arrivals.
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  settle();
  std::string const unreadAfterMark = unreadText();
  ASSERT_NE(unreadAfterMark, unreadWithArrivals);
  treeMenu("HS-01", "Delete issues");
  settle();
  std::size_t const removed = stored - window.panel().store().size();
  ASSERT_GT(removed, IssueLogPanel::kHandful);
  EXPECT_THAT(window.statusLabel()->text().toStdString(),
              ::testing::HasSubstr("Removed " + std::to_string(removed) + " issues (Undo: Ctrl+Z)"));
  EXPECT_TRUE(window.undoButton()->isVisible());

  key(window.treeWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.panel().store().size(), stored);
  EXPECT_EQ(unreadText(), unreadAfterMark);              // their read states came back with them
  EXPECT_EQ(window.windowTitle().toStdString(), title);  // not counted as new
  EXPECT_FALSE(window.undoButton()->isVisible());
  EXPECT_THAT(test::shownTree(*static_cast<QTreeView*>(window.treeWidget())),
              ::testing::StartsWith("Small plant ["));

  // The read mark before it, and then nothing more.
  key(window.treeWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(unreadText(), unreadWithArrivals);
  EXPECT_TRUE(window.panel().undoHistory().empty());

  // A clash mark from the tree's menu.
  treeMenu("Ducts against pipes", "Mark as read");
  ASSERT_EQ(window.panel().controls().filterButtons[IssueLogControls::kClashes]->getText(), "3 Clashes");
  key(window.treeWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.panel().controls().filterButtons[IssueLogControls::kClashes]->getText(), "1/3 Clashes");
}

// The box above the tree keeps the nodes whose text matches, with their ancestors (and what is
// below them); issues that arrive meanwhile are filtered too; Esc shows the whole tree again.
TEST_F(IssueLogWindowTest, TheTreeFilterKeepsMatchingNodesWithTheirAncestors) {
  auto& tree = *static_cast<QTreeView*>(window.treeWidget());
  window.treeFilterWidget()->setFocus();
  QTest::keyClicks(window.treeFilterWidget(), "dead");
  settle();
  EXPECT_EQ(test::shownTree(tree), "Small plant [2][DCW [1][Hygiene check [1][Dead leg [1]]]]");

  QTest::keyClicks(window.treeFilterWidget(), "x");
  settle();
  EXPECT_EQ(test::shownTree(tree), "");

  window.treeFilterWidget()->setText("crosses");
  settle();
  EXPECT_EQ(test::shownTree(tree),
            "Collision detection [1][Ducts against pipes [1][P-1 crosses W-1 [1] P-2 crosses W-2 V-1 crosses "
            "W-2]]");

  // A count is no text to match, and arrivals are filtered as they come.
  window.treeFilterWidget()->setText("velocity");
  settle();
  window.runCheck();
  settle();
  settle();
  EXPECT_THAT(test::shownTree(tree),
              ::testing::MatchesRegex("Small plant \\[[0-9]+\\]\\[HS-01 \\[[0-9]+\\]\\[Pipe sizing "
                                      "\\[[0-9]+\\]\\[Velocity too high \\[[0-9]+\\]\\]\\]\\]"));

  key(window.treeFilterWidget(), Qt::Key_Escape);
  EXPECT_EQ(window.treeFilterWidget()->text(), QString());
  EXPECT_NE(test::shownTree(tree).find("DCW"), std::string::npos);
}

TEST_F(IssueLogWindowTest, TheTitleCountsNewIssuesUntilThePanelGetsTheFocusAgain) {
  EXPECT_EQ(window.windowTitle().toStdString(), "Small plant \u2014 Issue log");
  window.runCheck();
  settle();
  EXPECT_EQ(window.windowTitle().toStdString(), "Small plant \u2014 Issue log (5 new)");
  EXPECT_THAT(window.statusLabel()->text().toStdString(), ::testing::StartsWith("Check run: 5 new issues"));
  window.searchWidget()->setFocus();
  settle();
  EXPECT_EQ(window.windowTitle().toStdString(), "Small plant \u2014 Issue log");
  // On a team's server two people's windows on the project differ.
  window.personSet("alice");
  EXPECT_EQ(window.windowTitle().toStdString(), "Small plant \u2014 alice \u2014 Issue log");
}

TEST_F(IssueLogWindowTest, TheEventLoopRunsTheIdleStepByItself) {
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  // No window.idle() here: the loop waits for events at least once before the timer ends it.
  QEventLoop loop;
  // The 50 ms only end the wait. The loop itself has to run the idle step, which is what brings
  // the two selected objects into the status line.
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_THAT(window.statusLabel()->text().toStdString(),
              ::testing::HasSubstr("Selected: Pipe W-1, Pipe W-2"));
}

TEST_F(IssueLogWindowTest, ASearchThatLeavesNoRowSaysSoWhereTheRowsWereAndCountsInTheStatusLine) {
  key(window.treeWidget(), Qt::Key_F, Qt::ControlModifier);
  // Typed in two parts: "2.1" leaves 1 of 2 rows, then "zz" makes the text "2.1zz", which matches
  // 0 of 2. The empty text is set only in the second case and must go again when Escape clears the
  // search.
  QTest::keyClicks(window.searchWidget(), "2.1");
  settle();
  EXPECT_THAT(window.statusLabel()->text().toStdString(), ::testing::HasSubstr("  |  1 of 2 rows  |  "));
  EXPECT_EQ(window.issueListNative()->emptyText(), QString());

  QTest::keyClicks(window.searchWidget(), "zz");
  settle();
  EXPECT_EQ(window.panel().controls().issueList->getItemCount(), 0U);
  EXPECT_EQ(window.issueListNative()->emptyText(), QString("No rows match \"2.1zz\""));
  EXPECT_THAT(window.statusLabel()->text().toStdString(), ::testing::HasSubstr("  |  0 of 2 rows  |  "));

  key(window.searchWidget(), Qt::Key_Escape);
  EXPECT_EQ(window.issueListNative()->emptyText(), QString());
  EXPECT_THAT(window.statusLabel()->text().toStdString(), ::testing::Not(::testing::HasSubstr(" rows")));
}

// The icon and read-state columns show no header text; their headers explain them as tooltips.
TEST_F(IssueLogWindowTest, TheIconAndReadColumnsExplainThemselvesInTheirHeaders) {
  QAbstractItemModel const* const model = window.issueListNative()->model();
  EXPECT_THAT(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
              ::testing::StartsWith("Type: "));
  EXPECT_THAT(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
              ::testing::StartsWith("Read: a dot marks an unread row"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Object"));
}

TEST_F(IssueLogWindowTest, EveryColumnIsInViewInTheDefaultWindow) {
  auto* const list = static_cast<QTableView*>(window.issueListWidget());
  int const last = list->model()->columnCount() - 1;
  ASSERT_EQ(list->model()->headerData(last, Qt::Horizontal).toString(), QString("Time"));
  // With the list unscrolled, left edge plus width is the last column's right edge; if that fits
  // the viewport, so do the columns before it.
  EXPECT_LE(list->columnViewportPosition(last) + list->columnWidth(last), list->viewport()->width());
  EXPECT_GT(list->columnWidth(3), 200);  // the description takes the room that is left
}

// "      2.1 m/s" (unread at the rebuild: five spaces) and "       1.9 m/s" (read: seven) start at
// the same pixel, as they do in bold and normal rows.
TEST_F(IssueLogWindowTest, DescriptionsLineUpWhateverTheirIndent) {
  ASSERT_EQ(window.panel().controls().issueList->getItemCount(), 2U);
  // Guards the test itself: with equal indents the pixel comparison below would prove nothing.
  ASSERT_NE(window.panel().controls().issueList->itemTextGet({0, 3}).substr(0, 6),
            window.panel().controls().issueList->itemTextGet({1, 3}).substr(0, 6));
  auto* const list = static_cast<QTableView*>(window.issueListWidget());
  QImage const image = list->viewport()->grab().toImage();
  // Finds the first pixel column of the cell that holds ink. It scans from the left over a band
  // nine pixels high around the middle of the row and compares with a pixel from the cell's own
  // corner, so the row's background colour does not matter; -1 means no ink.
  auto const textStart = [&](std::size_t row) {
    std::optional<ui::Rect> const cell = window.issueListNative()->cellRectangle(row, 3);
    int const y = cell->y + cell->height / 2;
    QRgb const background = image.pixel(cell->x + 1, cell->y + 1);
    for (int x = cell->x + 1; x < cell->x + cell->width; ++x) {
      for (int dy = -4; dy <= 4; ++dy) {
        if (image.pixel(x, y + dy) != background) {
          return x;
        }
      }
    }
    return -1;
  };
  int const first = textStart(0);
  // Rules out -1, which the comparison below would accept if both cells came out blank.
  EXPECT_GT(first, window.issueListNative()->cellRectangle(0, 3)->x);
  // Within a glyph's side bearing ("2" and "1"); two spaces are about seven pixels.
  EXPECT_NEAR(first, textStart(1), 2);
}

TEST(IssueLogWindowArrivalsTest, IssuesArriveOnTheTimerAndAreCountedInTheTitle) {
  IssueLogWindow window(parseProjectFile(SmallProject::json(), "small.json"), 200.0);
  // Waits for the timer, however slow the machine; nothing is measured.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.panel().store().size() >= 7; }, 60000));
  EXPECT_THAT(window.windowTitle().toStdString(), ::testing::EndsWith(" new)"));
}

// What a person sees while a project opens: a busy cursor and the count of the issues taken in,
// until the window goes.
TEST(OpenProgressWindowTest, CountsTheIssuesTakenInUnderABusyCursor) {
  {
    OpenProgressWindow progress("plant.json");
    EXPECT_TRUE(progress.isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    auto const* const bar = progress.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0);  // busy until there is a count
    progress.reading();
    // A count beyond what an int holds fits the bar.
    progress.taking(3000000000U, 3000000000U);
    EXPECT_EQ(bar->text().toStdString(), "3000000000 of 3000000000 issues");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->maximum(), 0);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qor::issuelog

namespace qor::issuelog {
namespace {

// File → Import BCF… hands the chosen archive to the host, and nothing when none was chosen.
TEST_F(IssueLogWindowTest, ImportBcfIsAnEntryOfTheFileMenuThatHandsOverTheChosenArchive) {
  EXPECT_EQ(window.bcfImportAction(), nullptr);
  std::string chosen = "/projects/clashes.bcfzip";
  std::vector<std::string> imported;
  window.bcfImportSet([&imported](std::string const& archive) { imported.push_back(archive); },
                      [&chosen](QWidget*) { return chosen; });
  ASSERT_NE(window.bcfImportAction(), nullptr);
  // In the File menu, above its separator and Quit.
  QList<QAction*> const menus = window.menuBar()->actions();
  ASSERT_FALSE(menus.empty());
  EXPECT_EQ(menus.front()->text().toStdString(), "&File");
  QList<QAction*> const entries = menus.front()->menu()->actions();
  auto const at = entries.indexOf(window.bcfImportAction());
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 2, entries.size());
  EXPECT_TRUE(entries[at + 1]->isSeparator());
  EXPECT_EQ(entries[at + 2]->text().toStdString(), "&Quit");
  EXPECT_EQ(window.bcfImportAction()->text().toStdString(), "Import BCF\u2026");
  window.bcfImportAction()->trigger();
  chosen.clear();
  window.bcfImportAction()->trigger();
  EXPECT_THAT(imported, ::testing::ElementsAre("/projects/clashes.bcfzip"));
}

}  // namespace
}  // namespace qor::issuelog

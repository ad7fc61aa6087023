// What the window's tree and list paint (their models' display and font roles, the labels),
// after arrivals, read marks, removals and searches: the state a person sees, not only what the
// module answers.

#include "ProjectFile/ProjectFileLoader.h"
#include "SmallProject.h"
#include "Window/IssueLogWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string painted(QModelIndex const& index) {
  std::string const text = index.data(Qt::DisplayRole).toString().toStdString();
  QVariant const font = index.data(Qt::FontRole);
  return font.isValid() && font.value<QFont>().bold() ? "*" + text + "*" : text;
}

// The tree as its model paints it, one line per item, indented by depth; "*bold*" for unread.
void treeLines(QAbstractItemModel const& model, QModelIndex const& parent, std::string const& indent,
               std::vector<std::string>& out) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    QModelIndex const index = model.index(row, 0, parent);
    out.push_back(indent + painted(index));
    treeLines(model, index, indent + "  ", out);
  }
}

class IssueLogWindowPaintedStateTest : public ::testing::Test {
 protected:
  IssueLogWindowPaintedStateTest() : window(parseProjectFile(SmallProject::json(), "small.json")) {
    window.show();
    QApplication::setActiveWindow(&window);
    m_active = QTest::qWaitForWindowActive(&window);
    settle();
  }
  void SetUp() override { ASSERT_TRUE(m_active); }

  void settle() {
    QApplication::processEvents();
    window.idle();
    QApplication::processEvents();
  }

  [[nodiscard]] std::vector<std::string> tree() const {
    std::vector<std::string> out;
    QAbstractItemModel const& model = *qobject_cast<QAbstractItemView*>(window.treeWidget())->model();
    treeLines(model, {}, "", out);
    return out;
  }
  // The list's rows as painted: the object and description columns, "*bold*" for unread rows.
  [[nodiscard]] std::vector<std::string> list() const {
    std::vector<std::string> out;
    QAbstractItemModel const& model = *qobject_cast<QAbstractItemView*>(window.issueListWidget())->model();
    int objectColumn = -1;
    for (int column = 0; column < model.columnCount(); ++column) {
      if (model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == "Object") {
        objectColumn = column;
      }
    }
    for (int row = 0; row < model.rowCount(); ++row) {
      QModelIndex const object = model.index(row, objectColumn);
      // The description column indents by the message's depth; the text is what counts here.
      std::string const description =
          model.index(row, objectColumn + 1).data().toString().trimmed().toStdString();
      std::string line = painted(object) + " | " + description;
      out.push_back(line);
    }
    return out;
  }
  [[nodiscard]] std::string unread() const { return window.unreadCountLabel()->text().toStdString(); }
  std::shared_ptr<log::issue::IssueInstance> issue(char const* guid) const {
    for (auto const& instance : window.panel().store().issuesGet()) {
      if (instance->guid == SmallProject::guid(guid)) {
        return instance;
      }
    }
    return nullptr;
  }

  IssueLogWindow window;

 private:
  bool m_active = false;
};

TEST_F(IssueLogWindowPaintedStateTest, TheTreeAndListPaintTheCountsAndReadStatesAfterEachChange) {
  // I1 was selected at the start and so read: I3 and I4 are left unread.
  EXPECT_THAT(tree(), ElementsAre("*Small plant [2]*", "  *HS-01 [1]*", "    *Pipe sizing [1]*",
                                  "      Velocity too high", "      *Preset calculated [1]*", "  *DCW [1]*",
                                  "    *Hygiene check [1]*", "      *Dead leg [1]*",
                                  "*Collision detection [1]*", "  *Ducts against pipes [1]*",
                                  "    *P-1 crosses W-1 [1]*", "    P-2 crosses W-2", "    V-1 crosses W-2"));
  EXPECT_EQ(unread(), "2 unread");

  // A read mark elsewhere: its node and every parent are painted without it.
  window.panel().store().readStateSet({issue(SmallProject::kIssue4)}, true);
  settle();
  EXPECT_THAT(tree(), ElementsAre("*Small plant [1]*", "  *HS-01 [1]*", "    *Pipe sizing [1]*",
                                  "      Velocity too high", "      *Preset calculated [1]*", "  DCW",
                                  "    Hygiene check", "      Dead leg", "*Collision detection [1]*",
                                  "  *Ducts against pipes [1]*", "    *P-1 crosses W-1 [1]*",
                                  "    P-2 crosses W-2", "    V-1 crosses W-2"));
  EXPECT_EQ(unread(), "1 unread");

  // Marked unread again in the list that shows it: the row is painted bold.
  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue2)));
  settle();
  window.panel().store().readStateSet({issue(SmallProject::kIssue1)}, false);
  settle();
  EXPECT_THAT(list(), ElementsAre("*Pipe P-1* | 2.1 m/s in P-1", "Pipe P-2 | 1.9 m/s in P-2"));
  EXPECT_EQ(unread(), "2 unread");

  // A removal: the node goes, the counts of its parents with it.
  window.panel().store().removeFromCategory(*issue(SmallProject::kIssue3)->category);
  settle();
  EXPECT_THAT(tree(),
              ElementsAre("*Small plant [1]*", "  *HS-01 [1]*", "    *Pipe sizing [1]*",
                          "      *Velocity too high [1]*", "  DCW", "    Hygiene check", "      Dead leg",
                          "*Collision detection [1]*", "  *Ducts against pipes [1]*",
                          "    *P-1 crosses W-1 [1]*", "    P-2 crosses W-2", "    V-1 crosses W-2"));
  EXPECT_EQ(unread(), "1 unread");
}

TEST_F(IssueLogWindowPaintedStateTest, ArrivalsAreCountedInTheTreeAndSearchesLeaveTheirRowsInTheList) {
  window.runCheck();
  settle();
  std::vector<std::string> const after = tree();
  ASSERT_FALSE(after.empty());
  // The new issues are unread: the root counts them with the two there were.
  EXPECT_EQ(after.front(), "*Small plant [" + std::to_string(2 + IssueLogWindow::kIssuesPerCheck) + "]*");
  EXPECT_EQ(unread(), std::to_string(2 + IssueLogWindow::kIssuesPerCheck) + " unread");

  ASSERT_TRUE(window.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
  settle();
  EXPECT_THAT(list(),
              ElementsAre("Pipe W-1 | 4 m dead leg behind W-1", "Pipe W-2 | 4 m dead leg behind W-1"));
  window.panel().search("W-2");
  settle();
  EXPECT_THAT(list(), ElementsAre("Pipe W-2 | 4 m dead leg behind W-1"));
  window.panel().search("nothing like it");
  settle();
  EXPECT_THAT(list(), IsEmpty());
  window.panel().search("");
  settle();
  EXPECT_EQ(list().size(), 2U);
}

// Texts of the file reach the status line as they are: an object named like markup is shown
// with its angle brackets, not taken for rich text.
TEST(IssueLogWindowStatusLineTest, MarkupInAnObjectsNameIsShownAsText) {
  std::string json = SmallProject::json();
  std::string const name = "\"name\": \"Pipe P-1\"";
  json.replace(json.find(name), name.size(), "\"name\": \"<b>P-1</b><img src=x>\"");
  IssueLogWindow window(parseProjectFile(json, "small.json"));
  window.show();
  QApplication::processEvents();
  window.idle();
  QLabel const& status = *window.statusLabel();
  ASSERT_THAT(status.text().toStdString(), ::testing::HasSubstr("Selected: <b>P-1</b><img src=x>"));
  // Qt takes a text for rich text when it looks like markup, unless told it is plain.
  EXPECT_TRUE(status.textFormat() == Qt::PlainText ||
              (status.textFormat() == Qt::AutoText && !Qt::mightBeRichText(status.text())));
}

}  // namespace
}  // namespace qor::issuelog

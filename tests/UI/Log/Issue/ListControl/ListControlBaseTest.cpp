/*
 * Tests the issue list as seen from outside: what it paints, which rows it selects, and what it
 * tells the owner, the host and the extra info box. Tests load rows with fill(), act through the
 * headless control or the list itself, call idle() to finish a selection change, and compare the
 * recorded calls as text. The fake owner really changes the read flags, so later steps of a test
 * see the result of earlier ones. Logs are cleared or taken between steps where only the next
 * step's calls matter.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"

#include "Log/Issue/ListControl/IssueListFixture.h"
#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Core/Node/NodeInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qor::log::issue::ui {
namespace {

using test::objectOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using UnreadItemToSelect = ListControlInterface::UnreadItemToSelect;

// The model number returns in the host log: object 6 of this model is written as "6@9".
auto const kCategory = test::categoryOf(Category::Type::Error, 1, 2, 3, 4, /*model*/ 9);

class ListControlBaseTest : public ::testing::Test {
 protected:
  static std::shared_ptr<IssueInstance> issue(std::uint32_t object, std::string const& text,
                                              bool read = false) {
    return test::issueOf(kCategory, {object}, read, text);
  }

  test::CapturingAssertSink sink;
  test::IssueListFixture f;
};

TEST_F(ListControlBaseTest, TextsAreComputedAtTheCacheRebuildOnlyNeverWhenPaintingOrSearching) {
  // Three issues on two objects: both issues of object 5 share a row, hence two report items and 2
  // * 9 = 18 value calls.
  std::vector<std::shared_ptr<IssueInstance>> issues = {issue(5, "a"), issue(6, "b"), issue(5, "c")};
  f.list->setIssuesToDisplay(issues);
  EXPECT_EQ(f.owner.attributes.valueCalls, 0);
  EXPECT_EQ(f.list->reportItemsCreated, 0);

  f.list->vRebuildCache();
  EXPECT_EQ(f.owner.attributes.valueCalls, 2 * 9);  // two rows, nine columns
  EXPECT_EQ(f.list->reportItemsCreated, 2);

  // The test loads its rows without fill(), so it has to give the control its counts before
  // painting.
  f.listControl.control->setItemAndColumnCounts(f.list->iItemCountGet(), f.list->iColumnCountGet());
  (void)f.shownRows();
  (void)f.shownRows();
  f.list->vSetSearchFilter("A");
  f.list->vSetSearchFilter("");
  EXPECT_EQ(f.owner.attributes.valueCalls, 2 * 9);
}

TEST_F(ListControlBaseTest, PaintsHeadersCachedTextsAndUnreadRowsBold) {
  f.fill({issue(5, "a", /*read*/ true), issue(6, "b")});

  // Row a is read and has no "*"; its text is indented by seven blanks, the unread row's by five.
  EXPECT_THAT(f.shownRows(), ElementsAre("    o5|       a", " *  o6|     b"));
  std::string const painted = f.listControl.native->render();
  // Nine columns, the first two with an empty name.
  EXPECT_EQ(painted.substr(0, painted.find('\n')), "     |  | A1 | A2 | A4 | A5 | A6 | A7 | A8");
  EXPECT_EQ(f.listControl.native->columnWidth(1), 18);
  EXPECT_EQ(f.list->readStateColumnIndexAndSizeGet(), std::make_pair(std::size_t{1}, std::size_t{18}));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlBaseTest, ASelectionChangeIsFinishedAtIdleAndMarksTheSelectedRowsRead) {
  f.fill({issue(5, "a"), issue(6, "b")});
  f.owner.host.log->clear();

  ASSERT_TRUE(f.listControl.native->click(1));
  EXPECT_EQ(f.aboutToChangeCalls, 1);
  EXPECT_THAT(f.owner.host.log->calls(), IsEmpty());  // nothing before idle

  f.idle();
  // The host's old selection is cleared before the new objects are selected, and the markers come
  // last.
  EXPECT_THAT(f.owner.host.log->take(),
              ElementsAre("objectsSelectionClear()", "objectsSelect(6@9)", "positionMarkersSet(6@9)"));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(b:read)"));
  EXPECT_THAT(f.extraInfoLines(), ElementsAre("b"));
  // No longer bold; the description keeps the indent of the last rebuild.
  EXPECT_THAT(f.shownRows(), ElementsAre(" *  o5|     a", ">   o6|     b"));
}

TEST_F(ListControlBaseTest, SeveralSelectionEventsBeforeIdleMakeOneChange) {
  f.fill({issue(5, "a"), issue(6, "b"), issue(7, "c")});
  f.owner.host.log->clear();

  f.listControl.native->click(0);
  // The shift-click extends the selection from row 0 to row 2; its events fall into the change
  // that the first click opened.
  f.listControl.native->shiftClick(2);
  f.idle();
  EXPECT_EQ(f.aboutToChangeCalls, 1);
  EXPECT_THAT(f.owner.host.log->take(), ElementsAre("objectsSelectionClear()", "objectsSelect(5@9,6@9,7@9)",
                                                    "positionMarkersSet(5@9,6@9,7@9)"));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(a,b,c:read)"));
}

TEST_F(ListControlBaseTest, SelectingByObjectsWithoutListBoxUpdateKeepsTheBoxButStillMarksRead) {
  f.fill({issue(5, "a"), issue(6, "b")});
  f.listControl.native->click(0);
  f.idle();
  f.owner.log.clear();

  f.list->selectItemsFromObjectIdentifiersWithoutUpdatingListBox({objectOf(6)});
  f.idle();
  // The box still shows the issue of the earlier row although row 1 is selected now.
  EXPECT_THAT(f.extraInfoLines(), ElementsAre("a"));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(b:read)"));
  EXPECT_EQ(f.listControl.native->getSelectedItems(), std::vector<std::size_t>{1});

  // The flag covered only that call: the next change refreshes the box again.
  f.listControl.native->click(0);
  f.idle();
  EXPECT_THAT(f.extraInfoLines(), ElementsAre("a"));
  // The box already showed a before the last click, so it takes this one, which brings b, to prove
  // the refresh.
  f.listControl.native->click(1);
  f.idle();
  EXPECT_THAT(f.extraInfoLines(), ElementsAre("b"));
}

TEST_F(ListControlBaseTest, SelectingByObjectsSelectsTheRowsThatExistAndShowsTheFirst) {
  f.fill({issue(5, "a"), issue(6, "b")});
  f.listControl.native->clearCalls();

  // Object 7 has no row and is skipped. The rest keep the order of the request: object 6 is row 1,
  // object 5 is row 0, and the first of them is scrolled into view.
  f.list->selectItemFromObjectIdentifiers({objectOf(7), objectOf(6), objectOf(5)});
  EXPECT_THAT(f.listControl.native->takeCalls(),
              ElementsAre("selectItems(1,0)", "ensureThatItemIsVisible(1)"));

  // With no match the control gets no call, so the present selection stays.
  f.list->selectItemFromObjectIdentifiers({objectOf(7)});
  EXPECT_THAT(f.listControl.native->calls(), IsEmpty());
}

TEST_F(ListControlBaseTest, NextAndPreviousUnreadSelectRowsWithoutMarkingThemRead) {
  auto const twice = issue(6, "b1");
  // The rows are 0: a (read), 1: b1 and b2, 2: c (read), 3: d. A step returns the unread count of
  // the row it selects, not the row's index.
  f.fill({issue(5, "a", true), twice, issue(6, "b2"), issue(7, "c", true), issue(8, "d")});
  f.owner.host.log->clear();

  EXPECT_EQ(f.list->iNextPreviousUnreadItemSelect(UnreadItemToSelect::Next), 2U);  // row 1, two unread
  f.idle();
  EXPECT_THAT(f.owner.log.calls(), IsEmpty());
  // Unlike after a click, no positionMarkersSet follows.
  EXPECT_THAT(f.owner.host.log->take(), ElementsAre("objectsSelectionClear()", "objectsSelect(6@9)"));
  EXPECT_EQ(f.listControl.native->lastEnsuredVisible(), 1U);
  EXPECT_FALSE(twice->read);

  EXPECT_EQ(f.list->iNextPreviousUnreadItemSelect(UnreadItemToSelect::Next), 1U);  // row 3
  // Row 3 is the last unread row, and the step does not wrap round to row 1.
  EXPECT_EQ(f.list->iNextPreviousUnreadItemSelect(UnreadItemToSelect::Next), std::nullopt);
  // Going back finds row 1 with both issues still unread, since stepping marks nothing.
  EXPECT_EQ(f.list->iNextPreviousUnreadItemSelect(UnreadItemToSelect::Previous), 2U);
  f.idle();
  EXPECT_THAT(f.owner.log.calls(), IsEmpty());

  // A selection by the user marks read again.
  f.listControl.native->click(3);
  f.idle();
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(d:read)"));
}

TEST_F(ListControlBaseTest, WithoutSelectionMarkPreviousStartsAtTheLastRow) {
  f.fill({issue(5, "a"), issue(6, "b", true), issue(7, "c")});
  // With no mark the last row itself is a candidate: row 2 holds one unread issue, so the result
  // is 1 and row 2 is selected.
  EXPECT_EQ(f.list->iNextPreviousUnreadItemSelect(UnreadItemToSelect::Previous), 1U);
  EXPECT_EQ(f.listControl.native->getSelectedItems(), std::vector<std::size_t>{2});

  test::IssueListFixture empty;
  EXPECT_EQ(empty.list->iNextPreviousUnreadItemSelect(UnreadItemToSelect::Next), std::nullopt);
  // A value outside the enum is reported and gives no result; the empty list above gives no result
  // either, but no report.
  EXPECT_EQ(f.list->iNextPreviousUnreadItemSelect(static_cast<UnreadItemToSelect>(7)), std::nullopt);
  EXPECT_THAT(sink.messages(), ElementsAre("Unknown value."));
}

TEST_F(ListControlBaseTest, AClickInTheReadStateColumnTogglesTheSelectedRowsAsAWhole) {
  auto const a = issue(5, "a", true);
  f.fill({a, issue(6, "b", true)});
  f.listControl.native->click(0);
  f.listControl.native->ctrlClick(1);
  f.idle();
  f.owner.log.clear();

  // Both selected issues are read, so the click turns both unread. If at least one is unread, as
  // in the next step, the click turns them all read.
  ASSERT_TRUE(f.listControl.native->click(1, /*column*/ 1));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(a,b:unread)"));
  EXPECT_EQ(f.listControl.native->getSelectedItemCount(), 2U);  // handled: the selection stays
  EXPECT_FALSE(f.selectionPending);

  a->read = true;  // one of them read again: the toggle marks all read
  ASSERT_TRUE(f.listControl.native->click(0, 1));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(a,b:read)"));

  // Another column, or the flag set, is not handled: the answer is false and no issue changes.
  EXPECT_FALSE(f.list->boOnEditOnSelectEvent(qor::ui::ItemInfo{0, 2}, false));
  EXPECT_FALSE(f.list->boOnEditOnSelectEvent(qor::ui::ItemInfo{0, 1}, true));
  EXPECT_THAT(f.owner.log.calls(), IsEmpty());
}

TEST_F(ListControlBaseTest, WithNothingSelectedTheBoxListsTheIssuesOfEveryRowShown) {
  f.fill({issue(5, "x"), issue(6, "y"), issue(7, "x")});
  f.list->vUpdateExtraInfoListBoxAccordingToCurrentSelection();
  // Equal texts share one line with the number of objects: the rows of objects 5 and 7 both say x.
  EXPECT_THAT(f.extraInfoLines(), ElementsAre("x (2 objects)", "y"));

  // The search also matches the object column, where object 6 reads "o6", and it refreshes the box
  // without a further call.
  f.list->vSetSearchFilter("o6");
  EXPECT_THAT(f.extraInfoLines(), ElementsAre("y"));
}

TEST_F(ListControlBaseTest, SearchSetsTheToolkitRowCountToTheMatches) {
  f.fill({issue(5, "Pipe too long"), issue(6, "Duct too short"), issue(7, "pipe open")});
  f.listControl.native->clearCalls();

  f.list->vSetSearchFilter("nothing");
  EXPECT_THAT(f.listControl.native->calls(), Contains("setItemCount(0)"));
  EXPECT_THAT(f.shownRows(), IsEmpty());

  // The match ignores case, so "Pipe" and "pipe" are both found.
  f.list->vSetSearchFilter("PIPE");
  EXPECT_THAT(f.shownRows(), ElementsAre(" *  o5|     Pipe too long", " *  o7|     pipe open"));

  // Row 1 is now the second match, object 7, and not object 6 as in the full list.
  f.listControl.native->click(1);
  f.idle();
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(pipe open:read)"));

  f.list->vSetSearchFilter("");
  EXPECT_EQ(f.listControl.native->getItemCount(), 3U);
}

TEST_F(ListControlBaseTest, ASelectedRowTheContentDoesNotHoldIsReportedAndSkipped) {
  f.fill({issue(5, "a"), issue(6, "b")});
  // Rows 2 and 3 now exist for the control but not in the content, so the click on row 3 selects
  // an index that the list cannot resolve.
  f.listControl.control->setItemAndColumnCounts(4, 9);  // the toolkit runs ahead of the content
  f.owner.host.log->clear();

  f.listControl.native->click(0);
  f.listControl.native->ctrlClick(3);
  f.idle();
  // The first report is the panel's related-rows query for row 3.
  EXPECT_THAT(sink.messages(), ElementsAre("Item index out of range.", "Index out of range."));
  EXPECT_EQ(sink.reports().back().source, "UI/Log/Issue/ListControl/ListControlBase");
  // Row 0 is still handled in full; one bad index does not stop the change.
  EXPECT_THAT(f.owner.host.log->take(),
              ElementsAre("objectsSelectionClear()", "objectsSelect(5@9)", "positionMarkersSet(5@9)"));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(a:read)"));
}

TEST_F(ListControlBaseTest, PositionMarkersFollowTheSelectionAlsoWhenItIsEmpty) {
  f.fill({issue(5, "a")});
  f.owner.host.log->clear();
  f.list->vUpdatePositionMarkers();
  // An empty selection is sent too, as a call with no objects.
  EXPECT_THAT(f.owner.host.log->take(), ElementsAre("positionMarkersSet()"));
}

TEST_F(ListControlBaseTest, ResetEmptiesTheContentAndTheToolkitRows) {
  f.fill({issue(5, "a"), issue(6, "b")});
  f.listControl.native->clearCalls();
  f.list->vReset();
  EXPECT_THAT(f.listControl.native->takeCalls(), ElementsAre("setItemCount(0)", "invalidate(false,false)"));
  EXPECT_EQ(f.list->iItemCountGet(), 0U);

  f.fill({issue(7, "c")});
  // Once the control is destroyed, a reset must still empty the content but no longer call the
  // control.
  f.listControl.native->destroy();
  f.listControl.native->clearCalls();
  f.list->vReset();
  EXPECT_THAT(f.listControl.native->calls(), IsEmpty());
  EXPECT_EQ(f.list->iItemCountGet(), 0U);
}

TEST_F(ListControlBaseTest, FillingFromANodeIsLeftToCustomListControls) {
  struct AnyNode final : node::NodeInterface {};
  f.list->vContentUpdateFromNode(AnyNode{});
  ASSERT_THAT(sink.messages(), ElementsAre("Function not implemented"));
  // The report names the interface, where the default body sits; a list control that fills from
  // nodes has to override it.
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/ListControlInterface");
  EXPECT_EQ(sink.reports().front().function,
            "qor::log::issue::ui::ListControlInterface::vContentUpdateFromNode");
}

TEST_F(ListControlBaseTest, BaseDefaultsAnswerNeutrally) {
  f.fill({issue(5, "a")});
  // Starting from a text that is not empty shows that the call overwrites it and does not just
  // leave it alone.
  std::string text = "old";
  f.list->vOnColumnTextGet(3, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(f.list->getTextFromId(2), "");
  EXPECT_EQ(f.list->getListControl(), f.listControl.control);
  EXPECT_EQ(f.list->pExtraInfoListBox(), &f.extraInfo);
  // Columns 0 and 1 keep their names out of the header, which is why the painted header starts
  // with two blank cells.
  EXPECT_FALSE(f.list->isColumnNameToBeDisplayedInHeader(0));
  EXPECT_FALSE(f.list->isColumnNameToBeDisplayedInHeader(1));
  EXPECT_TRUE(f.list->isColumnNameToBeDisplayedInHeader(2));
  std::vector<std::string> objects;
  f.list->forEachItem([&objects](ListControlItemInterface const& row) {
    objects.push_back(std::to_string(row.objectIdentifier().objectGuid.data1));
  });
  EXPECT_THAT(objects, ElementsAre("5"));
  // Loading the rows and reading them back asks for no repaint of the tree.
  EXPECT_THAT(f.owner.log.calls(), Not(Contains("vTreeControlInvalidate()")));
}

}  // namespace
}  // namespace qor::log::issue::ui

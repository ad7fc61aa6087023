/*
 * Checks how the list's content stores rows by object, finds them by index, filters them by a
 * search, relates them to each other and moves them. Two kinds of index matter throughout: storage
 * indices, which forEachItem() hands out, and display indices, which count just the rows shown and
 * differ from the former under a search or behind empty slots. The tests fill the content, query
 * it and compare the answers, and the assert sink shows whether a call was reported as misuse.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using test::issueOf;
using test::objectOf;
using test::rowOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using StartFrom = ListControlContentInterface::UnreadItemIndexStartFromState;

auto const kCategory = test::categoryOf(Category::Type::Error, 1, 2, 3, 4, /*model*/ 9);

// GoogleTest makes a new fixture for each test, so rows and captured messages start empty.
class ListControlContentTest : public ::testing::Test {
 protected:
  // Adds a row for `object` with a new issue of that text and rebuilds every row's caches.
  void add(std::uint32_t object, std::string const& text, bool read = false,
           std::initializer_list<std::uint32_t> related = {}) {
    content.vItemAdd(rowOf(issueOf(kCategory, {object}, read, text), object, related));
    // Adding can merge the new row into an older one, so the caches of all rows are made again.
    // The reset comes first because a rebuild appends its search texts to those already there.
    // Without caches a row would match no search.
    content.forEachItem([](ListControlItemInterface& row, std::size_t /*index*/) {
      row.resetCache();
      test::rebuildWithNameAndText(row);
    });
  }

  // "5[a,b] 6[c]": each stored row's object and instance texts, in storage order.
  std::string rows() {
    std::string text;
    content.forEachItem([&text](ListControlItemInterface& row, std::size_t index) {
      text += (index == 0 ? "" : " ") + std::to_string(row.objectIdentifier().objectGuid.data1) + "[" +
              test::instanceTexts(row) + "]";
    });
    return text;
  }

  ListControlContent content{std::make_unique<SearchFilter>()};
  test::CapturingAssertSink sink;
};

TEST_F(ListControlContentTest, RowsMergeByObjectInTheOrderObjectsFirstAppear) {
  add(5, "a");
  add(6, "b");
  add(5, "c");
  add(0, "x");
  add(0, "y");  // rows without object share one row too

  // Five adds leave three rows: "c" joins "a" at index 0 and "y" joins "x" at index 2.
  EXPECT_EQ(rows(), "5[a,c] 6[b] 0[x,y]");
  EXPECT_EQ(content.iItemCountGet(), 3U);
  EXPECT_EQ(content.getItemIndexFromObjectIdentifier(objectOf(0)), 2U);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlContentTest, ResetDropsEveryRowAndIndicesStartAgainFromZero) {
  add(5, "a");
  add(6, "b");
  content.vReset();
  EXPECT_EQ(content.iItemCountGet(), 0U);
  EXPECT_FALSE(content.getItemIndexFromObjectIdentifier(objectOf(5)).has_value());

  // Object 6 stood at index 1 before the reset, so finding it at 0 shows that no old index
  // survived.
  add(6, "c");
  EXPECT_EQ(rows(), "6[c]");
  EXPECT_EQ(content.getItemIndexFromObjectIdentifier(objectOf(6)), 0U);
}

// One lookup: forward picks the next or the previous unread row, and an empty expected means that
// none is found.
struct UnreadCase {
  bool forward;
  std::size_t start;
  StartFrom state;
  std::optional<std::size_t> expected;
};

TEST_F(ListControlContentTest, NextAndPreviousUnreadDoNotWrapAround) {
  for (std::uint32_t index = 0; index < 5; ++index) {
    add(index + 10, "row", /*read*/ index != 2);
  }
  // Only row 2 is unread. Forward from 3 passes rows 3 and 4 and stops at the end instead of going
  // round to 2. Start 7 lies past the five rows and finds nothing in either direction, not even
  // backwards, and is not reported.
  UnreadCase const cases[] = {
      {true, 0, StartFrom::IncludeStartIndex, 2},   {true, 2, StartFrom::IncludeStartIndex, 2},
      {true, 2, StartFrom::ExcludeStartIndex, {}},  {true, 3, StartFrom::IncludeStartIndex, {}},
      {true, 4, StartFrom::ExcludeStartIndex, {}},  {false, 4, StartFrom::ExcludeStartIndex, 2},
      {false, 2, StartFrom::IncludeStartIndex, 2},  {false, 2, StartFrom::ExcludeStartIndex, {}},
      {false, 0, StartFrom::ExcludeStartIndex, {}}, {false, 1, StartFrom::IncludeStartIndex, {}},
      {true, 7, StartFrom::IncludeStartIndex, {}},  {false, 7, StartFrom::ExcludeStartIndex, {}},
  };
  for (auto const& [forward, start, state, expected] : cases) {
    auto const found = forward ? content.iIndexOfNextUnreadItem(start, state)
                               : content.iIndexOfPreviousUnreadItem(start, state);
    EXPECT_EQ(found, expected) << (forward ? "next" : "previous") << " from " << start << " state "
                               << static_cast<int>(state);
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlContentTest, ActiveSearchMakesEveryIndexADisplayIndex) {
  add(10, "miss", true);
  add(11, "hit", true);
  add(12, "miss", false);
  add(13, "hit", false);
  add(14, "miss", false);
  // The hits stand at storage indices 1 and 3, so display index 0 is object 11 and display index 1
  // is object 13.
  content.setSearchFilter("hit");

  EXPECT_EQ(content.iItemCountGet(), 2U);
  EXPECT_EQ(content.itemFromIndex(1).objectIdentifier(), objectOf(13));
  EXPECT_EQ(content.objectAndModelIdentifierFromIndex(1).first, objectOf(13));
  EXPECT_EQ(content.getItemIndexFromObjectIdentifier(objectOf(13)), 1U);
  EXPECT_FALSE(content.getItemIndexFromObjectIdentifier(objectOf(12)).has_value());  // hidden
  EXPECT_TRUE(content.boIsItemIndexValid(1));
  EXPECT_FALSE(content.boIsItemIndexValid(2));
  EXPECT_EQ(content.iIndexOfNextUnreadItem(0, StartFrom::IncludeStartIndex), 1U);  // storage row 12 skipped
  EXPECT_THAT(sink.messages(), IsEmpty());

  std::vector<std::size_t> all;
  // forEachItem() ignores the search: it visits all five rows with their storage indices.
  content.forEachItem([&all](ListControlItemInterface& /*row*/, std::size_t index) { all.push_back(index); });
  EXPECT_THAT(all, ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(ListControlContentTest, RelatedRowsAreTheRowsOfTheRelatedObjectsThatAreShown) {
  // Objects 11 and 12 have no row yet. That is allowed, as related objects are looked up when
  // asked for, not when the row is added.
  add(10, "hit a", false, {12, 11});
  add(11, "miss");
  add(12, "hit b");
  EXPECT_THAT(content.itemRelatedItemsGet(0), ElementsAre(1, 2));

  content.setSearchFilter("hit");
  EXPECT_THAT(content.itemRelatedItemsGet(0), ElementsAre(1));  // row 12 shown second, row 11 hidden
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlContentTest, RelatedRowsOfAnUnknownObjectOrIndexAreReportedAndEmpty) {
  add(10, "a", false, {11, 99});
  add(11, "b");

  // Object 11 has a row, but the unknown 99 empties the whole answer.
  EXPECT_THAT(content.itemRelatedItemsGet(0), IsEmpty());
  EXPECT_THAT(content.itemRelatedItemsGet(5), IsEmpty());
  EXPECT_THAT(sink.messages(),
              ElementsAre("Object guid missing in m_objectGuidToIndexInList.", "Item index out of range."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/ListControlContent");
}

// Rows that read their related objects from their issues: an issue naming an object without row
// drops the answer of each row it relates, each reported, for one row and for a selection alike;
// the selection's other rows still answer.
TEST_F(ListControlContentTest, RelatedRowsFromIssuesNamingAnObjectWithoutRowAreReportedAndEmpty) {
  auto const wide = issueOf(kCategory, {10, 11, 99}, false, "wide");
  auto const pair = issueOf(kCategory, {12, 10}, false, "pair");
  content.vItemAdd(std::make_unique<ListControlItem>(wide, objectOf(10), kRelatedFromInstances));
  content.vItemAdd(std::make_unique<ListControlItem>(wide, objectOf(11), kRelatedFromInstances));
  content.vItemAdd(std::make_unique<ListControlItem>(pair, objectOf(12), kRelatedFromInstances));
  // Object 10 already has row 0, so this merges there. Row 0 then relates to 11, 12 and 99, and
  // row 2 to object 10 alone.
  content.vItemAdd(std::make_unique<ListControlItem>(pair, objectOf(10), kRelatedFromInstances));

  EXPECT_THAT(content.itemRelatedItemsGet(0), IsEmpty());
  EXPECT_THAT(content.itemRelatedItemsGet(2), ElementsAre(0));
  // Rows 0 and 1 both relate to 99 and drop out, row 2 answers 0. A selected row may be part of
  // the answer. With the single query on row 0 above, this makes three reports.
  EXPECT_THAT(content.itemsRelatedItemsGet({0, 1, 2}), ElementsAre(0));
  EXPECT_THAT(content.itemsRelatedItemsGet({2}), ElementsAre(0));
  EXPECT_THAT(sink.messages(), ElementsAre("Object guid missing in m_objectGuidToIndexInList.",
                                           "Object guid missing in m_objectGuidToIndexInList.",
                                           "Object guid missing in m_objectGuidToIndexInList."));
}

TEST_F(ListControlContentTest, IndicesWithoutRowAreReportedOrThrown) {
  EXPECT_EQ(content.itemFromIndex(0).numberOfUnread(), 0U);  // no row at all: an empty one
  add(10, "first");
  add(11, "second");

  // An index past the end is reported and answered with the first row.
  EXPECT_EQ(content.itemFromIndex(7).objectIdentifier(), objectOf(10));
  EXPECT_THAT(sink.messages(), ElementsAre("Item index out of range.", "Item index out of range."));
  try {
    (void)content.objectAndModelIdentifierFromIndex(2);
    // Without this the test would pass even if nothing was thrown.
    FAIL() << "no exception";
  } catch (std::out_of_range const& error) {
    EXPECT_STREQ(error.what(), "List control index out of range.");
  }
}

TEST_F(ListControlContentTest, ObjectAndModelComeFromTheRow) {
  add(10, "a");
  auto const [object, model] = content.objectAndModelIdentifierFromIndex(0);
  EXPECT_EQ(object, objectOf(10));
  // The model is the one given to kCategory, which the row takes from its issue.
  EXPECT_EQ(model, test::guidOf(9));
  EXPECT_EQ(content.numberOfUnreadOnItem(0), 1U);
  EXPECT_TRUE(content.isItemUnread(0));
}

// Moves of single rows against a plain vector of the rows, with empty slots and an active search:
// every row is found again at its storage index and shown at its display index, with the search
// and without. The first steps
// put one row after another between the same two rows, until no key is left between them and
// the keys are dealt again.
TEST_F(ListControlContentTest, MovedRowsAreFoundWhereTheyStandAndTheSearchFollowsThem) {
  for (std::uint32_t object = 1; object <= 12; ++object) {
    add(object, object % 3 == 0 ? "hit" : "miss");
  }
  // Removed before the moves, so that these have to cope with empty slots.
  content.itemsRemove({4, 9});
  content.setSearchFilter("hit");
  auto const slots = [this] {
    std::vector<std::uint32_t> objects(content.storedCount(), 0);  // 0: an empty slot
    content.forEachItem([&objects](ListControlItemInterface& row, std::size_t index) {
      objects[index] = row.objectIdentifier().objectGuid.data1;
    });
    return objects;
  };
  // The fixed seed gives the same moves in each run, so a failing step can be repeated.
  std::mt19937 random(5);
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::vector<std::uint32_t> expected = slots();
    std::size_t from = 0;
    std::size_t before = 0;
    if (step < 40) {
      from = expected.size() - 1;
      // Trailing empty slots are skipped to reach the last row.
      while (expected[from] == 0) {
        --from;
      }
      before = 3;
    } else {
      do {
        from = random() % expected.size();
      } while (expected[from] == 0);
      // The target may equal the number of slots, which means behind the last one.
      before = random() % (expected.size() + 1);
    }
    ASSERT_NE(expected[from], 0U);
    std::uint32_t const moved = expected[from];
    // The expected order is made by inserting a copy and then erasing the old entry, which has
    // shifted by one if the copy went in at or before it. With 1,2,3,4, from 3 and before 1:
    // 1,4,2,3,4, then index 4 is erased, leaving 1,4,2,3. Empty slots go last, since both
    // positions count them.
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(before), moved);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(before <= from ? from + 1 : from));
    std::erase(expected, 0U);
    content.itemMoveBefore(from, before);

    // Just the order of the rows is compared; where a move leaves the empty slots is open.
    std::vector<std::uint32_t> live = slots();
    std::erase(live, 0U);
    ASSERT_EQ(live, expected);
    std::vector<std::uint32_t> const stored = slots();
    std::vector<std::uint32_t> hits;
    for (std::size_t at = 0; at < stored.size(); ++at) {
      if (stored[at] != 0) {
        EXPECT_EQ(content.storageIndexOfObject(test::guidOf(stored[at])), at);
        // Collected in storage order, which is the order the search has to show them in.
        if (stored[at] % 3 == 0) {
          hits.push_back(stored[at]);
        }
      }
    }
    // Stops here on a wrong count, as the loop below would otherwise ask for rows that aren't
    // shown.
    ASSERT_EQ(content.iItemCountGet(), hits.size());
    for (std::size_t shown = 0; shown < hits.size(); ++shown) {
      EXPECT_EQ(content.itemFromIndex(shown).objectIdentifier(), objectOf(hits[shown]));
      EXPECT_EQ(content.getItemIndexFromObjectIdentifier(objectOf(hits[shown])), shown);
    }
    // Without the search every row is shown, the empty slots skipped.
    content.setSearchFilter("");
    ASSERT_EQ(content.iItemCountGet(), live.size());
    for (std::size_t shown = 0; shown < live.size(); ++shown) {
      EXPECT_EQ(content.itemFromIndex(shown).objectIdentifier(), objectOf(live[shown]));
    }
    // Set again so that the next move also happens under an active search.
    content.setSearchFilter("hit");
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui

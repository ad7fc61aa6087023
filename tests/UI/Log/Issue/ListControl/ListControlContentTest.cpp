#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qor::log::issue::ui {
namespace {

using test::issueOf;
using test::objectOf;
using test::rowOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using StartFrom = ListControlContentInterface::UnreadItemIndexStartFromState;

auto const kCategory = test::categoryOf(Category::Type::Error, 1, 2, 3, 4, /*model*/ 9);

class ListControlContentTest : public ::testing::Test {
 protected:
  // Adds a row for `object` with a new issue of that text and rebuilds every row's caches.
  void add(std::uint32_t object, std::string const& text, bool read = false,
           std::initializer_list<std::uint32_t> related = {}) {
    content.vItemAdd(rowOf(issueOf(kCategory, {object}, read, text), object, related));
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

  add(6, "c");
  EXPECT_EQ(rows(), "6[c]");
  EXPECT_EQ(content.getItemIndexFromObjectIdentifier(objectOf(6)), 0U);
}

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
  content.forEachItem([&all](ListControlItemInterface& /*row*/, std::size_t index) { all.push_back(index); });
  EXPECT_THAT(all, ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(ListControlContentTest, RelatedRowsAreTheRowsOfTheRelatedObjectsThatAreShown) {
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

  EXPECT_THAT(content.itemRelatedItemsGet(0), IsEmpty());
  EXPECT_THAT(content.itemRelatedItemsGet(5), IsEmpty());
  EXPECT_THAT(sink.messages(),
              ElementsAre("Object guid missing in m_objectGuidToIndexInList.", "Item index out of range."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/ListControlContent");
}

TEST_F(ListControlContentTest, IndicesWithoutRowAreReportedOrThrown) {
  EXPECT_EQ(content.itemFromIndex(0).numberOfUnread(), 0U);  // no row at all: an empty one
  add(10, "first");
  add(11, "second");

  EXPECT_EQ(content.itemFromIndex(7).objectIdentifier(), objectOf(10));
  EXPECT_THAT(sink.messages(), ElementsAre("Item index out of range.", "Item index out of range."));
  try {
    (void)content.objectAndModelIdentifierFromIndex(2);
    FAIL() << "no exception";
  } catch (std::out_of_range const& error) {
    EXPECT_STREQ(error.what(), "List control index out of range.");
  }
}

TEST_F(ListControlContentTest, ObjectAndModelComeFromTheRow) {
  add(10, "a");
  auto const [object, model] = content.objectAndModelIdentifierFromIndex(0);
  EXPECT_EQ(object, objectOf(10));
  EXPECT_EQ(model, test::guidOf(9));
  EXPECT_EQ(content.numberOfUnreadOnItem(0), 1U);
  EXPECT_TRUE(content.isItemUnread(0));
}

}  // namespace
}  // namespace qor::log::issue::ui

#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>

namespace qor::log::issue::ui {
namespace {

using qor::test::categoryOf;
using qor::test::issueOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Five rows; the texts of storage rows 1 and 3 contain "hit".
class SearchFilterTest : public ::testing::Test {
 protected:
  // Object numbers start at 10, so an object number cannot be mistaken for a storage index.
  SearchFilterTest() {
    for (std::uint32_t index = 0; index < 5; ++index) {
      std::string const text = (index == 1 || index == 3 ? "hit " : "miss ") + std::to_string(index);
      rows.push_back(rowWithText(index + 10, text));
    }
  }

  static std::unique_ptr<ListControlItemInterface> rowWithText(std::uint32_t object,
                                                               std::string const& text) {
    auto row = test::rowOf(
        test::issueOf(test::categoryOf(Category::Type::Error, 1, 2, 3), {object}, false, text), object);
    test::rebuildWithNameAndText(*row);
    return row;
  }

  std::vector<std::shared_ptr<ListControlItemInterface>> rows;
  SearchFilter filter;
  test::CapturingAssertSink sink;
};

// Display 0 and 1 stand for storage 1 and 3, and back again. The upper-case needle shows that case
// is ignored.
TEST_F(SearchFilterTest, TranslatesBetweenDisplayAndStorageIndicesOfTheMatches) {
  filter.setSearchFilter("HIT", rows);

  EXPECT_TRUE(filter.isSearchActive());
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 2U);
  EXPECT_EQ(filter.getUnfilteredIndex(0), 1U);
  EXPECT_EQ(filter.getUnfilteredIndex(1), 3U);
  EXPECT_EQ(filter.getFilteredIndex(1), 0U);
  EXPECT_EQ(filter.getFilteredIndex(3), 1U);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(SearchFilterTest, ASearchWithoutMatchesShowsNoRows) {
  filter.setSearchFilter("nowhere", rows);
  EXPECT_TRUE(filter.isSearchActive());
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 0U);
}

// Storage row 2 is a miss and falls back to display 0. Display 2 lies behind the two matches and
// is returned unchanged. Each fallback is reported once, in the order of the calls.
TEST_F(SearchFilterTest, IndicesOutsideTheMatchesAreReportedWithTheirFallbackAnswers) {
  filter.setSearchFilter("hit", rows);

  EXPECT_EQ(filter.getFilteredIndex(2), 0U);
  EXPECT_EQ(filter.getUnfilteredIndex(2), 2U);
  EXPECT_THAT(sink.messages(), ElementsAre("Filtered list index not found.", "Index out of bounds."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/SearchFilter/SearchFilter");
}

// Without a search, indices pass through unchanged in both directions. The match count is then 0
// and asking for it is reported, so callers have to check isSearchActive first.
TEST_F(SearchFilterTest, TheEmptyTextEndsTheSearch) {
  filter.setSearchFilter("hit", rows);
  filter.setSearchFilter("", rows);

  EXPECT_FALSE(filter.isSearchActive());
  EXPECT_EQ(filter.getUnfilteredIndex(4), 4U);
  EXPECT_EQ(filter.getFilteredIndex(2), 2U);
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 0U);
  EXPECT_THAT(sink.messages(), ElementsAre("Should only be called when search is active."));
}

// A row appended later is not picked up by itself; setting the same text again has to look at the
// rows anew and finds it at storage 5.
TEST_F(SearchFilterTest, MatchesAreFixedWhenTheTextIsSet) {
  filter.setSearchFilter("hit", rows);
  rows.push_back(rowWithText(20, "hit later"));
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 2U);

  filter.setSearchFilter("hit", rows);
  EXPECT_EQ(filter.getItemCountContainingSearchFilter(), 3U);
  EXPECT_EQ(filter.getUnfilteredIndex(2), 5U);
}

// The storage indices a filter shows.
std::vector<std::size_t> shownRows(SearchFilter const& filter) {
  std::vector<std::size_t> rows;
  // Asking for the count without a search would raise an assert, so an ended search gives an empty
  // list here, just like a search without matches.
  if (filter.isSearchActive()) {
    for (std::size_t display = 0; display < filter.getItemCountContainingSearchFilter(); ++display) {
      rows.push_back(filter.getUnfilteredIndex(display));
    }
  }
  return rows;
}

// Narrowing a search may reuse the previous matches only where that cannot be seen. The cases
// therefore cover texts that widen or replace the search, and rows that were rebuilt, removed,
// added or swapped between two texts.
TEST_F(SearchFilterTest, AKeystrokeShowsWhatANewSearchWouldAlsoWhenItOnlyTestsThePreviousMatches) {
  using Rows = std::vector<std::shared_ptr<ListControlItemInterface>>;
  struct Step {
    std::function<void(Rows& list)> change;  // made to the rows before the text is set; may be empty
    std::string text;
  };
  struct Case {
    char const* name;
    std::vector<Step> steps;
    std::vector<std::size_t> shown;  // after the last step
  };
  auto const retext = [](std::size_t index, std::string const& text) {
    // Captures the text by value, because the returned function runs long after the argument is
    // gone.
    return [index, text](Rows& list) {
      auto const& row = dynamic_cast<ListControlItem const&>(*list[index]);
      (*row.issueInstances().begin())->text = text;
      // Changing the issue alone would leave the old text in the row's cache, where the search
      // looks.
      list[index]->resetCache();
      test::rebuildWithNameAndText(*list[index]);
    };
  };
  // Shown indices refer to the rows after the last change. Removing row 0 moves "hit 3" from
  // storage 3 to 2, and the appended "hit 30" stays out because its cache was not built. Swapping
  // rows 1 and 2 puts "hit 1" at 2, giving 2 and 3. Going from "hit 1" back to "hit" has to bring
  // row 3 back although it was not among the previous matches.
  std::vector<Case> const cases = {
      {"the text extended at the end", {{{}, "hit"}, {{}, "hit 3"}}, {3}},
      {"the text extended at the front", {{{}, "it"}, {{}, "hit"}}, {1, 3}},
      {"the extension seen case-folded", {{{}, "HIT"}, {{}, "hit 3"}}, {3}},
      {"the same text again", {{{}, "hit"}, {{}, "hit"}}, {1, 3}},
      {"a shorter text", {{{}, "hit 1"}, {{}, "hit"}}, {1, 3}},
      {"another text", {{{}, "hit"}, {{}, "miss"}}, {0, 2, 4}},
      {"the search ended in between", {{{}, "hit 1"}, {{}, ""}, {{}, "hit"}}, {1, 3}},
      {"a row that did not match rebuilt with a matching text",
       {{{}, "hit"}, {retext(2, "hit 2"), "hit "}},
       {1, 2, 3}},
      {"a row that matched rebuilt with another text", {{{}, "hit"}, {retext(1, "miss 1"), "hit"}}, {3}},
      {"a row removed before the matches and a new one appended, not rebuilt yet",
       {{{}, "hit"},
        {[](Rows& list) {
           list.erase(list.begin());
           list.push_back(
               test::rowOf(issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {30}, false, "hit 30"), 30));
         },
         "hit 3"}},
       {2}},
      {"a row swapped into a match's place",
       {{{}, "hit"}, {[](Rows& list) { std::swap(list[1], list[2]); }, "hit"}},
       {2, 3}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rows, since the steps alter both the list and the issues in it.
    Rows caseRows;
    for (std::uint32_t index = 0; index < 5; ++index) {
      caseRows.push_back(
          rowWithText(index + 10, (index == 1 || index == 3 ? "hit " : "miss ") + std::to_string(index)));
    }
    SearchFilter keystrokes;
    for (Step const& step : c.steps) {
      if (step.change) {
        step.change(caseRows);
      }
      keystrokes.setSearchFilter(step.text, caseRows);
      // Has no previous matches to start from, so it has to test every row and serves as the
      // reference.
      SearchFilter fresh;
      fresh.setSearchFilter(step.text, caseRows);
      EXPECT_EQ(shownRows(keystrokes), shownRows(fresh)) << '"' << step.text << '"';
    }
    // The fixed expectation catches an error that both filters would share.
    EXPECT_EQ(shownRows(keystrokes), c.shown);
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// --- the single pass (search and the count of the shown rows' instance texts) ----------------------

using Rows = std::vector<std::shared_ptr<ListControlItemInterface>>;
using RowPointers = std::vector<ListControlItemInterface const*>;

RowPointers pointersOf(Rows const& rows) {
  RowPointers pointers;
  for (auto const& row : rows) {
    pointers.push_back(row.get());
  }
  return pointers;
}

// The plain path: every row asked whether it contains the text, then the rows shown walked
// for their instance texts by id, as the issue list counted them for the extra info box before
// the search counted them in its own pass. Empty when a shown row's texts are not to be had by
// id in the first shown row's pool.
struct PlainPass {
  std::vector<std::size_t> shown;
  std::optional<std::vector<std::string>> counts;  // "text*count", in order of first occurrence
};

PlainPass plainPass(RowPointers const& rows, std::string const& text) {
  PlainPass plain;
  std::string const needle = NormalisedTexts::normalised(text);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (rows[index] && (text.empty() || rows[index]->containsNormalisedText(needle))) {
      plain.shown.push_back(index);
    }
  }
  ListControlTextPool const* pool = nullptr;
  std::vector<ListControlTextPool::TextId> order;
  std::map<ListControlTextPool::TextId, std::size_t> counts;
  for (std::size_t const index : plain.shown) {
    ListControlItemBase::SearchTextIds const ids = rows[index]->itemBase()->searchTextIdsOfOneRebuild();
    if (ids.pool == nullptr || (pool != nullptr && ids.pool != pool)) {
      return plain;
    }
    pool = ids.pool;
    for (std::uint32_t at = 0; at < ids.count; ++at) {
      ListControlTextPool::TextId const id = pool->idAt(ids.place, ids.first + at);
      if (counts[id]++ == 0) {
        order.push_back(id);
      }
    }
  }
  plain.counts.emplace();
  for (auto const id : order) {
    plain.counts->push_back(std::string(pool->text(id)) + "*" + std::to_string(counts[id]));
  }
  return plain;
}

std::optional<std::vector<std::string>> filterCounts(SearchFilter const& filter, std::size_t rows) {
  std::optional<SearchFilter::InstanceTextCounts> const counts = filter.instanceTextCounts(rows);
  if (!counts) {
    return std::nullopt;
  }
  std::vector<std::string> texts;
  for (auto const& [id, count] : counts->counts) {
    texts.push_back(std::string(counts->pool->text(id)) + "*" + std::to_string(count));
  }
  return texts;
}

// Column texts "name <object>" and the first instance's text, in `pool`.
void rebuildInPool(ListControlItemInterface& row, std::shared_ptr<ListControlTextPool> const& pool) {
  test::FakeAttributeGetter attributes;
  attributes.valueFunction = [](ReportItemInterface const& item, IssueObjectAttribute attribute,
                                Guid const& object) -> std::optional<std::string> {
    if (attribute == IssueObjectAttribute::ObjectName) {
      return "name " + std::to_string(object.data1);
    }
    auto const& issueItem = dynamic_cast<IssueReportItem const&>(item);
    return issueItem.issue() ? issueItem.issue()->text : std::string();
  };
  test::FakeObjectFunctions const host;
  auto const& item = dynamic_cast<ListControlItem const&>(row);
  ListControlItemColumnsGetter const getter(
      {IssueObjectAttribute::ObjectName, IssueObjectAttribute::Description}, attributes,
      std::make_unique<IssueReportItem>(*item.issueInstances().begin()), row.objectIdentifier(), {}, pool);
  row.rebuildCache(getter, host);
}

// A row destroyed and another made in its place (the same address, the same index, the same
// pool), not made yet: nothing the filter remembers of the first may stand for the second.
TEST(SearchFilterPassTest, ARowMadeWhereAnotherWasIsNotTheOther) {
  auto const pool = std::make_shared<ListControlTextPool>();
  auto const issue = issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {40}, false, "hit 40");
  Rows rows;
  rows.push_back(test::rowOf(issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {41}, false, "miss"), 41));
  rows.push_back(std::make_unique<ListControlItem>(issue, test::objectOf(40), std::set<ObjectIdentifier>()));
  for (auto const& row : rows) {
    rebuildInPool(*row, pool);
  }
  SearchFilter filter;
  filter.setSearchFilter("hit", rows);
  ASSERT_EQ(shownRows(filter), (std::vector<std::size_t>{1}));

  // The row's object ends and another begins in its storage, owned by the same pointer.
  auto* const place = dynamic_cast<ListControlItem*>(rows[1].get());
  ASSERT_NE(place, nullptr);
  std::destroy_at(place);
  std::construct_at(place, issue, test::objectOf(40), std::set<ObjectIdentifier>());
  filter.setSearchFilter("hi", rows);
  EXPECT_THAT(shownRows(filter), IsEmpty());
  filter.setSearchFilter("", rows);
  EXPECT_FALSE(filter.instanceTextCounts(2)) << "the new row's texts are not to be had by id";
}

// The pass counts in a table that grows with the distinct texts and is let go after a pass over
// very many: lists of many distinct texts (some rows sharing one, the texts' ids far apart and
// close together), searched twice, must count what the plain path counts.
TEST(SearchFilterPassTest, ThePassCountsManyDistinctTextsAsThePlainPathDoes) {
  for (std::size_t const distinct : {std::size_t{3000}, std::size_t{40000}}) {
    SCOPED_TRACE(std::to_string(distinct) + " texts");
    std::mt19937 random(static_cast<std::uint32_t>(distinct));
    auto const pool = std::make_shared<ListControlTextPool>();
    Rows rows;
    for (std::uint32_t object = 1; object <= distinct + distinct / 4; ++object) {
      std::uint32_t const text =
          object <= distinct ? object : std::uniform_int_distribution<std::uint32_t>(1, object)(random);
      rows.push_back(test::rowOf(issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {object}, false,
                                         "text " + std::to_string(text)),
                                 object));
      rebuildInPool(*rows.back(), pool);
    }
    SearchFilter filter;
    for (char const* const text : {"", "text 1", "", "7"}) {
      filter.setSearchFilter(text, rows);
      PlainPass const plain = plainPass(pointersOf(rows), text);
      ASSERT_TRUE(plain.counts);
      ASSERT_EQ(filterCounts(filter, plain.shown.size()), plain.counts) << '"' << text << '"';
    }
  }
}

// A row of more ids than the ranges beside the rows count is asked itself: it is found as any row
// is, and the counts it keeps from the pass are those of the plain path or none.
TEST(SearchFilterPassTest, ARowOfMoreTextsThanARangeCountsIsSearchedAsAnyRow) {
  auto const pool = std::make_shared<ListControlTextPool>();
  Rows rows;
  for (std::uint32_t object = 1; object <= 3; ++object) {
    rows.push_back(
        test::rowOf(issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {object}, false, "small"), object));
  }
  for (std::uint32_t at = 0; at < 70'000; ++at) {
    std::string const text = at == 69'999 ? "the needle" : "text " + std::to_string(at % 100);
    rows[1]->append(*test::rowOf(issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {2}, false, text), 2));
  }
  for (auto const& row : rows) {
    rebuildInPool(*row, pool);
  }
  SearchFilter filter;
  for (char const* const text : {"", "needle", "small", "text 7"}) {
    filter.setSearchFilter(text, rows);
    PlainPass const plain = plainPass(pointersOf(rows), text);
    ASSERT_EQ(*text == '\0' ? plain.shown : shownRows(filter), plain.shown) << '"' << text << '"';
    if (std::optional<std::vector<std::string>> const counted = filterCounts(filter, plain.shown.size())) {
      EXPECT_EQ(counted, plain.counts) << '"' << text << '"';
    }
  }
}

// Random sessions over rows in one pool (now and then a row in a pool of its own, or rebuilt twice
// without a reset): keystrokes that narrow, texts that do not, rows patched the way the issue list
// patches them (made again, taken out, moved) and changes nobody reports, new fills of new rows.
// After every search the filter must show the rows and counts of the plain path.
TEST(SearchFilterPassTest, TheSinglePassShowsAndCountsWhatSearchingThenCountingGives) {
  static char const* const kTexts[] = {"pipe too long", "Pipe joint", "duct", "valve open", "Air", "PIPE"};
  std::size_t countedByThePass = 0;
  std::size_t narrowed = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const pick = [&](std::size_t count) {
      return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    auto pool = std::make_shared<ListControlTextPool>();
    auto const rebuild = [](ListControlItemInterface& row, std::shared_ptr<ListControlTextPool> const& into) {
      rebuildInPool(row, into);
    };
    std::uint32_t nextObject = 1;
    auto const newRow = [&]() -> std::unique_ptr<ListControlItemInterface> {
      std::uint32_t const object = nextObject++;
      std::unique_ptr<ListControlItemInterface> row = test::rowOf(
          issueOf(categoryOf(Category::Type::Error, 1, 2, 3), {object}, false, kTexts[pick(6)]), object);
      for (std::size_t more = pick(3); more > 0; --more) {
        row->append(*test::rowOf(
            issueOf(categoryOf(Category::Type::Warning, 1, 2, 3), {object}, false, kTexts[pick(6)]), object));
      }
      return row;
    };
    // A new fill; its rows made at once, or (as between a fill and its rebuild) not yet, which the
    // freed rows' addresses may be taken again for.
    auto const fill = [&](Rows& rows, bool made) {
      rows.clear();
      for (std::size_t count = 5 + pick(20); count > 0; --count) {
        rows.push_back(newRow());
      }
      pool = std::make_shared<ListControlTextPool>();
      for (auto const& row : rows) {
        if (made) {
          rebuild(*row, pick(10) == 0 ? std::make_shared<ListControlTextPool>() : pool);
        }
      }
    };
    Rows rows;
    fill(rows, true);
    SearchFilter filter;
    std::string text;
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      std::size_t const present = rows.size();
      std::size_t const change = pick(10);
      switch (change) {
        case 0: {  // made again with another text, reported
          std::size_t const at = pick(present);
          if (rows[at]) {
            (*dynamic_cast<ListControlItem const&>(*rows[at]).issueInstances().begin())->text =
                kTexts[pick(6)];
            rows[at]->resetCache();
            rebuild(*rows[at], pool);
            filter.rowRetest(at, *rows[at]);
            filter.confirmMatches();
          }
          break;
        }
        case 1: {  // taken out, reported
          std::size_t const at = pick(present);
          if (rows[at]) {
            filter.rowRemoved(at);
            rows[at].reset();
            filter.confirmMatches();
          }
          break;
        }
        case 2: {  // moved, reported
          std::size_t const from = pick(present);
          std::size_t const to = pick(present);
          if (rows[from]) {
            auto const at = [&rows](std::size_t index) {
              return rows.begin() + static_cast<std::ptrdiff_t>(index);
            };
            if (from < to) {
              std::rotate(at(from), at(from) + 1, at(to) + 1);
            } else {
              std::rotate(at(to), at(from), at(from) + 1);
            }
            filter.rowMoved(from, to);
          }
          break;
        }
        case 3: {  // made again behind the filter's back, or again without a reset
          std::size_t const at = pick(present);
          if (rows[at]) {
            if (pick(2) == 0) {
              rows[at]->resetCache();
            }
            rebuild(*rows[at], pool);
          }
          break;
        }
        case 4:  // a row added, not made yet, or two rows swapped behind the filter's back
          if (pick(2) == 0) {
            rows.push_back(newRow());
          } else {
            std::swap(rows[pick(present)], rows[pick(present)]);
          }
          break;
        case 5:  // the next node's rows
          if (pick(3) == 0) {
            fill(rows, pick(2) == 0);
          }
          break;
        default:
          break;
      }
      // After a reported patch (or none), counts the filter still offers must be those of the
      // rows it shows now, as the issue list's box would count them without a new search.
      if (change <= 2 || change > 5) {
        std::vector<std::size_t> shownNow = shownRows(filter);
        if (!filter.isSearchActive()) {
          for (std::size_t index = 0; index < rows.size(); ++index) {
            if (rows[index]) {
              shownNow.push_back(index);
            }
          }
        }
        RowPointers shownRowsNow;
        for (std::size_t const index : shownNow) {
          shownRowsNow.push_back(rows[index].get());
        }
        if (std::optional<std::vector<std::string>> const kept = filterCounts(filter, shownNow.size())) {
          ASSERT_EQ(plainPass(shownRowsNow, "").counts, kept) << "after change " << change;
        }
      }
      // Mostly one more letter; now and then another text or none.
      static char const* const kLetters[] = {"p", "i", "e", " ", "o", "a"};
      std::size_t const how = pick(8);
      bool const narrowing = how < 5 && !text.empty();
      text = how < 5 ? text + kLetters[pick(6)] : how < 7 ? std::string(kLetters[pick(6)]) : std::string();
      narrowed += narrowing ? 1 : 0;
      filter.setSearchFilter(text, rows);
      PlainPass const plain = plainPass(pointersOf(rows), text);
      ASSERT_EQ(text.empty() ? plain.shown : shownRows(filter), plain.shown) << '"' << text << '"';
      std::optional<std::vector<std::string>> const counted = filterCounts(filter, plain.shown.size());
      if (counted) {
        ++countedByThePass;
        ASSERT_EQ(plain.counts, counted) << '"' << text << '"';
      }
    }
  }
  EXPECT_GT(countedByThePass, 1000U) << "the sessions must reach the counted pass";
  EXPECT_GT(narrowed, 500U);
}

}  // namespace
}  // namespace qor::log::issue::ui

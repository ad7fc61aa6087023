#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"

#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Qor/String/StringUpdate.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using test::categoryOf;
using test::guidOf;
using test::issueOf;
using test::objectOf;
using test::rowOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

auto const kError = categoryOf(Category::Type::Error, 1, 2, 3, 4, /*model*/ 9);

TEST(ListControlItemTest, ReadStateFollowsTheInstancesAtEveryCall) {
  auto const read = issueOf(kError, {5}, /*read*/ true, "read");
  auto const unread = issueOf(kError, {5}, /*read*/ false, "unread");
  auto row = rowOf(read, 5);
  EXPECT_TRUE(row->isRead());
  EXPECT_EQ(row->numberOfUnread(), 0U);

  row->append(*rowOf(unread, 5));
  EXPECT_FALSE(row->isRead());
  EXPECT_EQ(row->numberOfUnread(), 1U);

  unread->read = true;  // what the store does; the row keeps no copy of the flag
  EXPECT_TRUE(row->isRead());
  EXPECT_EQ(row->numberOfUnread(), 0U);
}

TEST(ListControlItemTest, ConstructionTakesTheModelOfTheInstanceCategory) {
  auto const row = rowOf(issueOf(kError, {5}), 5, {6});
  EXPECT_EQ(row->getModel(), guidOf(9));
  EXPECT_EQ(row->objectIdentifier(), objectOf(5));
  EXPECT_EQ(test::objectsText(row->relatedObjectsGet()), "6");
  // Unlike the model, the category type is not known from construction; it is filled by the first
  // rebuild.
  EXPECT_FALSE(row->getIssueCategoryType().has_value());
}

// The row's model is its first instance's, except after a removal took that instance: then the row
// keeps the model it had until it is given a new first instance, which the patching list does
// only when it can tell the store's order.
TEST(ListControlItemTest, TheModelARemovalLeavesStaysUntilANewFirstInstanceIsSet) {
  auto const inModel = [](std::uint32_t model) {
    return categoryOf(Category::Type::Error, 1, 2, 3, 4, model);
  };
  enum class Then {
    Nothing,
    TheFirstNowSet,  // the instance the removal made the row's first: no change of first instance
    AnotherOneSet,   // another instance the row still holds becomes its first
  };
  struct Case {
    char const* name;
    std::vector<std::uint32_t> models;  // of the row's instances, the first the one it is made with
    std::size_t removed;                // index into the instances
    Then then;
  };
  std::vector<Case> const cases = {
      {"another instance removed", {9, 8}, 1, Then::Nothing},
      {"the first removed", {9, 8}, 0, Then::Nothing},
      {"the first removed, the first it has now set", {9, 8}, 0, Then::TheFirstNowSet},
      {"the first removed, another set", {9, 8, 7}, 0, Then::AnotherOneSet},
      {"the only instance removed", {9}, 0, Then::Nothing},
      {"the first removed, another of the same model set", {9, 9, 9}, 0, Then::AnotherOneSet},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (std::uint32_t const model : c.models) {
      issues.push_back(issueOf(inModel(model), {5}, false, "t"));
    }
    ListControlItem row(issues.front(), objectOf(5), kRelatedFromInstances);
    for (std::size_t at = 1; at < issues.size(); ++at) {
      row.instanceAppend(issues[at]);
    }
    EXPECT_EQ(row.getModel(), guidOf(c.models.front()));
    IssueInstance const* const removed = issues[c.removed].get();
    row.instancesRemove([removed](IssueInstance const* instance) { return instance == removed; });
    EXPECT_EQ(row.getModel(), guidOf(c.models.front())) << "kept through the removal";
    Guid expected = guidOf(c.models.front());
    for (auto const& issue : issues) {
      bool const held = row.holdsInstance(issue.get());
      bool const first = issue.get() == row.firstInstance();
      if (held && ((c.then == Then::TheFirstNowSet && first) || (c.then == Then::AnotherOneSet && !first))) {
        if (!first) {
          expected = issue->category->modelGuid;
        }
        row.firstInstanceSet(issue);
        break;
      }
    }
    EXPECT_EQ(row.getModel(), expected);
  }
}

TEST(ListControlItemTest, AppendTakesNewInstancesAndForeignRelatedObjectsOnce) {
  test::CapturingAssertSink sink;
  auto const first = issueOf(kError, {5, 6}, false, "first");
  auto const second = issueOf(kError, {5, 7}, false, "second");
  auto row = rowOf(first, 5, {6});

  row->append(*rowOf(first, 5, {6}));  // the same shared instance again
  EXPECT_EQ(row->issueInstances().size(), 1U);

  row->append(*rowOf(second, 5, {5, 6, 7}));  // lists the row's own object and one it knows
  EXPECT_EQ(test::instanceTexts(*row), "first,second");
  EXPECT_EQ(test::objectsText(row->relatedObjectsGet()), "6,7");

  // Repeats of two issues in one run of appends, counted before anything else reads the row.
  auto const third = issueOf(kError, {5}, false, "third");
  auto const fourth = issueOf(kError, {5}, false, "fourth");
  for (auto const& issue : {fourth, third, fourth, third, second}) {
    row->append(*rowOf(issue, 5));
  }
  EXPECT_EQ(row->numberOfUnread(), 4U);
  EXPECT_EQ(test::instanceTexts(*row), "first,second,fourth,third");
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// A row made by a fill takes its related objects from its instances when asked; through random
// steps (issues joining in place or as rows, with and without further Guids, removals, asking in
// between or not) it must answer what a row given the sets answers.
TEST(ListControlItemTest, RelatedObjectsFromTheInstancesEqualTheGivenSets) {
  test::CapturingAssertSink sink;
  auto const text = [](std::set<ObjectIdentifier> const& objects) {
    std::string written;
    for (auto const& object : objects) {
      written += std::to_string(object.objectGuid.data1) + "/" +
                 (object.furtherGuid ? std::to_string(object.furtherGuid->data1) : "-") + " ";
    }
    return written;
  };
  for (unsigned const seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const draw = [&random](std::size_t below) {
      return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
    };
    bool const furtherGuids = seed % 2 == 0;
    auto const newIssue = [&] {
      auto issue = issueOf(kError, {5}, false, "i");
      for (std::size_t o = draw(4); o > 0; --o) {
        ObjectIdentifier object = objectOf(static_cast<std::uint32_t>(draw(8)));
        if (furtherGuids && draw(3) == 0) {
          object.furtherGuid = guidOf(static_cast<std::uint32_t>(100 + draw(2)));
        }
        issue->objects.push_back(object);
      }
      return issue;
    };
    // The set a fill would have given the row of `issue`.
    auto const givenSet = [](std::shared_ptr<IssueInstance> const& issue) {
      std::set<ObjectIdentifier> related(issue->objects.begin(), issue->objects.end());
      related.erase(objectOf(5));
      return related;
    };
    std::vector<std::shared_ptr<IssueInstance>> held{newIssue()};
    ListControlItem derived(held.front(), objectOf(5), kRelatedFromInstances);
    ListControlItem given(held.front(), objectOf(5), givenSet(held.front()));
    for (int step = 0; step < 40; ++step) {
      switch (draw(4)) {
        case 0: {
          held.push_back(newIssue());
          derived.instanceAppend(held.back());
          given.append(ListControlItem(held.back(), objectOf(5), givenSet(held.back())));
          break;
        }
        case 1: {
          held.push_back(newIssue());
          derived.append(ListControlItem(held.back(), objectOf(5), kRelatedFromInstances));
          given.append(ListControlItem(held.back(), objectOf(5), givenSet(held.back())));
          break;
        }
        case 2: {
          IssueInstance const* const removed = held[draw(held.size())].get();
          if (held.size() > 1 && removed != held.front().get()) {
            auto const isRemoved = [removed](IssueInstance const* instance) { return instance == removed; };
            derived.instancesRemove(isRemoved);
            given.instancesRemove(isRemoved);
            std::erase_if(held, [removed](auto const& issue) { return issue.get() == removed; });
          }
          break;
        }
        default:
          break;
      }
      if (draw(2) == 0) {
        ASSERT_EQ(text(derived.relatedObjectsGet()), text(given.relatedObjectsGet())) << "step " << step;
      }
    }
    ASSERT_EQ(text(derived.relatedObjectsGet()), text(given.relatedObjectsGet()));
    EXPECT_EQ(test::instanceTexts(derived), test::instanceTexts(given));
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// A row sorts a few instances whole and merges newly appended ones into many: both must give the
// instances in address order without repeats, here against a set, through random runs of appends
// (repeats included) read in between, across the size where the row switches.
TEST(ListControlItemTest, InstancesKeepTheOrderTheyJoinedInWithoutRepeatsAtEverySize) {
  // A fill hands a node's issues in store order: the row's first instance is the earliest
  // reported whatever the addresses (the issues are allocated in a shuffled order here).
  std::mt19937 random(7);
  std::vector<std::shared_ptr<IssueInstance>> issues(120);
  std::vector<std::size_t> allocationOrder(issues.size());
  std::iota(allocationOrder.begin(), allocationOrder.end(), 0);
  std::shuffle(allocationOrder.begin(), allocationOrder.end(), random);
  for (std::size_t const at : allocationOrder) {
    issues[at] = issueOf(kError, {5}, false, "i" + std::to_string(at));
  }
  auto const draw = [&random](std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  for (int round = 0; round < 30; ++round) {
    std::vector<IssueInstance const*> expected{issues.front().get()};
    ListControlItem row(issues.front(), objectOf(5), {});
    for (int run = 0; run < 8; ++run) {
      for (std::size_t appends = draw(12); appends > 0; --appends) {
        auto const& issue = issues[draw(issues.size())];
        if (std::find(expected.begin(), expected.end(), issue.get()) == expected.end()) {
          expected.push_back(issue.get());
        }
        if (draw(2) == 0) {
          row.instanceAppend(issue);
        } else {
          row.append(ListControlItem(issue, objectOf(5), {}));
        }
      }
      std::vector<IssueInstance const*> held;
      for (auto const& instance : row.issueInstances()) {
        held.push_back(instance.get());
      }
      ASSERT_EQ(held, expected) << "round " << round << ", run " << run;
    }
  }
}

TEST(ListControlItemTest, InstancesOrderByStorePutsLaterArrivalsInPlaceOrLeavesThemWithoutAnAnswer) {
  auto const a = issueOf(kError, {5}, false, "a");
  auto const b = issueOf(kError, {5}, false, "b");
  auto const c = issueOf(kError, {5}, false, "c");
  std::map<IssueInstance const*, std::size_t> const places{{a.get(), 10}, {b.get(), 20}, {c.get(), 30}};
  auto const storeOrder = [&places](IssueInstance const& issue) -> std::optional<std::size_t> {
    auto const found = places.find(&issue);
    return found != places.end() ? std::optional<std::size_t>(found->second) : std::nullopt;
  };
  ListControlItem row(a, objectOf(5), {});
  row.instanceAppend(c);
  row.instanceAppend(b);
  row.instanceAppend(c);  // a repeat
  EXPECT_TRUE(row.instancesOrderByStore(storeOrder));
  EXPECT_EQ(test::instanceTexts(row), "a,b,c");

  auto const stranger = issueOf(kError, {5}, false, "stranger");
  ListControlItem unknown(c, objectOf(5), {});
  unknown.instanceAppend(stranger);
  unknown.instanceAppend(a);
  EXPECT_FALSE(unknown.instancesOrderByStore(storeOrder));
  EXPECT_EQ(test::instanceTexts(unknown), "c,stranger,a");
}

TEST(ListControlItemTest, AppendOfAnotherObjectIsReportedAndMergedAllTheSame) {
  test::CapturingAssertSink sink;
  auto row = rowOf(issueOf(kError, {5}, false, "a"), 5);
  row->append(*rowOf(issueOf(kError, {8}, false, "b"), 8));

  EXPECT_THAT(sink.messages(), ElementsAre("iItemIndex out of sync."));
  EXPECT_EQ(sink.reports().front().function, "qor::log::issue::ui::ListControlItem::append");
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/ListControlItem");
  EXPECT_EQ(test::instanceTexts(*row), "a,b");
}

TEST(ListControlItemTest, RebuildAppendsOneSearchTextPerInstanceUnlessResetFirst) {
  auto row = rowOf(issueOf(kError, {5}, false, "a"), 5);
  row->append(*rowOf(issueOf(kError, {5}, false, "b"), 5));

  test::rebuildWithNameAndText(*row);
  EXPECT_EQ(row->searchTexts().size(), 2U);
  test::rebuildWithNameAndText(*row);
  EXPECT_EQ(row->searchTexts().size(), 4U);  // appended again; a search finds the same rows
  EXPECT_TRUE(row->containsGivenText("b"));

  row->resetCache();
  EXPECT_THAT(row->searchTexts(), IsEmpty());
  EXPECT_THROW((void)row->getColumnText(0), std::out_of_range);
  EXPECT_TRUE(row->getIssueCategoryType().has_value());  // kept by a reset

  test::rebuildWithNameAndText(*row);
  EXPECT_EQ(row->searchTexts().size(), 2U);
}

TEST(ListControlItemTest, RebuildFillsColumnsInOrderAndTheTypeOfTheFirstInstance) {
  auto const warning = issueOf(categoryOf(Category::Type::Warning, 1, 2, 3), {5}, false, "w");
  auto const error = issueOf(kError, {5}, false, "e");
  auto row = rowOf(warning, 5);
  row->append(*rowOf(error, 5));
  test::rebuildWithNameAndText(*row);

  auto const& first = *row->issueInstances().begin();  // the first to join the row
  EXPECT_EQ(row->getColumnText(0), "name 5");
  EXPECT_EQ(row->getColumnText(1), first->text);
  EXPECT_EQ(row->getIssueCategoryType(), first->category->type);
}

// The type a row answers once its texts are made is its first instance's, also for a value outside the three
// a store names (a host's own store may use more).
TEST(ListControlItemTest, TheTypeOfTheFirstInstanceWhateverItsValue) {
  for (auto const type :
       {Category::Type::Message, Category::Type::Error, Category::Type::Warning,
        static_cast<Category::Type>(3), static_cast<Category::Type>(7), static_cast<Category::Type>(-1)}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto row = rowOf(issueOf(categoryOf(type, 1, 2, 3), {5}, false, "t"), 5);
    test::rebuildWithNameAndText(*row);
    ASSERT_TRUE(row->getIssueCategoryType().has_value());
    EXPECT_EQ(*row->getIssueCategoryType(), type);
  }
}

TEST(ListControlItemTest, AnIconStaysWhenTheHostLaterAnswersNone) {
  test::FakeAttributeGetter attributes;
  test::FakeObjectFunctions host;
  auto const issue = issueOf(kError, {5});
  auto row = rowOf(issue, 5);
  auto const rebuild = [&] {
    ListControlItemColumnsGetter const getter({}, attributes, std::make_unique<IssueReportItem>(issue),
                                              objectOf(5), {});
    row->rebuildCache(getter, host);
  };

  // The host knows icon 77 only during the first rebuild. The second gets no answer and must leave
  // the icon alone, so only resetCache removes it.
  host.icons[guidOf(5)] = guidOf(77);
  rebuild();
  host.icons.clear();
  rebuild();
  EXPECT_EQ(row->getObjectIconId(), guidOf(77));

  row->resetCache();
  EXPECT_FALSE(row->getObjectIconId().has_value());
}

// Empty texts of the first columns keep no id; every column must still answer its own text, the
// search must see the same texts, and the search texts must follow the column texts, over rows of
// random columns rebuilt again with and without a reset and in other pools.
TEST(ListControlItemTest, ColumnTextsAndSearchAnswerTheTextsGivenWhereverSomeAreEmpty) {
  static char const* const kTexts[] = {"", "", "Pipe", "duct 4", "VALVE", "", "air", "p"};
  static char const* const kNeedles[] = {"", "p", "PIPE", "duct", "valve", "air", "x", "4"};
  test::FakeAttributeGetter const attributes;
  test::FakeObjectFunctions const host;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const pick = [&](std::size_t count) {
      return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    auto const issue = issueOf(kError, {5}, false, kTexts[2 + pick(6)]);
    auto row = rowOf(issue, 5);
    std::vector<std::string> searchTexts;  // what the row is expected to hold besides its columns
    auto pool = std::make_shared<ListControlTextPool>();
    for (int rebuild = 0; rebuild < 6; ++rebuild) {
      std::vector<std::string> texts;
      for (std::size_t count = pick(15); count > 0; --count) {
        texts.emplace_back(kTexts[pick(8)]);
      }
      if (pick(3) == 0) {
        row->resetCache();
        searchTexts.clear();
      }
      if (pick(3) == 0) {
        pool = std::make_shared<ListControlTextPool>();
      }
      std::size_t column = 0;
      ListControlItemColumnsGetter const getter(
          std::vector<IssueObjectAttribute>(texts.size(), IssueObjectAttribute::ObjectName), attributes,
          std::make_unique<IssueReportItem>(issue), objectOf(5),
          [&](IssueObjectAttribute, std::string const&) {
            return std::optional<std::string>(texts[column++]);
          },
          pool);
      row->rebuildCache(getter, host);
      searchTexts.push_back(issue->text);
      ASSERT_EQ(column, texts.size());

      for (std::size_t at = 0; at < texts.size(); ++at) {
        ASSERT_EQ(row->getColumnText(at), texts[at]) << "column " << at;
      }
      EXPECT_THROW(static_cast<void>(row->getColumnText(texts.size())), std::out_of_range);
      ASSERT_EQ(row->searchTexts(), searchTexts);
      ListControlItemBase::SearchTextIds const ids = row->searchTextIdsOfOneRebuild();
      if (ids.pool != nullptr) {
        ASSERT_EQ(ids.count, 1U);
        EXPECT_EQ(ids.pool->text(ids.pool->idAt(ids.place, ids.first)), issue->text);
      }
      for (char const* const needle : kNeedles) {
        std::string const folded = NormalisedTexts::normalised(needle);
        bool expected = false;
        for (auto const* list : {&texts, &searchTexts}) {
          for (std::string const& text : *list) {
            expected = expected || NormalisedTexts::normalised(text).find(folded) != std::string::npos;
          }
        }
        ASSERT_EQ(row->containsGivenText(needle), expected) << '"' << needle << '"';
      }
    }
  }
}

// The rows hold their pool by address, counted by the pool: it must live exactly as long as some
// row keeps texts in it, through copies, moves, resets, rebuilds elsewhere and destruction.
TEST(ListControlItemTest, ATextPoolLivesWhileARowKeepsTextsInIt) {
  // The cache half alone, which copies and assigns as a whole row.
  class CacheRow final : public ListControlItemBase {
   public:
    [[nodiscard]] ObjectIdentifier const& objectIdentifier() const override { return m_object; }
    [[nodiscard]] Guid getModel() const override { return {}; }
    void append(ListControlItemInterface const& /*other*/) override {}
    [[nodiscard]] bool isRead() const override { return true; }
    [[nodiscard]] std::uint64_t numberOfUnread() const override { return 0; }
    [[nodiscard]] std::set<ObjectIdentifier> const& relatedObjectsGet() const override { return m_related; }

   private:
    ObjectIdentifier m_object = objectOf(5);
    std::set<ObjectIdentifier> m_related;
  };
  test::FakeAttributeGetter const attributes;
  test::FakeObjectFunctions const host;
  constexpr std::size_t kRows = 4;
  constexpr std::size_t kPools = 3;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const pick = [&](std::size_t count) {
      return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<std::optional<CacheRow>> rows(kRows);
    std::vector<std::weak_ptr<ListControlTextPool>> pools(kPools);
    for (int step = 0; step < 60; ++step) {
      std::size_t const a = pick(kRows);
      std::size_t const b = pick(kRows);
      switch (pick(7)) {
        case 0: {  // rebuilt in a pool; the list's own hold goes right after
          std::shared_ptr<ListControlTextPool> pool = pools[pick(kPools)].lock();
          if (!pool) {
            pool = std::make_shared<ListControlTextPool>();
            pools[pick(kPools)] = pool;
          }
          if (!rows[a]) {
            rows[a].emplace();
          }
          ListControlItemColumnsGetter const getter({IssueObjectAttribute::ObjectName}, attributes, nullptr,
                                                    objectOf(5), {}, pick(4) == 0 ? nullptr : pool);
          rows[a]->rebuildCache(getter, host);
          break;
        }
        case 1:
          if (rows[b] && a != b) {
            rows[a].emplace(*rows[b]);  // a copy
          }
          break;
        case 2:
          if (rows[a] && rows[b]) {
            *rows[a] = *rows[b];  // a copy assigned, also to itself
          }
          break;
        case 3:
          if (rows[b] && a != b) {
            rows[a].emplace(
                std::move(*rows[b]));  // NOLINT(bugprone-use-after-move): the moved-from row stays
          }
          break;
        case 4:
          if (rows[a] && rows[b]) {
            *rows[a] = std::move(*rows[b]);  // NOLINT(bugprone-use-after-move)
          }
          break;
        case 5:
          if (rows[a]) {
            rows[a]->resetCache();
          }
          break;
        default:
          rows[a].reset();
          break;
      }
      for (auto const& watched : pools) {
        std::shared_ptr<ListControlTextPool> const pool = watched.lock();
        bool const held = std::any_of(rows.begin(), rows.end(), [&](std::optional<CacheRow> const& row) {
          return row && pool && row->textPool() == pool;
        });
        ASSERT_EQ(pool != nullptr, held) << "step " << step;
      }
      for (auto const& row : rows) {
        if (row && row->textPool()) {
          ASSERT_EQ(row->getColumnText(0), "") << "its texts are still there";
        }
      }
    }
  }
}

// Each cache rebuild of a list fills a new text pool; what a row keeps from earlier rebuilds
// (search texts, an icon the host no longer answers) must move with it, and the old pool must
// not be kept alive by the row.
TEST(ListControlItemTest, ARebuildInAnotherPoolTakesTheSearchTextsAndTheIconAlong) {
  test::FakeAttributeGetter attributes;
  test::FakeObjectFunctions host;
  auto const issue = issueOf(kError, {5}, false, "Duct too small");
  auto row = rowOf(issue, 5);
  auto const rebuildIn = [&](std::shared_ptr<ListControlTextPool> pool) {
    ListControlItemColumnsGetter const getter(
        {IssueObjectAttribute::ObjectName}, attributes, std::make_unique<IssueReportItem>(issue), objectOf(5),
        [](IssueObjectAttribute, std::string const&) { return std::optional<std::string>("Fan 5"); },
        std::move(pool));
    row->rebuildCache(getter, host);
  };

  auto first = std::make_shared<ListControlTextPool>();
  // Watches the first pool without owning it. The pool is moved into a getter that ends with its
  // rebuild, so after the second rebuild only the row could still hold it, and expired() shows
  // that the row has let go.
  std::weak_ptr<ListControlTextPool> const firstWatch = first;
  host.icons[guidOf(5)] = guidOf(77);
  rebuildIn(std::move(first));
  host.icons.clear();
  rebuildIn(std::make_shared<ListControlTextPool>());

  EXPECT_TRUE(firstWatch.expired());
  // One text comes from each rebuild; the first has to be carried over from the old pool.
  EXPECT_THAT(row->searchTexts(), ElementsAre("Duct too small", "Duct too small"));
  EXPECT_EQ(row->getColumnText(0), "Fan 5");
  EXPECT_EQ(row->getObjectIconId(), guidOf(77));
  EXPECT_TRUE(row->containsGivenText("TOO SMALL"));
  EXPECT_TRUE(row->containsGivenText("fan"));
  EXPECT_FALSE(row->containsGivenText("pipe"));
}

TEST(ListControlItemTest, RebuildOfARowWithoutInstancesIsReportedAndChangesNothing) {
  test::CapturingAssertSink sink;
  // A null instance gives a row that has an object but no issues. The rebuild reports this and
  // fills no columns, so even index 0 is out of range, and with nothing unread the row counts as
  // read.
  ListControlItem row(nullptr, objectOf(5), {});
  test::rebuildWithNameAndText(row);

  EXPECT_THAT(sink.messages(), ElementsAre("Item doesn't contain any issues."));
  EXPECT_THROW((void)row.getColumnText(0), std::out_of_range);
  EXPECT_TRUE(row.isRead());
}

TEST(ListControlItemTest, ColumnIndexPastTheCachedTextsThrows) {
  test::FakeAttributeGetter attributes;
  test::FakeObjectFunctions const host;
  auto const issue = issueOf(kError, {5});
  auto row = rowOf(issue, 5);
  std::vector<IssueObjectAttribute> nineColumns;
  // Attributes 0 to 8 fill nine columns, so index 8 is the last valid one and 9 the first past the
  // end.
  for (int attribute = 0; attribute < 9; ++attribute) {
    nineColumns.push_back(static_cast<IssueObjectAttribute>(attribute));
  }
  ListControlItemColumnsGetter const getter(nineColumns, attributes, std::make_unique<IssueReportItem>(issue),
                                            objectOf(5), {});
  row->rebuildCache(getter, host);

  EXPECT_EQ(row->getColumnText(8), "8:5");
  // Caught by hand because the message is compared too, which EXPECT_THROW would not do.
  try {
    (void)row->getColumnText(9);
    FAIL() << "no exception";
  } catch (std::out_of_range const& error) {
    EXPECT_STREQ(error.what(), "Column index out of range.");
  }
}

struct SearchCase {
  std::string search;
  bool found;
};

TEST(ListControlItemTest, ContainsGivenTextLooksAtColumnsThenInstanceTextsCaseFolded) {
  // Columns: "name 5" and the first instance's text; the other instance's text is searched too.
  auto row = rowOf(issueOf(kError, {5}, false, "Pipe too long"), 5);
  row->append(*rowOf(issueOf(kError, {5}, false, "Ärger im Übergang"), 5));
  test::rebuildWithNameAndText(*row);

  // Texts are searched one at a time, so "long Ärger" is not found although one instance text ends
  // with "long" and the other begins with "Ärger". Folding covers letters beyond ASCII as well:
  // "üBERGANG" finds "Übergang".
  SearchCase const cases[] = {
      {"name 5", true},      {"AME", true},     {"pipe TOO", true}, {"ärger", true},  {"üBERGANG", true},
      {"long Ärger", false}, {"name 6", false}, {"", true},         {"pipes", false},
  };
  for (auto const& [search, found] : cases) {
    EXPECT_EQ(row->containsGivenText(search), found) << '"' << search << '"';
  }
}

TEST(ListControlItemTest, ARowWithoutCachesMatchesNothing) {
  auto const row = rowOf(issueOf(kError, {5}, false, "text"), 5);
  // The instance holds exactly this text, but no rebuild has copied it into the caches, and the
  // search does not fall back to the instances.
  EXPECT_FALSE(row->containsGivenText("text"));
  EXPECT_FALSE(row->containsGivenText(""));
}

// Compares the search on cached texts with a reference that normalises both sides for each pair
// and then uses a plain find. The samples mix letters with unusual case forms and bytes that are
// not valid UTF-8. The expected value is computed, so the test demands that both ways agree and
// does not say which pairs match.
TEST(ListControlItemTest, SearchOnCachedNormalisedTextsMatchesNormalisingOnTheFly) {
  std::vector<std::string> const texts = {"ÄÖÜ straße",     "İstanbul", "ſoft",  "MIXED case Ø",
                                          "bad \xC3 utf-8", "\xFF\xFE", "plain", ""};
  std::vector<std::string> const searches = {"äöü",  "i̇",          "istanbul", "soft",   "ø", "\xC3",
                                             "\xFF", "mixed CASE", "STRASSE",  "Straße", "x", ""};
  auto const normalised = [](std::string const& text) {
    return str::details::stringUpdate(text.data(), text.size(), 0);
  };
  for (auto const& text : texts) {
    auto row = rowOf(issueOf(kError, {5}, false, text), 5);
    test::rebuildWithNameAndText(*row);
    for (auto const& search : searches) {
      // The row also has the column "name 5", so the reference has to look there as well as in the
      // instance text.
      bool const expected = normalised("name 5").find(normalised(search)) != std::string::npos ||
                            normalised(text).find(normalised(search)) != std::string::npos;
      EXPECT_EQ(row->containsGivenText(search), expected) << '"' << text << "\" / \"" << search << '"';
    }
  }
}

}  // namespace
}  // namespace qor::log::issue::ui

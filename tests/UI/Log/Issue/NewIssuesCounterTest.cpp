#include "QorIssueUi/UI/Log/Issue/NewIssuesCounter.h"

#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using test::categoryOf;
using test::guidOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The host's hook: records every count the counter reports.
class RecordingNotification final : public NewIssuesNotificationInterface {
 public:
  bool boOnIssueAdded(IssueInstance const& /*issue*/) override { return true; }
  void vOnIssuesRemoved() override {}
  // Appends instead of keeping the last value, so a repeated or superfluous report shows up as an
  // extra element.
  void vOnNewIssueCountChanged(std::size_t count) override { counts.push_back(count); }

  std::vector<std::size_t> counts;
};

// Gives an equal value at another address, which separates comparison by value from lookup by
// instance. The copy is shallow for the category: both issues point to the same Category object.
std::shared_ptr<IssueInstance> copyOf(std::shared_ptr<IssueInstance> const& issue) {
  return std::make_shared<IssueInstance>(*issue);
}

// An issue on two objects with every compared field set to a distinct value.
std::shared_ptr<IssueInstance> fullIssue() {
  // Objects 6 and 7 differ, so swapping them is a real change, and kind 2 differs from the 0 that
  // a table row sets.
  auto issue = test::issueOf(categoryOf(Category::Type::Error, 1, 2, 3, 4, 5), {6, 7}, false, "text");
  issue->objects[0].furtherGuid = guidOf(8);
  issue->guid = guidOf(9);
  issue->notificationKind = 2;
  issue->timeStamp = datetime::DateTime(100.0);
  return issue;
}

// Issues made here share one category and one object, so tests that need several of them in the
// set give them different texts. Kind and time are parameters because firstNewIssue() chooses by
// them.
std::shared_ptr<IssueInstance> issueWithKind(std::string text, std::int32_t kind, double time) {
  auto issue = test::issueOf(categoryOf(Category::Type::Warning, 1, 2, 3), {6}, false, std::move(text));
  issue->notificationKind = kind;
  issue->timeStamp = datetime::DateTime(time);
  return issue;
}

class NewIssuesCounterTest : public ::testing::Test {
 protected:
  test::CapturingAssertSink sink;
  RecordingNotification hook;
  NewIssuesCounter counter{&hook};
};

struct EqualityCase {
  char const* change;
  std::function<void(IssueInstance&)> apply;
  bool counted;  // whether the changed copy is a new issue of its own
};

TEST_F(NewIssuesCounterTest, EqualInstancesAreKeptOnceByTheFiveComparedFields) {
  auto const withCategory = [](auto edit) {
    return [edit](IssueInstance& issue) {
      auto category = std::make_shared<Category>(*issue.category);
      edit(*category);
      issue.category = category;
    };
  };
  EqualityCase const cases[] = {
      {"nothing", [](IssueInstance&) {}, false},
      {"an equal category object", withCategory([](Category&) {}), false},
      {"category type", withCategory([](Category& c) { c.type = Category::Type::Warning; }), false},
      {"action Guid", withCategory([](Category& c) { c.actionGuid = guidOf(20); }), true},
      {"system type Guid", withCategory([](Category& c) { c.systemTypeGuid = guidOf(20); }), true},
      {"system instance Guid", withCategory([](Category& c) { c.systemInstanceGuid = guidOf(20); }), true},
      {"model Guid", withCategory([](Category& c) { c.modelGuid = guidOf(20); }), true},
      {"message Guid", withCategory([](Category& c) { c.messageGuid = guidOf(20); }), true},
      {"one object fewer", [](IssueInstance& i) { i.objects.pop_back(); }, true},
      {"one object more",
       [](IssueInstance& i) {
         i.objects.push_back({guidOf(7), std::nullopt});
       },
       true},
      {"second object Guid", [](IssueInstance& i) { i.objects[1].objectGuid = guidOf(20); }, true},
      {"objects swapped", [](IssueInstance& i) { std::swap(i.objects[0], i.objects[1]); }, true},
      {"object's further Guid", [](IssueInstance& i) { i.objects[0].furtherGuid = guidOf(20); }, false},
      {"object's further Guid dropped", [](IssueInstance& i) { i.objects[0].furtherGuid.reset(); }, false},
      {"text", [](IssueInstance& i) { i.text = "other"; }, true},
      {"text case", [](IssueInstance& i) { i.text = "Text"; }, true},
      {"own Guid", [](IssueInstance& i) { i.guid = guidOf(20); }, true},
      {"notification kind", [](IssueInstance& i) { i.notificationKind = 0; }, true},
      {"read flag", [](IssueInstance& i) { i.read = true; }, false},
      {"time stamp", [](IssueInstance& i) { i.timeStamp = datetime::DateTime(200.0); }, false},
  };
  for (auto const& [change, apply, counted] : cases) {
    RecordingNotification caseHook;
    NewIssuesCounter caseCounter(&caseHook);
    auto const first = fullIssue();
    auto const second = copyOf(first);
    apply(*second);

    caseCounter.issueAdded(first, false);
    caseCounter.issueAdded(second, false);

    std::vector<std::size_t> const expected =
        counted ? std::vector<std::size_t>{1, 2} : std::vector<std::size_t>{1};
    EXPECT_EQ(caseHook.counts, expected) << "differs in: " << change;
    if (!counted) {
      // The one kept is the first: removing the second changes nothing.
      caseCounter.issuesRemoved({second});
      EXPECT_EQ(caseCounter.size(), 1U) << "differs in: " << change;
      EXPECT_EQ(caseHook.counts, expected) << "differs in: " << change;
    }
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(NewIssuesCounterTest, FlaggedArrivalsAreNotNew) {
  // The same issue with false counts in the test above, and its own read field is false, so the
  // second argument alone keeps it out.
  counter.issueAdded(fullIssue(), true);

  EXPECT_EQ(counter.size(), 0U);
  EXPECT_THAT(hook.counts, IsEmpty());
}

TEST_F(NewIssuesCounterTest, RemovalReportsOnceWithTheNewSizeAndOnlyForHeldInstances) {
  auto const a = issueWithKind("a", 0, 1);
  auto const b = issueWithKind("b", 0, 2);
  auto const c = issueWithKind("c", 0, 3);
  auto const stranger = issueWithKind("stranger", 0, 4);
  for (auto const& issue : {a, b, c}) {
    counter.issueAdded(issue, false);
  }
  hook.counts.clear();

  counter.issuesRemoved({a, stranger, b});
  EXPECT_THAT(hook.counts, ElementsAre(1U));

  counter.issuesRemoved({a});          // already gone
  counter.issuesRemoved({copyOf(c)});  // equal to c, but another instance
  counter.issuesRemoved({});
  EXPECT_THAT(hook.counts, ElementsAre(1U));
  EXPECT_EQ(counter.size(), 1U);

  counter.issuesRemoved({c, c});
  EXPECT_THAT(hook.counts, ElementsAre(1U, 0U));

  // The removed ones are forgotten: they count again when they arrive again.
  counter.issueAdded(a, false);
  EXPECT_THAT(hook.counts, ElementsAre(1U, 0U, 1U));
}

TEST_F(NewIssuesCounterTest, RemoveAllEmptiesTheSetWithoutTellingTheHook) {
  // Kind 2 makes this issue the one firstNewIssue() would return, so the nullopt below comes from
  // the emptied set and not from a lack of candidates.
  auto const a = issueWithKind("a", 2, 1);
  counter.issueAdded(a, false);
  counter.issueAdded(issueWithKind("b", 0, 2), false);
  hook.counts.clear();

  counter.issuesRemoveAll();

  EXPECT_EQ(counter.size(), 0U);
  EXPECT_EQ(counter.firstNewIssue(), std::nullopt);
  EXPECT_THAT(hook.counts, IsEmpty());
  // Nothing equal to a remains to keep a copy of it out.
  counter.issueAdded(copyOf(a), false);
  EXPECT_THAT(hook.counts, ElementsAre(1U));
}

TEST_F(NewIssuesCounterTest, ReadingNewIssuesLeavesThemInTheSet) {
  auto const a = issueWithKind("a", 2, 1);
  auto const b = issueWithKind("b", 0, 2);
  counter.issueAdded(a, false);
  counter.issueAdded(b, false);
  hook.counts.clear();

  // The flags are set by hand because no store takes part; the call below only tells the counter
  // about a change already made.
  a->read = true;
  b->read = true;
  counter.issueReadStateChanged({a, b}, true);

  EXPECT_EQ(counter.size(), 2U);
  // Being read does not take an issue out of the choice either: a has kind 2 and is still found.
  EXPECT_EQ(counter.firstNewIssue(), a);
  EXPECT_THAT(hook.counts, IsEmpty());
}

struct FirstCase {
  char const* name;
  std::vector<std::shared_ptr<IssueInstance>> issues;
  std::string expected;  // the text of the first new issue; empty for none
};

TEST_F(NewIssuesCounterTest, FirstNewIssueIsTheEarliestThatWantsANotification) {
  FirstCase const cases[] = {
      {"none at all", {}, ""},
      {"only kinds 0 and 1", {issueWithKind("a", 0, 1), issueWithKind("b", 1, 2)}, ""},
      {"earlier ones of other kinds are passed over",
       {issueWithKind("k0", 0, 1), issueWithKind("late", 2, 9), issueWithKind("early", 2, 5),
        issueWithKind("k3", 3, 2)},
       "early"},
      {"a negative time stamp is earliest",
       {issueWithKind("zero", 2, 0), issueWithKind("before", 2, -5)},
       "before"},
  };
  for (auto const& [name, issues, expected] : cases) {
    RecordingNotification caseHook;
    NewIssuesCounter caseCounter(&caseHook);
    for (auto const& issue : issues) {
      caseCounter.issueAdded(issue, false);
    }
    auto const first = caseCounter.firstNewIssue();
    EXPECT_EQ(first ? (*first)->text : "", expected) << name;
    EXPECT_EQ(caseCounter.size(), issues.size()) << name;
  }
}

TEST_F(NewIssuesCounterTest, FirstNewIssueBreaksTiesByStoreOrderThenByGuidNeverByAddress) {
  // Two opens of the same project allocate the tied issues in either order: the answer must not
  // follow the addresses. Each tied pair is made in both allocation orders and added both ways.
  for (bool const aAtTheLowerAddress : {true, false}) {
    auto first = issueWithKind("", 2, 7);
    auto second = issueWithKind("", 2, 7);
    if (std::less<>{}(first, second) != aAtTheLowerAddress) {
      std::swap(first, second);
    }
    auto const& a = first;
    auto const& b = second;
    a->text = "a";
    b->text = "b";
    a->guid = test::guidOf(1);
    b->guid = test::guidOf(2);
    auto const later = issueWithKind("later", 2, 8);
    // The store reported b before a.
    auto const storeOrder = [&](IssueInstance const& issue) -> std::optional<std::size_t> {
      return &issue == b.get() ? 1 : &issue == a.get() ? 5 : std::optional<std::size_t>{};
    };
    for (auto const& order : {std::vector{a, later, b}, std::vector{b, a, later}}) {
      RecordingNotification caseHook;
      NewIssuesCounter caseCounter(&caseHook);
      for (auto const& issue : order) {
        caseCounter.issueAdded(issue, false);
      }
      EXPECT_EQ(caseCounter.firstNewIssue(storeOrder), b) << "first arrival " << order.front()->text;
      // Without the store's answer the lower issue Guid wins.
      EXPECT_EQ(caseCounter.firstNewIssue(), a) << "first arrival " << order.front()->text;
    }
  }
}

struct InPlaceCase {
  char const* field;
  std::function<void(IssueInstance&)> change;
};

// Each row changes one compared field after the arrival, so a value remembered from the arrival
// would give wrong answers in both directions: it would refuse the old value and accept the new
// one.
TEST_F(NewIssuesCounterTest, AnIssueChangedInPlaceIsComparedByItsCurrentValue) {
  // The store shares its instances; a host may rewrite their message properties while they are new.
  InPlaceCase const cases[] = {
      {"text", [](IssueInstance& issue) { issue.text = "new"; }},
      {"notification kind", [](IssueInstance& issue) { issue.notificationKind = 2; }},
  };
  for (auto const& [field, change] : cases) {
    RecordingNotification caseHook;
    NewIssuesCounter caseCounter(&caseHook);
    auto changed = issueWithKind("old", 0, 1);
    // Taken before the change, while newValue is taken after it; each is an instance of its own.
    auto const oldValue = copyOf(changed);
    caseCounter.issueAdded(changed, false);
    change(*changed);
    auto const newValue = copyOf(changed);

    caseCounter.issueAdded(oldValue, false);  // no issue in the set holds the old value any more
    caseCounter.issueAdded(newValue, false);  // equal to the changed one
    // The 1 is the changed issue and the 2 is oldValue; newValue adds no report because it equals
    // the changed issue as it is now.
    EXPECT_THAT(caseHook.counts, ElementsAre(1U, 2U)) << field;

    // Removal must find the instance although its value is no longer the one it arrived with. The
    // set goes from 2 to 1, then to 0 with oldValue.
    caseCounter.issuesRemoved({changed});
    caseCounter.issuesRemoved({oldValue});
    EXPECT_THAT(caseHook.counts, ElementsAre(1U, 2U, 1U, 0U)) << field;

    // Nothing of the removed instance may linger: with it destroyed, both values count anew.
    changed.reset();
    caseCounter.issueAdded(copyOf(newValue), false);
    caseCounter.issueAdded(copyOf(oldValue), false);
    EXPECT_THAT(caseHook.counts, ElementsAre(1U, 2U, 1U, 0U, 1U, 2U)) << field;
  }
}

// The hook is optional for the panel (a host may not count new issues), so the counter keeps
// its set without one.
TEST(NewIssuesCounterWithoutHookTest, KeepsTheSet) {
  // With a null hook, the arrivals and the removal below would each have caused a report, so each
  // passes the point where the hook is told.
  NewIssuesCounter counter{nullptr};
  auto const a = issueWithKind("a", 2, 1);
  counter.issueAdded(a, false);
  counter.issueAdded(issueWithKind("b", 0, 2), false);
  EXPECT_EQ(counter.size(), 2U);
  counter.issuesRemoved({a});
  EXPECT_EQ(counter.size(), 1U);
}

// The intake hashes each issue once, for the prefetch, and hands the hash to the add: on random
// arrivals (equal copies, the same instance twice, removals and re-arrivals among them) that set
// must be the one plain adds make, report the same sizes and pick the same first new issue.
TEST(NewIssuesCounterWithHashTest, AddsWithThePrefetchedHashKeepTheSetPlainAddsKeep) {
  for (std::uint32_t const seed : {1U, 2U, 3U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const below = [&random](std::uint32_t bound) {
      return static_cast<std::uint32_t>(random() % bound);
    };
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (int i = 0; i < 600; ++i) {
      if (!issues.empty() && below(10) == 0) {
        auto const& earlier = issues[below(static_cast<std::uint32_t>(issues.size()))];
        issues.push_back(below(2) == 0 ? earlier : copyOf(earlier));
        continue;
      }
      auto issue =
          test::issueOf(categoryOf(static_cast<Category::Type>(below(3)), below(4), below(3), 1 + below(5)),
                        {1 + below(6)}, false, "i" + std::to_string(i));
      issue->guid = guidOf(1 + below(200));
      issue->notificationKind = below(4) == 0 ? 2 : 0;
      issue->timeStamp = datetime::DateTime(static_cast<double>(below(50)));
      issues.push_back(std::move(issue));
    }
    RecordingNotification plainHook;
    RecordingNotification hashedHook;
    NewIssuesCounter plain{&plainHook};
    NewIssuesCounter hashed{&hashedHook};
    for (std::size_t i = 0; i < issues.size(); ++i) {
      plain.issueAdded(issues[i], false);
      hashed.issueAddedWithHash(issues[i], hashed.prefetch(*issues[i]));
      if (below(8) == 0) {
        std::vector<std::shared_ptr<IssueInstance>> const gone{
            issues[below(static_cast<std::uint32_t>(i + 1))]};
        plain.issuesRemoved(gone);
        hashed.issuesRemoved(gone);
      }
      ASSERT_EQ(hashed.size(), plain.size()) << "after arrival " << i;
    }
    EXPECT_EQ(hashedHook.counts, plainHook.counts);
    EXPECT_EQ(hashed.firstNewIssue(), plain.firstNewIssue());
    // Both find every issue again for its removal.
    plain.issuesRemoved(issues);
    hashed.issuesRemoved(issues);
    EXPECT_EQ(plain.size(), 0U);
    EXPECT_EQ(hashed.size(), 0U);
  }
}

// Both counts are static calls, so they can be asked for while no panel exists; the answer is then
// 0.
TEST(NewIssuesCountsWithoutPanelTest, AreZero) {
  EXPECT_EQ(UserControl::iGetNumberOfNewIssues(), 0U);
  EXPECT_EQ(UserControl::iGetNumberOfIssues(), 0U);
}

}  // namespace
}  // namespace qor::log::issue::ui

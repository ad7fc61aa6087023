// The store's indexes and counters against a brute-force reference that scans every issue.

#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"

#include "Qor/TestSupport/IssueFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace qor::log::issue {
namespace {

using test::categoryOf;
using test::guidOf;
using Issue = std::shared_ptr<IssueInstance>;
using Type = Category::Type;

// Joins the issue texts with commas for failure output. Each entry is dereferenced, so the list
// must not contain null.
std::string namesOf(std::vector<Issue> const& issues) {
  std::string names;
  for (Issue const& issue : issues) {
    names += (names.empty() ? "" : ",") + issue->text;
  }
  return names;
}

// Puts a criteria into one line for failure output, for example "types{7;}" when type 7 is the
// only filter.
std::string describe(IssueCollectCriteria const& criteria) {
  std::string text = "types{";
  for (Type const type : criteria.types) {
    text += std::to_string(static_cast<int>(type)) + ";";
  }
  text += "}";
  // Unset fields are left out rather than printed as zero, because a filter on the null Guid is
  // different from no filter. Only data1 is printed.
  auto const guid = [&](char const* role, std::optional<Guid> const& value) {
    if (value) {
      text += std::string(" ") + role + "=" + std::to_string(value->data1);
    }
  };
  guid("systemInstance", criteria.systemInstanceGuid);
  guid("action", criteria.actionGuid);
  guid("message", criteria.messageGuid);
  guid("systemType", criteria.systemTypeGuid);
  guid("model", criteria.modelGuid);
  return text;
}

// The reference: issues in a vector in insertion order; every query scans all of them and reads
// each instance's own category and read flag.
class ReferenceStore {
 public:
  // Refuses null, categoryless and already held issues, and reports whether the issue went in, so
  // the caller knows which additions should be announced. Being held is a matter of the instance:
  // another issue with equal contents is accepted.
  bool add(Issue const& issue) {
    if (!issue || !issue->category || holds(issue)) {
      return false;
    }
    m_issues.push_back(issue);
    m_held.insert(issue.get());
    return true;
  }

  [[nodiscard]] bool holds(Issue const& issue) const { return issue && m_held.contains(issue.get()); }

  // Splits the list in one pass, so the kept and the removed issues both stay in insertion order.
  // The removed part is returned as the payload expected in the store's removal event.
  template <class Predicate>
  std::vector<Issue> removeIf(Predicate predicate) {
    std::vector<Issue> removed;
    std::vector<Issue> kept;
    for (Issue const& issue : m_issues) {
      (predicate(issue) ? removed : kept).push_back(issue);
    }
    m_issues = std::move(kept);
    for (Issue const& issue : removed) {
      m_held.erase(issue.get());
    }
    return removed;
  }

  // Gathers the named pointers in a set first. Repeats therefore count once, strangers and null
  // match nothing because add() lets no null in, and the result follows the store order, not the
  // order of the request.
  std::vector<Issue> remove(std::vector<Issue> const& issues) {
    std::unordered_set<IssueInstance const*> named;
    for (Issue const& issue : issues) {
      named.insert(issue.get());
    }
    return removeIf([&](Issue const& issue) { return named.contains(issue.get()); });
  }

  void clear() {
    m_issues.clear();
    m_held.clear();
  }

  // What readStateSet must announce: held issues not yet in that state, first occurrence, in the
  // caller's order. Asked before the store changes the flags.
  [[nodiscard]] std::vector<Issue> readChanges(std::vector<Issue> const& issues, bool read) const {
    std::vector<Issue> changed;
    for (Issue const& issue : issues) {
      // The flags do not change during this loop, so a repeated issue would qualify again; the
      // search drops it. Two unread issues passed as x, y, x with read = true give x, y.
      if (holds(issue) && issue->read != read &&
          std::find(changed.begin(), changed.end(), issue) == changed.end()) {
        changed.push_back(issue);
      }
    }
    return changed;
  }

  // Applies matches() to each issue's category without any index, which defines the right answer
  // for the store's indexed lookup. Insertion order follows from the scan itself.
  [[nodiscard]] std::vector<Issue> collect(IssueCollectCriteria const& criteria) const {
    std::vector<Issue> matching;
    for (Issue const& issue : m_issues) {
      if (criteria.matches(*issue->category)) {
        matching.push_back(issue);
      }
    }
    return matching;
  }

  // Counts from the flags on the instances, so the reference has no counter of its own that could
  // drift.
  [[nodiscard]] static std::size_t unread(std::vector<Issue> const& issues) {
    return static_cast<std::size_t>(
        std::count_if(issues.begin(), issues.end(), [](Issue const& issue) { return !issue->read; }));
  }

  [[nodiscard]] std::vector<Issue> const& issues() const { return m_issues; }

 private:
  std::vector<Issue> m_issues;
  // Holds the same instances as m_issues, for a quick membership test when there are thousands of
  // them. add, removeIf and clear have to change both together.
  std::unordered_set<IssueInstance const*> m_held;
};

// Keeps the payload of every event, to compare with what the reference says should be announced.
class EventRecorder : public StorageListenerInterface {
 public:
  void issueAdded(Issue const& issue, bool /*flag*/) override { added.push_back(issue); }
  // Each call adds one inner vector, so the outer size also tells how many events were broadcast.
  void issuesRemoved(std::vector<Issue> const& issues) override { removed.push_back(issues); }
  void issuesRemoveAll() override { ++removeAlls; }
  void issueReadStateChanged(std::vector<Issue> const& issues, bool read) override {
    readChanged.push_back(issues);
    readStates.push_back(read);
  }
  // Assigns over the object instead of creating another one, because this very instance is the one
  // registered with the broadcaster.
  void clear() { *this = EventRecorder(); }

  std::vector<Issue> added;
  std::vector<std::vector<Issue>> removed;
  int removeAlls = 0;
  std::vector<std::vector<Issue>> readChanged;
  // Runs parallel to readChanged: entry i is the state announced with the issues in
  // readChanged[i].
  std::vector<bool> readStates;
};

// Random operations on the store and the reference side by side. Small key ranges make buckets
// overlap; values one past each range name keys that never hold an issue. The store grows to two
// thousand issues and shrinks again, so both kinds of compaction run. `sharedPercent` of the new
// issues take one of forty shared category records, the others a record of their own (which
// may equal a shared one in its Guids): the store finds buckets through the records it has seen.
class Scenario {
 public:
  Scenario(std::uint32_t seed, std::uint32_t sharedPercent) : m_random(seed), m_sharedPercent(sharedPercent) {
    m_storage.broadcaster().registerListener(m_recorder);
    for (int i = 0; i < 40; ++i) {
      m_categories.push_back(freshCategory());
    }
  }

  void run(int steps) {
    // Stops after the first step that fails, since store and reference have then parted and later
    // steps would mostly repeat the same difference.
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      // Two separate limits make the size swing: once above 2000 the mix stays on removal until
      // fewer than 150 issues are left, and only then turns back to growth. A single limit would
      // let the size hover around it.
      if (m_growing && m_reference.issues().size() > 2000) {
        m_growing = false;
      } else if (!m_growing && m_reference.issues().size() < 150) {
        m_growing = true;
      }
      SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(m_reference.issues().size()) +
                   " issues");
      operate();
      verifyQueries();
    }
  }

 private:
  // Gives 0 to bound - 1. The bound is a divisor and must not be 0, so callers that pick from a
  // list have to know it is not empty.
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(m_random() % bound); }
  bool percent(std::uint32_t chance) { return below(100) < chance; }

  // Now and then a value outside the three types (7 or 9), which criteria may name too.
  Type randomType() {
    if (percent(4)) {
      // randomCriteria can name 7 but not 9, so an issue of type 9 can turn up only in queries
      // without a type filter.
      return static_cast<Type>(percent(50) ? 7 : 9);
    }
    return static_cast<Type>(below(3));
  }

  std::shared_ptr<Category const> freshCategory() {
    return categoryOf(randomType(), below(kSystemInstances), below(kActions), 1 + below(kMessages),
                      below(kSystemTypes), below(kModels));
  }

  // Mostly shared categories; sometimes a new object, possibly equal to a shared one in its Guids.
  std::shared_ptr<Category const> randomCategory() {
    return percent(m_sharedPercent) ? m_categories[below(static_cast<std::uint32_t>(m_categories.size()))]
                                    : freshCategory();
  }

  // Needs at least one stored issue, otherwise the bound passed to below() is 0.
  Issue randomStoredIssue() {
    auto const& issues = m_reference.issues();
    return issues[below(static_cast<std::uint32_t>(issues.size()))];
  }

  // Stored issues picked at random (repeats possible), a stranger and a null among them.
  std::vector<Issue> randomSelection(std::uint32_t maxCount) {
    std::vector<Issue> selection;
    if (!m_reference.issues().empty()) {
      std::uint32_t const count = 1 + below(maxCount);
      for (std::uint32_t i = 0; i < count; ++i) {
        selection.push_back(randomStoredIssue());
      }
    }
    if (percent(20)) {
      // This issue is handed to neither side for storing, so the store must pass over it.
      selection.push_back(newIssue());
    }
    if (percent(10)) {
      selection.push_back(nullptr);
    }
    // The stranger and the null were appended last; shuffling lets them appear at any position,
    // and also puts the stored ones out of store order.
    std::shuffle(selection.begin(), selection.end(), m_random);
    return selection;
  }

  Issue newIssue() {
    // The counter makes each text unique, so a name in a failure message points to one instance.
    // About 30 percent of the issues start out read.
    return test::issueOf(randomCategory(), {1}, percent(30), "i" + std::to_string(m_nextName++));
  }

  // Per mille of each operation: growing mostly adds, shrinking mostly removes.
  struct Mix {
    std::uint32_t add, remove, bySystemInstance, byActionAndSystem, byCategory, readState;  // rest: removeAll
  };
  // In both mixes the six shares add up to 999, which leaves one roll in a thousand for removeAll.
  // A changed share has to be balanced by another to keep that.
  static constexpr Mix kGrowing{700, 100, 10, 10, 30, 149};
  static constexpr Mix kShrinking{100, 300, 50, 50, 50, 449};

  void operate() {
    // Starts from an empty recorder, so the checks below see just the events of this one
    // operation.
    m_recorder->clear();
    Mix const& mix = m_growing ? kGrowing : kShrinking;
    std::uint32_t roll = below(1000);
    // Treats the shares as consecutive ranges by lowering roll after each miss. With kGrowing a
    // roll of 815 misses add (815 - 700 = 115), remove (115 - 100 = 15) and bySystemInstance (15 -
    // 10 = 5), then hits byActionAndSystem because 5 < 10. The calls must stay in one else-if
    // chain for this to work.
    auto const pick = [&](std::uint32_t share) {
      if (roll < share) {
        return true;
      }
      roll -= share;
      return false;
    };
    // An empty store adds whatever the roll says, so the branches below can count on at least one
    // stored issue; byCategory draws one without checking.
    if (pick(mix.add) || m_reference.issues().empty()) {
      std::vector<Issue> accepted;
      std::uint32_t const count = 1 + below(40);
      for (std::uint32_t i = 0; i < count; ++i) {
        // About one in twenty is an issue already held. Both sides must refuse it, and since it is
        // missing from accepted, a second event for it shows up as a difference.
        Issue const issue = percent(5) && !m_reference.issues().empty() ? randomStoredIssue() : newIssue();
        if (m_reference.add(issue)) {
          accepted.push_back(issue);
        }
        m_storage.issueAdd(issue);
      }
      expectEvents(m_recorder->added, accepted, "added");
    } else if (pick(mix.remove)) {
      std::vector<Issue> const selection = randomSelection(m_growing ? 10 : 200);
      std::vector<Issue> const expected = m_reference.remove(selection);
      m_storage.issuesRemove(selection);
      expectRemoved(expected);
    } else if (pick(mix.bySystemInstance)) {
      // Draws 0 to 6, and no issue has system instance 6, so some of these removals must find
      // nothing and stay silent.
      Guid const systemInstance = guidOf(below(kSystemInstances + 1));
      std::vector<Issue> const expected = m_reference.removeIf(
          [&](Issue const& issue) { return issue->category->systemInstanceGuid == systemInstance; });
      m_storage.removeFromSystemInstance(systemInstance);
      expectRemoved(expected);
    } else if (pick(mix.byActionAndSystem)) {
      Guid const systemInstance = guidOf(below(kSystemInstances + 1));
      Guid const action = guidOf(below(kActions + 1));
      std::vector<Issue> const expected = m_reference.removeIf([&](Issue const& issue) {
        return issue->category->systemInstanceGuid == systemInstance && issue->category->actionGuid == action;
      });
      // The action comes first and the system instance second. Both are Guids, so swapped
      // arguments would still compile.
      m_storage.removeFromActionAndSystem(action, systemInstance);
      expectRemoved(expected);
    } else if (pick(mix.byCategory)) {
      // A copy with another type: removal goes by the five Guids only.
      Category category = percent(70) ? *randomStoredIssue()->category : *freshCategory();
      // Changes a local copy; the category object shared by the stored issues keeps its type.
      category.type = randomType();
      std::vector<Issue> const expected =
          m_reference.removeIf([&](Issue const& issue) { return *issue->category == category; });
      m_storage.removeFromCategory(category);
      expectRemoved(expected);
    } else if (pick(mix.readState)) {
      bool const read = percent(50);
      std::vector<Issue> const selection = randomSelection(m_growing ? 30 : 300);
      std::vector<Issue> const expected = m_reference.readChanges(selection, read);
      // The reference needs no matching update: both sides hold the same instances, so the flags
      // changed here are the ones it reads afterwards.
      m_storage.readStateSet(selection, read);
      if (expected.empty()) {
        EXPECT_TRUE(m_recorder->readChanged.empty()) << "readStateSet announced no change";
      } else {
        // ASSERT protects the front() calls below from an empty vector. It leaves only operate();
        // run() then stops before the next step.
        ASSERT_EQ(m_recorder->readChanged.size(), 1U);
        expectEvents(m_recorder->readChanged.front(), expected, "read state changed");
        EXPECT_EQ(m_recorder->readStates.front(), read);
      }
    } else {
      m_reference.clear();
      m_storage.removeAll();
      EXPECT_EQ(m_recorder->removeAlls, 1);
    }
  }

  // One removal must produce one event carrying all removed issues in store order, or no event
  // when nothing matched.
  void expectRemoved(std::vector<Issue> const& expected) {
    if (expected.empty()) {
      EXPECT_TRUE(m_recorder->removed.empty()) << "a removal of nothing was broadcast";
      return;
    }
    ASSERT_EQ(m_recorder->removed.size(), 1U);
    expectEvents(m_recorder->removed.front(), expected, "removed");
  }

  static void expectEvents(std::vector<Issue> const& actual, std::vector<Issue> const& expected,
                           char const* what) {
    // Shared pointers compare by address, so the same instances are required in the same order.
    // The message is built by hand because names say more than printed pointers.
    if (actual != expected) {
      ADD_FAILURE() << what << ": " << namesOf(actual) << "\nexpected: " << namesOf(expected);
    }
  }

  // Shapes the tree's nodes produce (types only; system instance, + action, + message, each with
  // the type filters) and free mixtures of every field.
  IssueCollectCriteria randomCriteria() {
    IssueCollectCriteria criteria;
    // Half of the criteria get no type filter. In the other half the loop may still pick nothing,
    // which leaves the set empty and has the same meaning.
    if (percent(50)) {
      for (int type = 0; type < 3; ++type) {
        if (percent(50)) {
          criteria.types.insert(static_cast<Type>(type));
        }
      }
      if (percent(5)) {
        criteria.types.insert(static_cast<Type>(7));
      }
    }
    // These are lambdas so that a number is drawn only when the chosen shape uses the field.
    // Messages start at 1, so that one gives 1 to 9, with 9 held by no issue.
    auto const systemInstance = [&] { return guidOf(below(kSystemInstances + 1)); };
    auto const action = [&] { return guidOf(below(kActions + 1)); };
    auto const message = [&] { return guidOf(1 + below(kMessages + 1)); };
    // The cases fall from the deepest shape to the shallowest: 3 sets message, action and system
    // instance, 2 the last two, 1 the system instance alone. Both 4 and 5 land in default, so a
    // third of the criteria are free mixtures.
    switch (below(6)) {
      case 0:
        break;
      case 3:
        criteria.messageGuid = message();
        [[fallthrough]];
      case 2:
        criteria.actionGuid = action();
        [[fallthrough]];
      case 1:
        criteria.systemInstanceGuid = systemInstance();
        break;
      default:
        if (percent(40)) {
          criteria.systemInstanceGuid = systemInstance();
        }
        if (percent(40)) {
          criteria.actionGuid = action();
        }
        if (percent(40)) {
          criteria.messageGuid = message();
        }
        if (percent(30)) {
          criteria.systemTypeGuid = guidOf(below(kSystemTypes + 1));
        }
        if (percent(30)) {
          criteria.modelGuid = guidOf(below(kModels + 1));
        }
        break;
    }
    return criteria;
  }

  void verifyQueries() {
    std::vector<Issue> const all = m_storage.issuesGet();
    if (all != m_reference.issues()) {
      ADD_FAILURE() << "issuesGet: " << namesOf(all) << "\nexpected: " << namesOf(m_reference.issues());
    }
    EXPECT_EQ(m_storage.size(), m_reference.issues().size());
    // The order numbers rise along the store order, through every compaction; a stranger has none.
    std::optional<std::size_t> previous;
    for (Issue const& issue : m_reference.issues()) {
      std::optional<std::size_t> const order = m_storage.storeOrderOf(*issue);
      // The numbers must rise but need not be consecutive.
      if (!order || (previous && *order <= *previous)) {
        ADD_FAILURE() << "storeOrderOf " << issue->text << " does not follow the one before it";
        break;
      }
      previous = order;
    }
    // The stranger uses a pool category that stored issues may share, so only the instance itself
    // shows that it is not held.
    EXPECT_FALSE(m_storage.storeOrderOf(*test::issueOf(m_categories.front(), {1}, false, "stranger")));
    for (int i = 0; i < 4; ++i) {
      IssueCollectCriteria const criteria = randomCriteria();
      std::vector<Issue> const expected = m_reference.collect(criteria);
      std::vector<Issue> const collected = m_storage.issuesCollect(criteria);
      if (collected != expected) {
        ADD_FAILURE() << describe(criteria) << "\ncollected: " << namesOf(collected)
                      << "\nexpected:  " << namesOf(expected);
      }
      // Both counts are compared with the reference and not with collected, so a wrong counter is
      // reported on its own even when the collected list is right.
      EXPECT_EQ(m_storage.issuesCount(criteria), expected.size()) << describe(criteria);
      EXPECT_EQ(m_storage.unreadIssuesCount(criteria), ReferenceStore::unread(expected))
          << describe(criteria);
    }
  }

  static constexpr std::uint32_t kSystemInstances = 6;  // 0 (null) to 5
  static constexpr std::uint32_t kActions = 3;          // 0 (no action level) to 2
  static constexpr std::uint32_t kMessages = 8;         // 1 to 8
  static constexpr std::uint32_t kSystemTypes = 3;
  static constexpr std::uint32_t kModels = 3;

  std::mt19937 m_random;
  std::uint32_t m_sharedPercent;
  IssueStorage m_storage;
  ReferenceStore m_reference;
  std::shared_ptr<EventRecorder> m_recorder = std::make_shared<EventRecorder>();
  std::vector<std::shared_ptr<Category const>> m_categories;
  bool m_growing = true;
  int m_nextName = 0;
};

TEST(IssueStorageIndexTest, QueriesAndEventsAgreeWithBruteForceUnderRandomChanges) {
  struct Case {
    std::uint32_t seed;
    std::uint32_t sharedPercent;
  };
  // Mostly shared records; every issue a record of its own; half and half.
  for (Case const c : {Case{1, 85}, Case{2, 85}, Case{3, 85}, Case{4, 0}, Case{5, 50}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", shared " + std::to_string(c.sharedPercent) + " %");
    Scenario scenario(c.seed, c.sharedPercent);
    scenario.run(600);
  }
}

// The readable counterpart: one fixed store, one row per criteria shape.
TEST(IssueStorageIndexTest, CollectAndCountKeepStoreOrderForEveryCriteriaShape) {
  IssueStorage storage;
  struct Stored {
    char const* name;
    Type type;
    std::uint32_t systemInstance, action, message, systemType;
    bool read;
  };
  // a, e and g share system instance, action and message, with e set apart by its system type. c
  // differs from a in the action, d in the message, and b and f sit in system instance 2. Only c
  // and e are read, so the whole store has 7 - 2 = 5 unread issues.
  for (Stored const& s : std::vector<Stored>{{"a", Type::Error, 1, 1, 1, 0, false},
                                             {"b", Type::Warning, 2, 1, 1, 0, false},
                                             {"c", Type::Error, 1, 2, 1, 0, true},
                                             {"d", Type::Message, 1, 1, 2, 0, false},
                                             {"e", Type::Error, 1, 1, 1, 5, true},
                                             {"f", Type::Warning, 2, 0, 1, 0, false},
                                             {"g", Type::Error, 1, 1, 1, 0, false}}) {
    storage.issueAdd(test::issueOf(categoryOf(s.type, s.systemInstance, s.action, s.message, s.systemType),
                                   {1}, s.read, s.name));
  }
  // An empty set or an empty optional leaves that field unfiltered. The number 0 is a real filter:
  // system type 0 selects all but e, whose system type is 5.
  auto const criteria = [](std::set<Type> types, std::optional<std::uint32_t> systemInstance,
                           std::optional<std::uint32_t> action, std::optional<std::uint32_t> message,
                           std::optional<std::uint32_t> systemType = std::nullopt) {
    IssueCollectCriteria result;
    result.types = std::move(types);
    auto const guid = [](std::optional<std::uint32_t> number) {
      return number ? std::optional<Guid>(guidOf(*number)) : std::nullopt;
    };
    result.systemInstanceGuid = guid(systemInstance);
    result.actionGuid = guid(action);
    result.messageGuid = guid(message);
    result.systemTypeGuid = guid(systemType);
    return result;
  };
  struct Case {
    IssueCollectCriteria criteria;
    std::string issues;
    std::size_t unread;
  };
  // The unread column follows from c and e being the read ones: system instance 1, action 1,
  // message 1 gives a, e, g, and without e two are unread. System instance 3, message 9 and type 7
  // occur in no stored issue and must give an empty result.
  std::vector<Case> const cases = {
      {criteria({}, {}, {}, {}), "a,b,c,d,e,f,g", 5},
      {criteria({Type::Error}, {}, {}, {}), "a,c,e,g", 2},
      {criteria({Type::Error, Type::Message}, {}, {}, {}), "a,c,d,e,g", 3},
      {criteria({}, 1, {}, {}), "a,c,d,e,g", 3},
      {criteria({Type::Warning}, 2, {}, {}), "b,f", 2},
      {criteria({}, 1, 1, {}), "a,d,e,g", 3},
      {criteria({}, 2, 0, {}), "f", 1},
      {criteria({}, 1, 1, 1), "a,e,g", 2},
      {criteria({Type::Error}, 1, 1, 1), "a,e,g", 2},
      {criteria({Type::Warning}, 1, 1, 1), "", 0},
      {criteria({}, {}, 1, {}), "a,b,d,e,g", 4},
      {criteria({}, {}, {}, 1), "a,b,c,e,f,g", 4},
      {criteria({}, {}, 1, 1), "a,b,e,g", 3},
      {criteria({}, 1, {}, 1), "a,c,e,g", 2},
      {criteria({}, 1, 1, 1, 5), "e", 0},
      {criteria({}, {}, {}, {}, 0), "a,b,c,d,f,g", 5},
      {criteria({}, 3, {}, {}), "", 0},
      {criteria({}, 1, 1, 9), "", 0},
      {criteria({static_cast<Type>(7)}, {}, {}, {}), "", 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(describe(c.criteria));
    EXPECT_EQ(namesOf(storage.issuesCollect(c.criteria)), c.issues);
    // The list itself was compared with literal text just above, so its size is a sound measure
    // for the count.
    EXPECT_EQ(storage.issuesCount(c.criteria), storage.issuesCollect(c.criteria).size());
    EXPECT_EQ(storage.unreadIssuesCount(c.criteria), c.unread);
  }
}

}  // namespace
}  // namespace qor::log::issue

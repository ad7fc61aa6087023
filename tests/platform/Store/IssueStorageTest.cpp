/*
 * Pins down what callers and listeners of the store observe: which operations broadcast, with
 * which issues and in what order, and what the store answers afterwards. Most tests use a store
 * with two recording listeners that write to one shared log, then compare log lines and joined
 * issue names with literal text. Setup goes through a helper that clears the log, so what remains
 * in it comes from the operations under test. Message overrides are checked on a bare store.
 */
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"

#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue {
namespace {

using test::categoryOf;
using test::guidOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Issue = std::shared_ptr<IssueInstance>;
using Type = Category::Type;

// A null entry is written as "null", so a null in an event's payload would show up in the log line
// instead of crashing the test.
std::string namesOf(std::vector<Issue> const& issues) {
  std::string names;
  for (Issue const& issue : issues) {
    names += (names.empty() ? "" : ",") + (issue ? issue->text : std::string("null"));
  }
  return names;
}

// Records every event as "<name>:<event>(<issue texts>)", followed by the store's size and unread
// count at the time of the call when `withState` is set: that shows the store is updated first.
class RecordingListener : public StorageListenerInterface {
 public:
  RecordingListener(std::string name, std::shared_ptr<test::CallLog> log, IssueStorage const& storage,
                    bool withState)
      : m_name(std::move(name)), m_log(std::move(log)), m_storage(storage), m_withState(withState) {}

  // Optional hook that lets a test act on the store from inside a broadcast. It runs after the
  // event is recorded, so the outer event comes before any it causes.
  std::function<void(Issue const&)> onIssueAdded;

  void issueAdded(Issue const& issue, bool flag) override {
    // The flag is printed as 0 or 1, the same way as the read state further down.
    record("issueAdded(" + namesOf({issue}) + "," + std::to_string(flag) + ")");
    if (onIssueAdded) {
      onIssueAdded(issue);
    }
  }
  void issuesRemoved(std::vector<Issue> const& issues) override {
    record("issuesRemoved(" + namesOf(issues) + ")");
  }
  void issuesRemoveAll() override { record("issuesRemoveAll()"); }
  void issueReadStateChanged(std::vector<Issue> const& issues, bool read) override {
    record("issueReadStateChanged(" + namesOf(issues) + "," + std::to_string(read) + ")");
  }

 private:
  void record(std::string const& event) {
    std::string line = m_name + ":" + event;
    if (m_withState) {
      // This queries the store from inside its own broadcast, so the store has to be able to
      // answer while listeners are being called. The empty criteria matches every issue.
      line += " size=" + std::to_string(m_storage.size()) +
              " unread=" + std::to_string(m_storage.unreadIssuesCount(IssueCollectCriteria{}));
    }
    m_log->add(line);
  }

  std::string m_name;
  std::shared_ptr<test::CallLog> m_log;
  // A reference, not shared ownership: the store must still exist when an event is recorded.
  IssueStorage const& m_storage;
  bool m_withState;
};

// A store with listeners A and B registered in that order, both writing to one log.
struct RecordedStore {
  // Both listeners are built from log and *storage, so those two members have to stay declared
  // above first and second; members are initialized in declaration order.
  explicit RecordedStore(bool withState = false)
      : first(std::make_shared<RecordingListener>("A", log, *storage, withState)),
        second(std::make_shared<RecordingListener>("B", log, *storage, withState)) {
    storage->broadcaster().registerListener(first);
    storage->broadcaster().registerListener(second);
  }

  // Adds an issue whose text is `name`, without logging its event.
  Issue add(std::string name, std::shared_ptr<Category const> category, bool read = false) {
    Issue issue = test::issueOf(std::move(category), {1}, read, std::move(name));
    storage->issueAdd(issue);
    // Empties the whole log, not just the lines of this addition, so a test must take earlier
    // events before it adds more issues this way.
    log->clear();
    return issue;
  }

  std::shared_ptr<IssueStorage> storage = std::make_shared<IssueStorage>();
  std::shared_ptr<test::CallLog> log = std::make_shared<test::CallLog>();
  std::shared_ptr<RecordingListener> first;
  std::shared_ptr<RecordingListener> second;
};

TEST(IssueStorageTest, AddBroadcastsToListenersInRegistrationOrderAfterStoring) {
  RecordedStore store(/*withState*/ true);
  store.storage->issueAdd(test::issueOf(categoryOf(Type::Error, 1, 2, 3), {1}, false, "e1"));
  // Added as already read, which is why unread stays at 1 while size goes to 2. The extra argument
  // reaches the listeners as the second value, 1 instead of the default 0.
  store.storage->issueAdd(test::issueOf(categoryOf(Type::Warning, 1, 2, 3), {1}, true, "e2"), true);

  EXPECT_THAT(store.log->take(),
              ElementsAre("A:issueAdded(e1,0) size=1 unread=1", "B:issueAdded(e1,0) size=1 unread=1",
                          "A:issueAdded(e2,1) size=2 unread=1", "B:issueAdded(e2,1) size=2 unread=1"));
  EXPECT_EQ(namesOf(store.storage->issuesGet()), "e1,e2");
}

TEST(IssueStorageTest, AddIgnoresNullRepeatedAndCategorylessIssues) {
  test::CapturingAssertSink sink;
  RecordedStore store;
  Issue const e1 = store.add("e1", categoryOf(Type::Error, 1, 2, 3));
  Issue const categoryless = test::issueOf(nullptr, {1}, false, "none");

  store.storage->issueAdd(nullptr);
  // The different flag does not make this a new addition: the instance is already held, so no
  // event follows.
  store.storage->issueAdd(e1, true);
  store.storage->issueAdd(categoryless);

  EXPECT_THAT(store.log->calls(), IsEmpty());
  EXPECT_EQ(namesOf(store.storage->issuesGet()), "e1");
  EXPECT_EQ(store.storage->issuesCount(IssueCollectCriteria{}), 1U);
  // Only the issue without a category is reported; null and repeated issues are passed over
  // without a message.
  EXPECT_THAT(sink.messages(), ElementsAre("Issue without category not stored."));
}

TEST(IssueStorageTest, ACategoryWhoseLastIssueWentIsIndexedAgain) {
  RecordedStore store;
  auto const category = categoryOf(Type::Error, 1, 2, 3);
  Issue const e1 = store.add("e1", category);
  // The category loses its last issue twice, first through issuesRemove and then through
  // removeFromCategory, because either way could leave an index entry behind that spoils the next
  // addition.
  store.storage->issuesRemove({e1});
  Issue const e2 = store.add("e2", category);
  store.storage->removeFromCategory(*category);
  store.storage->issueAdd(e1);
  store.storage->issueAdd(test::issueOf(category, {1}, false, "e3"));

  IssueCollectCriteria bySystemInstance;
  bySystemInstance.systemInstanceGuid = guidOf(1);
  // A query by system instance goes by key, so it shows that the returning e1 and the new e3 are
  // found under the category again.
  EXPECT_EQ(namesOf(store.storage->issuesCollect(bySystemInstance)), "e1,e3");
  EXPECT_EQ(store.storage->unreadIssuesCount(bySystemInstance), 2U);
  store.storage->removeFromCategory(*category);
  EXPECT_EQ(store.storage->size(), 0U);
}

TEST(IssueStorageTest, RemoveBroadcastsTheHeldIssuesOnceInStoreOrder) {
  RecordedStore store(/*withState*/ true);
  auto const category = categoryOf(Type::Error, 1, 2, 3);
  Issue const e1 = store.add("e1", category);
  Issue const e2 = store.add("e2", category);
  Issue const e3 = store.add("e3", category, /*read*/ true);
  Issue const e4 = store.add("e4", category);
  Issue const stranger = test::issueOf(category, {1}, false, "stranger");

  // e3 is named first and twice, yet the event lists e1,e3: store order, each once. The stranger
  // and the null are skipped. e2 and e4 remain, both unread, hence size=2 unread=2.
  store.storage->issuesRemove({e3, stranger, e1, nullptr, e3});
  // e1 is already gone and counts as a stranger now, so neither this call nor the empty one below
  // may broadcast.
  store.storage->issuesRemove({stranger, e1});
  store.storage->issuesRemove({});

  EXPECT_THAT(store.log->take(), ElementsAre("A:issuesRemoved(e1,e3) size=2 unread=2",
                                             "B:issuesRemoved(e1,e3) size=2 unread=2"));
  EXPECT_EQ(namesOf(store.storage->issuesGet()), "e2,e4");
}

TEST(IssueStorageTest, RemoveAllEmptiesTheStoreAndAlwaysBroadcasts) {
  RecordedStore store(/*withState*/ true);
  Issue const e1 = store.add("e1", categoryOf(Type::Error, 1, 2, 3));
  store.add("e2", categoryOf(Type::Warning, 4, 5, 6));

  store.storage->removeAll();
  // The store is already empty here, and the event is still expected; the other removals stay
  // silent when they find nothing.
  store.storage->removeAll();

  EXPECT_THAT(store.log->take(),
              ElementsAre("A:issuesRemoveAll() size=0 unread=0", "B:issuesRemoveAll() size=0 unread=0",
                          "A:issuesRemoveAll() size=0 unread=0", "B:issuesRemoveAll() size=0 unread=0"));
  // Asks by key as well, since an index entry that outlived removeAll would not show in the size.
  IssueCollectCriteria bySystemInstance;
  bySystemInstance.systemInstanceGuid = guidOf(1);
  EXPECT_THAT(store.storage->issuesCollect(bySystemInstance), IsEmpty());
  // The emptied store is as good as new: the same issue can come back.
  store.storage->issueAdd(e1);
  EXPECT_EQ(namesOf(store.storage->issuesCollect(bySystemInstance)), "e1");
}

TEST(IssueStorageTest, RemovalByKeyRemovesExactlyTheMatchingIssues) {
  // e1 and e5 share a category (the type is no part of it); e6 differs from e1 in its system type
  // only; e3 shares action 1 but sits in system instance 2.
  auto const fill = [](RecordedStore& store) {
    store.add("e1", categoryOf(Type::Error, 1, 1, 1));
    store.add("e2", categoryOf(Type::Warning, 1, 2, 1));
    store.add("e3", categoryOf(Type::Error, 2, 1, 1));
    store.add("e4", categoryOf(Type::Message, 1, 1, 2));
    store.add("e5", categoryOf(Type::Warning, 1, 1, 1));
    store.add("e6", categoryOf(Type::Error, 1, 1, 1, /*systemType*/ 7));
  };
  struct Case {
    std::string name;
    // Each case supplies its removal as a function, so one loop can run and check all the ways to
    // remove by key.
    std::function<void(IssueStorage&)> remove;
    std::vector<std::string> events;
    std::string remaining;
  };
  std::vector<Case> const cases = {
      {"system instance",
       [](IssueStorage& s) { s.removeFromSystemInstance(guidOf(1)); },
       {"A:issuesRemoved(e1,e2,e4,e5,e6)", "B:issuesRemoved(e1,e2,e4,e5,e6)"},
       "e3"},
      {"action in system instance",
       [](IssueStorage& s) { s.removeFromActionAndSystem(guidOf(1), guidOf(1)); },
       {"A:issuesRemoved(e1,e4,e5,e6)", "B:issuesRemoved(e1,e4,e5,e6)"},
       "e2,e3"},
      {"other action in system instance",
       [](IssueStorage& s) {
         // Swapped arguments would ask for action 1 in system instance 2 and take e3 instead of
         // e2, so this case fixes the order of the two Guids.
         s.removeFromActionAndSystem(/*action*/ guidOf(2), /*systemInstance*/ guidOf(1));
       },
       {"A:issuesRemoved(e2)", "B:issuesRemoved(e2)"},
       "e1,e3,e4,e5,e6"},
      {"category of any type",
       [](IssueStorage& s) { s.removeFromCategory(*categoryOf(Type::Message, 1, 1, 1)); },
       {"A:issuesRemoved(e1,e5)", "B:issuesRemoved(e1,e5)"},
       "e2,e3,e4,e6"},
      {"unknown system instance",
       [](IssueStorage& s) { s.removeFromSystemInstance(guidOf(9)); },
       {},
       "e1,e2,e3,e4,e5,e6"},
      {"action of another system instance",
       [](IssueStorage& s) { s.removeFromActionAndSystem(guidOf(2), guidOf(2)); },
       {},
       "e1,e2,e3,e4,e5,e6"},
      {"unknown category",
       [](IssueStorage& s) { s.removeFromCategory(*categoryOf(Type::Error, 1, 1, 1, 0, 9)); },
       {},
       "e1,e2,e3,e4,e5,e6"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a newly filled store, because the removal changes it and the expected texts
    // assume all six issues.
    RecordedStore store;
    fill(store);
    c.remove(*store.storage);
    EXPECT_EQ(store.log->take(), c.events);
    EXPECT_EQ(namesOf(store.storage->issuesGet()), c.remaining);
    // The indexes follow: nothing removed is still found under its keys.
    IssueCollectCriteria inSystemInstance1;
    inSystemInstance1.systemInstanceGuid = guidOf(1);
    std::string expectedInSystemInstance1;
    // Works out the expected answer from the plain list, which was checked just above, and
    // compares it with the lookup by key.
    for (Issue const& issue : store.storage->issuesGet()) {
      if (issue->category->systemInstanceGuid == guidOf(1)) {
        expectedInSystemInstance1 += (expectedInSystemInstance1.empty() ? "" : ",") + issue->text;
      }
    }
    EXPECT_EQ(namesOf(store.storage->issuesCollect(inSystemInstance1)), expectedInSystemInstance1);
  }
}

TEST(IssueStorageTest, ReadStateSetBroadcastsEachHeldIssueWhoseStateChanged) {
  RecordedStore store(/*withState*/ true);
  auto const category = categoryOf(Type::Error, 1, 2, 3);
  Issue const e1 = store.add("e1", category);
  Issue const e2 = store.add("e2", category, /*read*/ true);
  Issue const e3 = store.add("e3", category);
  Issue const stranger = test::issueOf(category, {1}, false, "stranger");

  // The event follows the caller's order, e3 before e1, unlike a removal, which reports in store
  // order. e2 is left out because it is read already, the second e3 because its state changed only
  // once.
  store.storage->readStateSet({e3, e2, stranger, nullptr, e1, e3}, true);
  EXPECT_THAT(store.log->take(), ElementsAre("A:issueReadStateChanged(e3,e1,1) size=3 unread=0",
                                             "B:issueReadStateChanged(e3,e1,1) size=3 unread=0"));
  EXPECT_TRUE(e1->read && e2->read && e3->read);
  EXPECT_FALSE(stranger->read);

  // Both are read by now, so nothing changes. The stranger below is not held, so that call must be
  // silent as well.
  store.storage->readStateSet({e1, e2}, true);
  store.storage->readStateSet({stranger}, false);
  EXPECT_THAT(store.log->calls(), IsEmpty());

  store.storage->readStateSet({e2}, false);
  EXPECT_THAT(store.log->take(), ElementsAre("A:issueReadStateChanged(e2,0) size=3 unread=1",
                                             "B:issueReadStateChanged(e2,0) size=3 unread=1"));
  IssueCollectCriteria errors;
  errors.types = {Type::Error};
  // The counts per type follow the change too: e2 is the one unread issue among the three errors.
  EXPECT_EQ(store.storage->unreadIssuesCount(errors), 1U);
  EXPECT_EQ(store.storage->issuesCount(errors), 3U);
}

TEST(IssueStorageTest, ReadStateSetPicksUpAFlagFlippedOnTheInstance) {
  RecordedStore store;
  Issue const e1 = store.add("e1", categoryOf(Type::Error, 1, 2, 3));

  e1->read = true;  // bypasses the store: counts keep the state the store last saw
  EXPECT_EQ(store.storage->unreadIssuesCount(IssueCollectCriteria{}), 1U);

  // The instance already carries the requested flag, but the store still has it down as unread. It
  // must compare with its own record: the event goes out and the unread count falls from 1 to 0.
  store.storage->readStateSet({e1}, true);
  EXPECT_THAT(store.log->take(),
              ElementsAre("A:issueReadStateChanged(e1,1)", "B:issueReadStateChanged(e1,1)"));
  EXPECT_EQ(store.storage->unreadIssuesCount(IssueCollectCriteria{}), 0U);
}

TEST(IssueStorageTest, ListenerMayAddIssuesWhileAnAdditionIsBroadcast) {
  RecordedStore store;
  auto const category = categoryOf(Type::Error, 1, 2, 3);
  // Enough nested additions to move the store's own storage while the outer broadcast runs.
  store.first->onIssueAdded = [&](Issue const& issue) {
    // Nested additions call this hook again with the text "inner"; the check on "outer" is what
    // ends the recursion.
    if (issue->text == "outer") {
      for (int i = 0; i < 100; ++i) {
        store.storage->issueAdd(test::issueOf(category, {1}, false, "inner"));
      }
    }
  };

  store.storage->issueAdd(test::issueOf(category, {1}, false, "outer"));

  std::vector<std::string> const events = store.log->take();
  // 101 issues reach two listeners each, which makes 202 events. Each inner addition runs to its
  // end, A then B, while A is still handling the outer one, so B hears of "outer" last.
  ASSERT_EQ(events.size(), 202U);
  EXPECT_EQ(events.front(), "A:issueAdded(outer,0)");
  EXPECT_EQ(events[1], "A:issueAdded(inner,0)");
  EXPECT_EQ(events[2], "B:issueAdded(inner,0)");
  EXPECT_EQ(events.back(), "B:issueAdded(outer,0)");
  EXPECT_EQ(store.storage->size(), 101U);
}

TEST(IssueStorageTest, MessageOverridesAreKeptPerMessageAcrossRemoveAll) {
  IssueStorage storage;
  EXPECT_EQ(storage.messageOverrideGet(guidOf(3)), nullptr);

  storage.messageOverrideSet(guidOf(3), {Type::Warning, "first", std::nullopt});
  IssueStorage::MessageOverride const* const kept = storage.messageOverrideGet(guidOf(3));
  // A second set replaces the whole override instead of merging into it: the type goes from
  // Warning back to unset because this one leaves it out.
  storage.messageOverrideSet(guidOf(3), {std::nullopt, "second", 2});
  storage.removeAll();

  // The pointer fetched before the second set and before removeAll must still be the current one.
  // ASSERT stops the test here if it is not, since the lines below read through it.
  ASSERT_EQ(storage.messageOverrideGet(guidOf(3)), kept);
  EXPECT_EQ(kept->type, std::nullopt);
  EXPECT_EQ(kept->text, "second");
  EXPECT_EQ(kept->notificationKind, 2);
  EXPECT_EQ(storage.messageOverrideGet(guidOf(4)), nullptr);
}

}  // namespace
}  // namespace qor::log::issue

/*
 * Tests the free functions that remove issues from whichever store is current. The fixture fills a
 * store with three issues but leaves no store current, so each test decides what the functions act
 * on. A listener registered with a store's broadcaster turns removal events into strings, which
 * lets a test compare the announcement as well as the issues left behind. One table of removal
 * cases drives the tests both with and without a current store.
 */
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"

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
using Type = Category::Type;

// Joins the texts with commas in the order given: no issues yield an empty string, e1 and e2 yield
// "e1,e2".
std::string namesOf(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  std::string names;
  for (auto const& issue : issues) {
    names += (names.empty() ? "" : ",") + issue->text;
  }
  return names;
}

// Counts removal events, so a test sees that the store announced what it did.
class RemovalCounter : public StorageListenerInterface {
 public:
  void issueAdded(std::shared_ptr<IssueInstance> const& /*issue*/, bool /*flag*/) override {}
  void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) override {
    events.push_back("issuesRemoved(" + namesOf(issues) + ")");
  }
  void issuesRemoveAll() override { events.emplace_back("issuesRemoveAll()"); }
  void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                             bool /*read*/) override {}

  std::vector<std::string> events;
};

// The current store is process-wide: each test restores what it found.
class RemoveIssuesTest : public ::testing::Test {
 protected:
  // Setting an empty pointer clears the current store and hands back the earlier one, which the
  // destructor reinstates.
  RemoveIssuesTest() : m_previous(currentStorageSet({})) {
    storage->broadcaster().registerListener(listener);
    auto const add = [&](char const* name, std::uint32_t systemInstance, std::uint32_t action) {
      storage->issueAdd(test::issueOf(categoryOf(Type::Error, systemInstance, action, 3), {1}, false, name));
    };
    // The numbers overlap on purpose of the filters: e1 and e2 share system instance 1, e1 and e3
    // share action 1, so a filter that ignored one of them would remove the wrong set.
    add("e1", 1, 1);
    add("e2", 1, 2);
    add("e3", 2, 1);
  }
  ~RemoveIssuesTest() override { currentStorageSet(m_previous); }

  std::shared_ptr<IssueStorage> storage = std::make_shared<IssueStorage>();
  std::shared_ptr<RemovalCounter> listener = std::make_shared<RemovalCounter>();

 private:
  std::weak_ptr<IssueStorage> m_previous;
};

struct RemovalCase {
  char const* name;
  std::function<void()> remove;
  char const* event;
  char const* remaining;
};

// The category case asks with type Warning although e3 was added as Error; the removal is still
// expected, so the type must not take part in the match.
std::vector<RemovalCase> removalCases() {
  return {
      {"all", [] { removeAllIssues(); }, "issuesRemoveAll()", ""},
      {"system instance", [] { removeIssuesFromSystemInstance(guidOf(1)); }, "issuesRemoved(e1,e2)", "e3"},
      {"action and system",
       [] { removeIssuesFromActionAndSystem(/*action*/ guidOf(2), /*systemInstance*/ guidOf(1)); },
       "issuesRemoved(e2)", "e1,e3"},
      {"category", [] { removeIssuesFromCategory(*categoryOf(Type::Warning, 2, 1, 3)); }, "issuesRemoved(e3)",
       "e1,e2"},
  };
}

TEST_F(RemoveIssuesTest, EachFunctionRemovesFromTheCurrentStore) {
  for (RemovalCase const& c : removalCases()) {
    SCOPED_TRACE(c.name);
    // A fresh store for each case keeps one removal from shrinking the input of the next.
    auto const store = std::make_shared<IssueStorage>();
    for (auto const& issue : storage->issuesGet()) {
      store->issueAdd(issue);
    }
    auto const counter = std::make_shared<RemovalCounter>();
    store->broadcaster().registerListener(counter);
    currentStorageSet(store);

    c.remove();

    // ElementsAre with one entry also fails on a second event, so a removal must be announced
    // exactly once.
    EXPECT_THAT(counter->events, ::testing::ElementsAre(c.event));
    EXPECT_EQ(namesOf(store->issuesGet()), c.remaining);
  }
}

TEST_F(RemoveIssuesTest, WithoutCurrentStoreNothingIsRemoved) {
  for (RemovalCase const& c : removalCases()) {
    SCOPED_TRACE(c.name);
    c.remove();
  }
  EXPECT_TRUE(listener->events.empty());
  EXPECT_EQ(namesOf(storage->issuesGet()), "e1,e2,e3");
}

TEST_F(RemoveIssuesTest, CurrentStoreIsHeldWeakly) {
  EXPECT_EQ(currentStorage(), nullptr);
  EXPECT_TRUE(currentStorageSet(storage).expired());
  EXPECT_EQ(currentStorage(), storage);

  auto other = std::make_shared<IssueStorage>();
  EXPECT_EQ(currentStorageSet(other).lock(), storage);
  // Drops the last owner of the current store. The current store then becomes null and does not
  // fall back to the one set before.
  other.reset();

  EXPECT_EQ(currentStorage(), nullptr);
  for (RemovalCase const& c : removalCases()) {
    c.remove();
  }
  EXPECT_EQ(namesOf(storage->issuesGet()), "e1,e2,e3");
}

}  // namespace
}  // namespace qor::log::issue

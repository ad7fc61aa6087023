/*
 * Tests the counters that keep a total and an unread number for each issue type. The table calls
 * the event handlers directly on new counters, and the last test registers counters as a listener
 * of a real IssueStorage to check that its events lead to the same results. Both compare the
 * counts as one text, in which a type without an entry is absent and a type counted down to zero
 * is not.
 */
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/UI/Log/Issue/IssueCounters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using qor::test::categoryOf;
using qor::test::issueOf;

using Type = Category::Type;
using Issues = std::vector<std::shared_ptr<IssueInstance>>;

std::shared_ptr<IssueInstance> issue(Type type, bool read = false) {
  return issueOf(categoryOf(type, 1, 2, 3, 50), {1}, read);
}

// Every entry as "<type> <total>/<unread>", in type order: "error 2/1 warning 0/0".
std::string countsText(IssueCounters const& counters) {
  std::string text;
  // Walks the existing entries only, so the text tells "no entry" (nothing) from "entry at zero"
  // ("warning 0/0").
  for (auto const& [type, element] : counters.issueTypeCounter().counts()) {
    if (!text.empty()) {
      text += ' ';
    }
    text += type == Type::Message ? "message" : type == Type::Error ? "error" : "warning";
    text += ' ' + std::to_string(element.m_total) + '/' + std::to_string(element.m_unread);
  }
  return text;
}

TEST(IssueCountersTest, StoreEventsChangeTheCountsOfTheIssueType) {
  struct Case {
    char const* name;
    std::function<void(IssueCounters&)> events;
    char const* counts;  // total/unread per type
  };
  // These two are captured by reference and reused in several cases, so they have to live until
  // the loop below is done.
  auto const unreadError = issue(Type::Error);
  auto const readError = issue(Type::Error, true);
  std::vector<Case> const cases = {
      {"unread issue counts in total and unread", [&](IssueCounters& c) { c.issueAdded(unreadError, false); },
       "error 1/1"},
      {"read issue counts in total only", [&](IssueCounters& c) { c.issueAdded(readError, false); },
       "error 1/0"},
      {"flagged issue is not counted, not even as an entry",
       [&](IssueCounters& c) { c.issueAdded(unreadError, true); }, ""},
      {"each type has its own entry",
       [&](IssueCounters& c) {
         c.issueAdded(issue(Type::Warning), false);
         c.issueAdded(issue(Type::Message, true), false);
         c.issueAdded(unreadError, false);
       },
       "message 1/0 error 1/1 warning 1/1"},
      {"removing a read issue keeps the unread count",
       [&](IssueCounters& c) {
         c.issueAdded(unreadError, false);
         c.issueAdded(readError, false);
         // The total goes from 2 to 1, but the unread count stays at 1 because the removed issue
         // was read.
         c.issuesRemoved({readError});
       },
       "error 1/1"},
      {"removing more than was counted stops at zero",
       [&](IssueCounters& c) {
         c.issueAdded(unreadError, false);
         // One issue was counted and two are removed; both numbers stop at 0 instead of wrapping
         // around.
         c.issuesRemoved({unreadError, unreadError});
       },
       "error 0/0"},
      {"removing a type never counted creates its entry at zero",
       [&](IssueCounters& c) { c.issuesRemoved({issue(Type::Warning)}); }, "warning 0/0"},
      {"every issue marked unread counts, whatever its previous state",
       [&](IssueCounters& c) {
         c.issueAdded(unreadError, false);
         c.issueAdded(issue(Type::Error), false);
         // The list's length is what counts: two unread issues plus two entries, both the same
         // issue, give 4 unread with a total of 2.
         c.issueReadStateChanged({unreadError, unreadError}, false);
       },
       "error 2/4"},
      {"marking read stops at zero and leaves the total",
       [&](IssueCounters& c) {
         c.issueAdded(unreadError, false);
         // Two entries are marked read with only one counted unread, so unread stops at 0 while
         // the total stays 1.
         c.issueReadStateChanged({unreadError, readError}, true);
       },
       "error 1/0"},
      {"a read-state change of a type never counted creates its entry",
       [&](IssueCounters& c) { c.issueReadStateChanged({issue(Type::Message)}, false); }, "message 0/1"},
      {"remove all drops every entry",
       [&](IssueCounters& c) {
         c.issueAdded(unreadError, false);
         // Creates a warning entry at zero, so that removing all has to drop such an entry too and
         // not just reset the numbers.
         c.issuesRemoved({issue(Type::Warning)});
         c.issuesRemoveAll();
       },
       ""},
  };
  for (Case const& c : cases) {
    // New counters for each case, so no case depends on the one before it.
    IssueCounters counters;
    c.events(counters);
    EXPECT_EQ(countsText(counters), c.counts) << c.name;
  }
}

TEST(IssueCountersTest, MissingTypeReadsAsZero) {
  IssueCounters counters;
  counters.issueAdded(issue(Type::Error), false);
  // Asking for a type that was never counted answers zeros.
  IssueTypeCountElement const warnings = counters.issueTypeCounter().countOf(Type::Warning);
  EXPECT_EQ(warnings.m_total, 0U);
  EXPECT_EQ(warnings.m_unread, 0U);
  EXPECT_EQ(countsText(counters), "error 1/1");  // asking does not create an entry
}

TEST(IssueCountersTest, FollowsTheStoreItListensTo) {
  auto const store = std::make_shared<IssueStorage>();
  auto const counters = std::make_shared<IssueCounters>();
  // Registered before the first issue is added, so that the counters hear of all of them.
  store->broadcaster().registerListener(counters);
  auto const a = issue(Type::Error);
  auto const b = issueOf(categoryOf(Type::Error, 1, 2, 4, 50), {1});
  store->issueAdd(a);
  store->issueAdd(b);
  // Stored with the flag set, so it leaves no warning entry in the counts below.
  store->issueAdd(issue(Type::Warning), true);
  // Two unread errors make 2/2, and marking one as read makes 2/1.
  store->readStateSet({a}, true);
  EXPECT_EQ(countsText(*counters), "error 2/1");

  // The removed error is the one still unread, so both numbers drop by one, to 1/0.
  store->issuesRemove({b});
  EXPECT_EQ(countsText(*counters), "error 1/0");

  store->removeAll();
  EXPECT_EQ(countsText(*counters), "");
  store->broadcaster().unregisterListener(counters);
}

}  // namespace
}  // namespace qor::log::issue::ui

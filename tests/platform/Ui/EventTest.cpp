/*
 * Tests an event that calls its handlers in append order and, for a non-void result, returns the
 * last handler's answer. Appending yields a connection that can remove the handler later, even
 * while the event is being raised. Handlers record their calls in a vector, so the expected lists
 * show both order and omissions. Much of the file pins down what happens when the handler list
 * changes during a raise or when connections and events end at different times.
 */
#include "QorIssueUi/Qor/Event/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using ::testing::ElementsAre;

struct Sender {};
using Notification = Event<Sender, void, int>;
using Query = Event<Sender, std::string, int>;

TEST(EventTest, HandlersRunInAppendOrderWithTheEventAndArguments) {
  Sender sender;
  // The event keeps the sender's address, so the sender is declared first and outlives it.
  Notification event(&sender);
  std::vector<std::string> calls;
  event += [&](Notification& raised, int value) {
    calls.push_back("first(" + std::to_string(value) + (raised.sender() == &sender ? ",sender)" : ")"));
  };
  event.append([&](Notification&, int value) { calls.push_back("second(" + std::to_string(value) + ")"); });

  event.raise(7);

  EXPECT_THAT(calls, ElementsAre("first(7,sender)", "second(7)"));
  EXPECT_EQ(event.handlerCount(), 2U);
}

TEST(EventTest, ResultIsTheLastHandlersAnswerOrNothing) {
  Query query;
  // With no handler there is no answer, so the result is an empty optional, not an empty string.
  EXPECT_EQ(query.raise(1), std::nullopt);

  query += [](Query&, int value) { return "a" + std::to_string(value); };
  query += [](Query&, int value) { return "b" + std::to_string(value); };
  EXPECT_EQ(query.raise(2), "b2");
}

TEST(EventTest, DisconnectingDuringARaiseSkipsThatHandlerFromThenOn) {
  Notification event;
  std::vector<std::string> calls;
  // Declared ahead of the handlers because the first one captures it by reference; it is assigned
  // once the third handler is appended, before the raise.
  EventConnection third;
  EventConnection first = event += [&](Notification&, int) {
    calls.emplace_back("first");
    third.disconnect();
  };
  event += [&](Notification&, int) {
    calls.emplace_back("second");
    first.disconnect();  // itself already ran: only later raises skip it
  };
  third = event += [&](Notification&, int) { calls.emplace_back("third"); };

  event.raise(0);
  // The third handler was disconnected by the first before its turn, so it is skipped within the
  // same raise.
  EXPECT_THAT(calls, ElementsAre("first", "second"));
  EXPECT_FALSE(first.connected());
  EXPECT_FALSE(third.connected());

  calls.clear();
  event.raise(0);
  EXPECT_THAT(calls, ElementsAre("second"));
  EXPECT_EQ(event.handlerCount(), 1U);
}

TEST(EventTest, HandlersAppendedDuringARaiseWaitForTheNextOne) {
  Notification event;
  std::vector<std::string> calls;
  // Keeps the outer handler from appending another late handler on the second raise, which would
  // grow the list each time.
  bool appended = false;
  event += [&](Notification& raised, int) {
    calls.emplace_back("outer");
    if (!appended) {
      appended = true;
      raised += [&](Notification&, int) { calls.emplace_back("late"); };
    }
  };

  event.raise(0);
  EXPECT_THAT(calls, ElementsAre("outer"));
  calls.clear();
  event.raise(0);
  EXPECT_THAT(calls, ElementsAre("outer", "late"));
}

// The handler at depth 0 disconnects h2 and then raises again with depth 1. The inner raise runs
// h1 and h3, and the outer one resumes after h1 with h3. Were the dead slot removed when the inner
// raise ends, the outer position would shift and h3@0 could be lost.
TEST(EventTest, NestedRaiseKeepsDisconnectedSlotsUntilTheOuterRaiseEnds) {
  Notification event;
  std::vector<std::string> calls;
  EventConnection victim;
  event += [&](Notification& raised, int depth) {
    calls.push_back("h1@" + std::to_string(depth));
    if (depth == 0) {
      victim.disconnect();
      raised.raise(1);
    }
  };
  victim = event += [&](Notification&, int depth) { calls.push_back("h2@" + std::to_string(depth)); };
  event += [&](Notification&, int depth) { calls.push_back("h3@" + std::to_string(depth)); };

  event.raise(0);

  EXPECT_THAT(calls, ElementsAre("h1@0", "h1@1", "h3@1", "h3@0"));
  EXPECT_EQ(event.handlerCount(), 2U);
}

TEST(EventTest, ScopedConnectionDisconnectsWhenDestroyedOrReplaced) {
  Notification event;
  std::vector<std::string> calls;
  {
    ScopedEventConnection scoped = event += [&](Notification&, int) { calls.emplace_back("scoped"); };
    event.raise(0);
    EXPECT_TRUE(scoped.connected());
  }
  event.raise(0);
  EXPECT_THAT(calls, ElementsAre("scoped"));

  calls.clear();
  ScopedEventConnection holder = event += [&](Notification&, int) { calls.emplace_back("old"); };
  // The right side runs first, so the new handler is appended before the assignment disconnects
  // the old one.
  holder = event += [&](Notification&, int) { calls.emplace_back("new"); };
  // Moving transfers the duty to disconnect without disconnecting: the new handler still runs and
  // the source is left empty.
  ScopedEventConnection moved(std::move(holder));
  event.raise(0);
  EXPECT_THAT(calls, ElementsAre("new"));
  EXPECT_TRUE(moved.connected());
  EXPECT_FALSE(holder.connected());  // NOLINT(bugprone-use-after-move): moved-from is empty by design
}

TEST(EventTest, ConnectionOutlivingItsEventIsHarmless) {
  EventConnection connection;
  {
    Notification event;
    connection = event += [](Notification&, int) {};
    EXPECT_TRUE(connection.connected());
  }
  EXPECT_FALSE(connection.connected());
  // Disconnecting after the event is gone must do nothing, because the connection no longer has an
  // event to reach.
  connection.disconnect();
  ScopedEventConnection scoped;
  {
    Notification event;
    scoped = ScopedEventConnection(event += [](Notification&, int) {});
  }
  EXPECT_FALSE(scoped.connected());
}

// The return value tells whether a handler was called: false on an empty event. Once the last
// handler is disconnected, the call falls back to the one before it, giving "last1" and then
// "first2".
TEST(EventTest, RaiseLastCallsOnlyTheMostRecentConnectedHandler) {
  Notification event;
  std::vector<std::string> calls;
  EXPECT_FALSE(event.raiseLast(1));

  event += [&](Notification&, int value) { calls.push_back("first" + std::to_string(value)); };
  EventConnection last = event +=
      [&](Notification&, int value) { calls.push_back("last" + std::to_string(value)); };
  EXPECT_TRUE(event.raiseLast(1));
  last.disconnect();
  EXPECT_TRUE(event.raiseLast(2));

  EXPECT_THAT(calls, ElementsAre("last1", "first2"));
}

TEST(EventTest, EventWithoutArgumentsRaisesAllHandlers) {
  Event<Sender, void> clicked;
  int clicks = 0;
  clicked += [&](Event<Sender, void>&) { ++clicks; };
  clicked += [&](Event<Sender, void>&) { ++clicks; };
  clicked.raise();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace qor

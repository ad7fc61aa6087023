/*
 * Pins down how the broadcaster treats call order, duplicates, expired and null entries, and
 * changes made from inside a running call. Probes append to one shared log; the fixture's helper
 * broadcasts a value and drains that log, so each comparison sees only the calls since the last
 * drain. Assertion reports collect separately in a sink that the helper leaves alone, so a test
 * clears it before checking for newer reports.
 */
#include "QorIssueUi/Core/Utilities/Template/Broadcaster.h"

#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/CapturingAssertSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qor::test::broadcaster {

// Stays outside the unnamed namespace because a test below expects its plain qualified name in the
// reported function text.
class ProbeListenerInterface {
 public:
  virtual ~ProbeListenerInterface() = default;
  virtual void onEvent(int value) = 0;
};

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// Writes "name(value)" into a shared log; `during` runs inside the call, after logging.
class Probe final : public ProbeListenerInterface {
 public:
  Probe(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
  void onEvent(int value) override {
    m_log.add(m_name + "(" + std::to_string(value) + ")");
    // Calling an empty std::function would throw, so probes without a hook skip this.
    if (during) {
      during();
    }
  }
  [[nodiscard]] std::string const& name() const { return m_name; }
  std::function<void()> during;

 private:
  std::string m_name;
  CallLog& m_log;
};

class BroadcasterTest : public ::testing::Test {
 protected:
  std::shared_ptr<Probe> probe(std::string name) { return std::make_shared<Probe>(std::move(name), m_log); }
  Strings broadcast(int value) {
    m_broadcaster.broadcast(&ProbeListenerInterface::onEvent, value);
    return m_log.take();
  }

  // Members are destroyed in reverse order, so the broadcaster goes before the log and the sink.
  CapturingAssertSink m_sink;
  CallLog m_log;
  Broadcaster<ProbeListenerInterface> m_broadcaster;
};

TEST_F(BroadcasterTest, CallsListenersInRegistrationOrder) {
  auto const a = probe("a");
  auto const b = probe("b");
  auto const c = probe("c");
  // The order b, a, c differs from both creation and name order, so neither could pass for
  // registration order.
  m_broadcaster.registerListener(b);
  m_broadcaster.registerListener(a);
  m_broadcaster.registerListener(c);
  EXPECT_EQ(broadcast(1), (Strings{"b(1)", "a(1)", "c(1)"}));
  // A callable taking the interface works as well as a member pointer.
  m_broadcaster.broadcast([](ProbeListenerInterface& listener, int value) { listener.onEvent(value * 2); },
                          4);
  EXPECT_EQ(m_log.take(), (Strings{"b(8)", "a(8)", "c(8)"}));
  EXPECT_TRUE(m_sink.reports().empty());
}

TEST_F(BroadcasterTest, ListenerDeletedWithoutUnregisteringIsReportedOnEveryBroadcast) {
  auto const a = probe("a");
  auto b = probe("b");
  auto const c = probe("c");
  // The braced list holds copies of the pointers only until the loop ends; after that, resetting b
  // drops its last owner.
  for (auto const& listener : {a, b, c}) {
    m_broadcaster.registerListener(listener);
  }
  b.reset();  // the broadcaster holds it weakly only

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(broadcast(round),
              (Strings{"a(" + std::to_string(round) + ")", "c(" + std::to_string(round) + ")"}));
    EXPECT_EQ(m_sink.messages(), Strings{"Listener got deleted without unregistering first"});
    // Without this the second round would see two messages and could not show that each broadcast
    // reports afresh.
    m_sink.clear();
  }
  EXPECT_EQ(m_broadcaster.listenerCount(), 3U);  // a broadcast never removes entries
}

TEST_F(BroadcasterTest, ListenerRegisteredTwiceIsCalledTwiceAndOneUnregisterRemovesBoth) {
  auto const a = probe("a");
  auto const b = probe("b");
  m_broadcaster.registerListener(a);
  m_broadcaster.registerListener(b);
  m_broadcaster.registerListener(a);
  EXPECT_EQ(broadcast(1), (Strings{"a(1)", "b(1)", "a(1)"}));

  // The list is a, b, a here; one call takes out both a entries and leaves a count of 1.
  m_broadcaster.unregisterListener(a);
  EXPECT_EQ(broadcast(2), Strings{"b(2)"});
  EXPECT_EQ(m_broadcaster.listenerCount(), 1U);
  EXPECT_TRUE(m_sink.reports().empty());
}

TEST_F(BroadcasterTest, UnregisterKeepsTheOrderOfTheRestAndSkipsExpiredEntries) {
  auto const a = probe("a");
  auto dead = probe("dead");
  auto const b = probe("b");
  auto const c = probe("c");
  for (auto const& listener : {a, dead, b, c}) {
    m_broadcaster.registerListener(listener);
  }
  dead.reset();
  m_broadcaster.unregisterListener(b);
  EXPECT_TRUE(m_sink.reports().empty());  // the expired entry neither matches nor disturbs
  // Four entries minus b leaves a, the expired one and c: unregistering does not sweep out dead
  // entries.
  EXPECT_EQ(m_broadcaster.listenerCount(), 3U);
  EXPECT_EQ(broadcast(1), (Strings{"a(1)", "c(1)"}));
}

TEST_F(BroadcasterTest, UnregisterOfAListenerNeverRegisteredIsReportedOnce) {
  auto const a = probe("a");
  auto const stranger = probe("stranger");
  m_broadcaster.registerListener(a);
  m_broadcaster.unregisterListener(stranger);
  EXPECT_EQ(m_sink.messages(), Strings{"Trying to unregister a non registered listener"});
  EXPECT_EQ(m_broadcaster.listenerCount(), 1U);
  EXPECT_EQ(broadcast(1), Strings{"a(1)"});
}

TEST_F(BroadcasterTest, NullListenersAreReported) {
  auto const a = probe("a");
  m_broadcaster.registerListener(a);
  m_broadcaster.registerListener(nullptr);
  EXPECT_EQ(m_sink.messages(), Strings{"Trying to register a nullptr listener"});
  EXPECT_EQ(m_broadcaster.listenerCount(), 2U);  // kept as an empty entry
  m_sink.clear();

  // Null gets its own message and does not match the empty entry stored above, so the count stays
  // 2.
  m_broadcaster.unregisterListener(nullptr);
  EXPECT_EQ(m_sink.messages(), Strings{"Broadcaster::unregisterListener shouldn't be called with nullptr"});
  EXPECT_EQ(m_broadcaster.listenerCount(), 2U);
  m_sink.clear();

  // The empty entry behaves like a listener that went away.
  EXPECT_EQ(broadcast(1), Strings{"a(1)"});
  EXPECT_EQ(m_sink.messages(), Strings{"Listener got deleted without unregistering first"});
}

TEST_F(BroadcasterTest, ReportsNameTheBroadcasterOfTheListenerType) {
  auto dead = probe("dead");
  m_broadcaster.registerListener(nullptr);
  m_broadcaster.unregisterListener(nullptr);
  m_broadcaster.unregisterListener(probe("stranger"));
  m_broadcaster.registerListener(dead);
  dead.reset();
  // Drops the reports raised during setup, so the loop below sees just those of the broadcast and
  // the last registration.
  m_sink.clear();
  (void)broadcast(1);  // two expired entries
  m_broadcaster.registerListener(nullptr);

  std::vector<std::string> functions;
  for (CapturedAssert const& report : m_sink.reports()) {
    EXPECT_EQ(report.source, "Core/Utilities/Template/Broadcaster");
    EXPECT_THAT(report.function,
                HasSubstr("qor::Broadcaster<qor::test::broadcaster::ProbeListenerInterface>::"));
    // Keeps what follows the last "::", so a text ending in "::broadcast" yields "broadcast". This
    // relies on the function text carrying no parameter list.
    functions.push_back(report.function.substr(report.function.rfind("::") + 2));
  }
  EXPECT_THAT(functions, ElementsAre("broadcast", "broadcast", "registerListener"));

  m_sink.clear();
  m_broadcaster.unregisterListener(nullptr);
  m_broadcaster.unregisterListener(probe("stranger"));
  // Must be an ASSERT: the next lines index two reports and may not run if there are fewer.
  ASSERT_EQ(m_sink.reports().size(), 2U);
  EXPECT_THAT(m_sink.reports()[0].function, HasSubstr("::unregisterListener"));
  EXPECT_THAT(m_sink.reports()[1].function, HasSubstr("::unregisterListener"));
}

TEST_F(BroadcasterTest, ListenerReleasedByItsOwnerDuringItsCallStaysAliveForTheCall) {
  auto a = probe("a");
  auto const b = probe("b");
  m_broadcaster.registerListener(a);
  m_broadcaster.registerListener(b);
  Probe const* const raw = a.get();
  // Captures a by reference, since a copy stored in the probe's own hook would make it own itself
  // and never expire. The raw pointer is needed because a is empty after the reset.
  a->during = [this, &a, raw] {
    a.reset();  // the owner lets go while the broadcaster is inside the call
    // Reading the name is valid only because the broadcaster holds a strong reference during the
    // call.
    m_log.add(raw->name() + " still alive");
  };
  EXPECT_EQ(broadcast(1), (Strings{"a(1)", "a still alive", "b(1)"}));
  EXPECT_EQ(broadcast(2), Strings{"b(2)"});
  // A single message covers both broadcasts: the probe was still alive when the first reached it
  // and gone by the second.
  EXPECT_EQ(m_sink.messages(), Strings{"Listener got deleted without unregistering first"});
}

TEST_F(BroadcasterTest, RegisteringDuringABroadcastReachesOnlyLaterBroadcasts) {
  auto const a = probe("a");
  auto const late = probe("late");
  m_broadcaster.registerListener(a);
  a->during = [this, &late] {
    // Enough new entries to make the list reallocate under the running broadcast.
    for (int i = 0; i < 64; ++i) {
      m_broadcaster.registerListener(late);
    }
  };
  EXPECT_EQ(broadcast(1), Strings{"a(1)"});
  // Otherwise the second broadcast would register another 64 entries.
  a->during = nullptr;
  Strings const second = broadcast(2);
  // One call to a plus 64 to late, as each duplicate entry is called.
  EXPECT_EQ(second.size(), 65U);
  EXPECT_EQ(second.front(), "a(2)");
  EXPECT_TRUE(m_sink.reports().empty());
}

}  // namespace
}  // namespace qor::test::broadcaster

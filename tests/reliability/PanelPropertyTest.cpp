// Random sessions with the whole panel, checked against the brute-force oracle after every
// command (PanelDriver says what is checked). RapidCheck generates the command sequences and, on a
// failure, shrinks the sequence; the failure message then holds the shrunk sequence as code for a
// regression test in PanelRegressionTest.cpp.
//
// Each mix is its own test so ctest runs them side by side. Sizes per mix: kSequences sequences of
// 0 to kMaxLength commands (uniform, so about kSequences * kMaxLength / 2 commands). RC_PARAMS
// overrides them (e.g. RC_PARAMS="seed=123 max_success=10"); every run prints its seed first, and
// a failure prints the RC_PARAMS that replay it.
//
// Each mix runs within time limits (TimeLimits), so that a panel grown slow or stuck fails well
// inside the time a CI run has, with the seed that made it, instead of running on until ctest's
// timeout kills it without one.

#include "ProjectStore/SqliteProjectStore.h"
#include "Qor/Reliability/PanelCommand.h"
#include "Qor/Reliability/PanelDriver.h"
#include "Qor/Reliability/PanelVocabulary.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <sqlite3.h>

#include <array>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qor::test::reliability {

// How RapidCheck prints a generated command.
void showValue(PanelCommand const& command, std::ostream& os);
// Lives outside the anonymous namespace because RapidCheck finds it by argument-dependent lookup
// on PanelCommand; without it a counterexample could not be pasted into a test as code.
void showValue(PanelCommand const& command, std::ostream& os) {
  os << command.code();
}

namespace {

// With lengths averaging 300, one mix runs about 260 * 300 = 78,000 commands.
constexpr int kSequences = 260;
constexpr int kMaxLength = 600;

using Clock = std::chrono::steady_clock;

// The time limits of one mix. All kSequences sequences of a mix took 56 to 90 seconds, the three
// mixes side by side under the sanitizer build; one sequence takes well under a second.
// - budget: no new sequence starts once the mix has run this long; the test passes with the
//   sequences run so far, and says how many that were. A slower panel gets fewer sequences, not a
//   longer run (how fast the panel is, the benchmarks measure).
// - shrinking: once a sequence failed, RapidCheck shrinks it for at most this long; the candidates
//   after that pass unrun (RapidCheck still walks them, a few seconds at most), so the failure
//   shown is the smallest found by then.
// - sequence: one sequence (a generated one or a shrink candidate) that runs this long is taken
//   for stuck: the seed, the sequence's place and its commands are printed and the process aborts,
//   since a command that does not return cannot be stopped from outside.
// Worst case: budget, a sequence, shrinking and a sequence, 210 s and the walk, inside the 300 s
// ctest timeout of CMakeLists.txt. QOR_SESSION_TIME_SCALE multiplies all three for slower runs
// (memcheck).
struct TimeLimits {
  std::chrono::duration<double> budget{90.0};
  std::chrono::duration<double> shrinking{60.0};
  std::chrono::duration<double> sequence{30.0};

  static TimeLimits fromEnvironment() {
    TimeLimits limits;
    if (char const* const scale = std::getenv("QOR_SESSION_TIME_SCALE")) {
      double const factor = std::strtod(scale, nullptr);
      if (factor > 0.0) {
        limits.budget *= factor;
        limits.shrinking *= factor;
        limits.sequence *= factor;
      }
    }
    return limits;
  }
};

// Watches the sequence being run from a thread of its own; a sequence that runs beyond its limit
// is printed and the process aborted (see TimeLimits).
class StuckSequenceWatch {
 public:
  StuckSequenceWatch(std::string test, std::uint64_t seed, std::chrono::duration<double> limit)
      : m_test(std::move(test)), m_seed(seed), m_limit(limit), m_thread([this] { watch(); }) {}
  ~StuckSequenceWatch() {
    {
      std::lock_guard const lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_one();
    m_thread.join();
  }
  StuckSequenceWatch(StuckSequenceWatch const&) = delete;
  StuckSequenceWatch& operator=(StuckSequenceWatch const&) = delete;

  // Watches `session` while it lives (also when the run throws): generated sequence `sequence` of
  // the run, or a shrink candidate of it.
  class Watching {
   public:
    Watching(StuckSequenceWatch& watch, std::vector<PanelCommand> const& session, int sequence,
             bool shrinkCandidate)
        : m_watch(watch) {
      m_watch.begin(session, sequence, shrinkCandidate);
    }
    ~Watching() { m_watch.end(); }
    Watching(Watching const&) = delete;
    Watching& operator=(Watching const&) = delete;

   private:
    StuckSequenceWatch& m_watch;
  };

 private:
  void begin(std::vector<PanelCommand> const& session, int sequence, bool shrinkCandidate) {
    std::lock_guard const lock(m_mutex);
    m_session = &session;
    m_sequence = sequence;
    m_place = (shrinkCandidate ? "a shrink candidate of sequence " : "sequence ") + std::to_string(sequence);
    m_started = Clock::now();
    m_changed.notify_one();
  }
  void end() {
    std::lock_guard const lock(m_mutex);
    m_session = nullptr;
  }

  void watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
      if (m_session == nullptr) {
        m_changed.wait(lock);
        continue;
      }
      Clock::time_point const deadline = m_started + std::chrono::duration_cast<Clock::duration>(m_limit);
      if (Clock::now() < deadline) {
        m_changed.wait_until(lock, deadline);
        continue;
      }
      // The main thread waits in end() for the lock, so the session stays alive while printed.
      std::cout.flush();
      std::cerr << m_test << ": " << m_place << " has run for more than " << m_limit.count()
                << " s and is taken for stuck (seed " << m_seed << "; RC_PARAMS=\"seed=" << m_seed
                << " max_success=" << m_sequence << "\" replays the run up to it). Its " << m_session->size()
                << " commands:\n"
                << PanelCommand::code(*m_session) << std::endl;
      std::abort();
    }
  }

  std::string const m_test;
  std::uint64_t const m_seed;
  std::chrono::duration<double> const m_limit;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<PanelCommand> const* m_session = nullptr;
  int m_sequence = 0;
  std::string m_place;
  Clock::time_point m_started;
  bool m_stop = false;
  std::thread m_thread;  // last: it starts with every other member in place
};

// Relative weights of the commands in a mix.
struct Mix {
  // Weights are shares of the sum, not percentages. The defaults add up to 104, so add is drawn
  // for 22 of 104 commands, about 21%; raising one weight makes every other group rarer.
  std::size_t idle = 12;
  std::size_t add = 22;
  std::size_t removeSome = 4;
  std::size_t removeAll = 1;
  std::size_t removeByKey = 4;
  std::size_t markRead = 5;
  std::size_t filter = 4;
  std::size_t clickNode = 10;
  std::size_t rows = 15;
  std::size_t search = 6;
  std::size_t navigate = 7;
  std::size_t focus = 3;
  std::size_t select = 5;
  std::size_t treeDelete = 2;
  std::size_t clashes = 4;
};

// Six masks in ten have one bit, three come from two draws, one is arbitrary and may be 0. inRange
// excludes its upper bound, so a shift is at most 31; shifting a 32-bit value by 32 would be
// undefined.
rc::Gen<std::uint32_t> genMask() {
  // Mostly one to three positions, sometimes a dense mask.
  return rc::gen::weightedOneOf<std::uint32_t>({
      {6, rc::gen::map(rc::gen::inRange<std::uint32_t>(0, 32), [](std::uint32_t bit) { return 1U << bit; })},
      {3, rc::gen::map(
              rc::gen::pair(rc::gen::inRange<std::uint32_t>(0, 32), rc::gen::inRange<std::uint32_t>(0, 32)),
              [](std::pair<std::uint32_t, std::uint32_t> bits) {
                // Equal draws collapse into one bit: 5 and 5 give 0x20, while 0 and 5 give 0x21.
                return (1U << bits.first) | (1U << bits.second);
              })},
      {1, rc::gen::arbitrary<std::uint32_t>()},
  });
}

// The generators below are in the order of the lambda's parameters, and swapping two of the same
// type would still compile. One issue in four arrives read, one in four with notify, one in ten
// with flag.
rc::Gen<PanelCommand> genAdd() {
  std::vector<std::uint32_t> const objects(PanelVocabulary::kObjects.begin(),
                                           PanelVocabulary::kObjects.end());
  std::vector<std::string> const texts(PanelVocabulary::kTexts.begin(), PanelVocabulary::kTexts.end());
  return rc::gen::apply(
      [](std::uint32_t category, std::vector<std::uint32_t> objectList, std::string text, bool read,
         bool notify, bool flag) {
        return PanelCommand::addIssue(category, std::move(objectList), std::move(text), read, notify, flag);
      },
      rc::gen::inRange<std::uint32_t>(0, PanelVocabulary::kCategories.size()),
      rc::gen::mapcat(rc::gen::inRange<std::size_t>(1, 4),
                      [objects](std::size_t count) {
                        // Draws one to three objects independently, so an issue can name the same
                        // object twice. The object list is captured by value because this lambda
                        // runs after genAdd has returned.
                        return rc::gen::container<std::vector<std::uint32_t>>(count,
                                                                              rc::gen::elementOf(objects));
                      }),
      rc::gen::elementOf(texts), rc::gen::weightedElement<bool>({{3, false}, {1, true}}),
      rc::gen::weightedElement<bool>({{3, false}, {1, true}}),
      rc::gen::weightedElement<bool>({{9, false}, {1, true}}));
}

// A search text has one to three letters, and a letter may repeat. The length is drawn first
// because the string generator needs a fixed count.
rc::Gen<PanelCommand> genSearchText() {
  std::string const letters(PanelVocabulary::kSearchLetters);
  return rc::gen::map(rc::gen::mapcat(rc::gen::inRange<std::size_t>(1, 4),
                                      [letters](std::size_t count) {
                                        return rc::gen::container<std::string>(count,
                                                                               rc::gen::elementOf(letters));
                                      }),
                      [](std::string text) { return PanelCommand::typeSearch(std::move(text)); });
}

rc::Gen<PanelCommand> genClashSet() {
  std::vector<std::uint32_t> const objects(PanelVocabulary::kObjects.begin(),
                                           PanelVocabulary::kObjects.end());
  // Six objects are drawn whatever the clash number, so the list is as long for 0 as for 2, the
  // largest number drawn.
  return rc::gen::apply(
      [](std::uint32_t clashes, std::vector<std::uint32_t> objectList, bool read) {
        return PanelCommand::addClashSet(clashes, std::move(objectList), read);
      },
      rc::gen::inRange<std::uint32_t>(0, 3),
      rc::gen::container<std::vector<std::uint32_t>>(6, rc::gen::elementOf(objects)),
      rc::gen::weightedElement<bool>({{3, false}, {1, true}}));
}

// Draws an index from 0 to bound - 1 and hands it to make; bound must be above 0, or there is
// nothing to draw. The index is chosen without looking at the panel, so it may lie beyond the
// nodes or rows present when the command runs.
template <class F>
rc::Gen<PanelCommand> withIndex(std::uint32_t bound, F make) {
  return rc::gen::map(rc::gen::inRange<std::uint32_t>(0, bound), make);
}

rc::Gen<PanelCommand> genCommand(Mix const& mix) {
  using C = PanelCommand;
  // The choice has two levels: the mix weighs the groups, and fixed weights inside a group pick
  // the command. By default a reopen comes up in 12/104 * 1/13 of the draws, about 0.9%, or two to
  // three times in a session of 300 commands. No draw depends on an earlier one, so shrinking can
  // drop any command and still have a session to run.
  return rc::gen::weightedOneOf<PanelCommand>({
      // Now and then the host closes the log and opens it again from its store.
      {mix.idle, rc::gen::weightedElement<PanelCommand>({{12, C::idle()}, {1, C::closeAndReopen()}})},
      {mix.add, genAdd()},
      {mix.removeSome, rc::gen::map(genMask(), [](std::uint32_t mask) { return C::removeSome(mask); })},
      {mix.removeAll, rc::gen::just(C::removeAll())},
      {mix.removeByKey,
       rc::gen::weightedOneOf<PanelCommand>({
           {1, withIndex(4, [](std::uint32_t si) { return C::removeSystemInstance(si); })},
           {1, rc::gen::apply(
                   [](std::uint32_t action, std::uint32_t si) { return C::removeActionInSystem(action, si); },
                   rc::gen::inRange<std::uint32_t>(0, 2), rc::gen::inRange<std::uint32_t>(0, 4))},
           {2, withIndex(PanelVocabulary::kCategories.size(),
                         [](std::uint32_t c) { return C::removeCategory(c); })},
       })},
      {mix.markRead, rc::gen::apply([](std::uint32_t mask, bool read) { return C::markRead(mask, read); },
                                    genMask(), rc::gen::arbitrary<bool>())},
      {mix.filter, withIndex(3, [](std::uint32_t button) { return C::clickFilterButton(button); })},
      {mix.clickNode, withIndex(64, [](std::uint32_t node) { return C::clickNode(node); })},
      {mix.rows,
       rc::gen::weightedOneOf<PanelCommand>({
           {6, withIndex(32, [](std::uint32_t row) { return C::clickRow(row); })},
           {3, withIndex(32, [](std::uint32_t row) { return C::ctrlClickRow(row); })},
           {2, withIndex(32, [](std::uint32_t row) { return C::shiftClickRow(row); })},
           {1, rc::gen::just(C::clickBelowRows())},
           {3, withIndex(32, [](std::uint32_t row) { return C::clickReadColumn(row); })},
           {2, rc::gen::apply([](std::uint32_t row, std::uint32_t entry) { return C::rowMenu(row, entry); },
                              rc::gen::inRange<std::uint32_t>(0, 32), rc::gen::inRange<std::uint32_t>(0, 4))},
       })},
      {mix.search, rc::gen::weightedOneOf<PanelCommand>({
                       {3, genSearchText()},
                       {2, withIndex(3, [](std::uint32_t count) { return C::backspace(count); })},
                       {1, rc::gen::just(C::clearSearch())},
                   })},
      {mix.navigate,
       rc::gen::weightedElement<PanelCommand>({{4, C::nextUnread()}, {3, C::previousUnread()}})},
      {mix.focus, rc::gen::apply([](std::uint32_t control, bool got) { return C::focus(control, got); },
                                 rc::gen::inRange<std::uint32_t>(0, 4), rc::gen::arbitrary<bool>())},
      {mix.select, rc::gen::weightedOneOf<PanelCommand>({
                       {2, withIndex(64, [](std::uint32_t position) { return C::selectIssue(position); })},
                       {1, rc::gen::just(C::selectFirstNewIssue())},
                       {2, withIndex(8, [](std::uint32_t line) { return C::selectInfoLine(line); })},
                   })},
      {mix.treeDelete, withIndex(64, [](std::uint32_t node) { return C::deleteFromTreeMenu(node); })},
      {mix.clashes,
       rc::gen::weightedOneOf<PanelCommand>({
           {4, genClashSet()},
           {1, rc::gen::just(C::toggleCollisionFilter())},
           {3, rc::gen::apply([](std::uint32_t clash, bool read) { return C::markClash(clash, read); },
                              rc::gen::inRange<std::uint32_t>(0, 16), rc::gen::arbitrary<bool>())},
       })},
  });
}

// Runs the property over sequences of the mix within the time limits; a failure fails the test
// with the shrunk sequence and the RC_PARAMS that replay it.
void checkMix(Mix const& mix) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  char const* const rcParams = std::getenv("RC_PARAMS");
  if (rcParams == nullptr || std::string_view(rcParams).find("max_success") == std::string_view::npos) {
    params.maxSuccess = kSequences;
  }
  auto const* const info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string const test = std::string(info->test_suite_name()) + "." + info->name();
  TimeLimits const limits = TimeLimits::fromEnvironment();
  // First, so that even a run that something else stops shows how to replay it.
  std::cout << "panel sessions: seed " << params.seed << ", up to " << params.maxSuccess << " sequences in "
            << limits.budget.count() << " s" << std::endl;
  StuckSequenceWatch watch(test, params.seed, limits.sequence);

  Clock::time_point const start = Clock::now();
  std::optional<Clock::time_point> firstFailure;
  int failedSequence = 0;
  // RapidCheck takes every failing shrink candidate: the last failure is its counterexample.
  std::string lastFailure;
  bool budgetUsedUp = false;
  bool shrinkingCut = false;
  std::uint64_t commands = 0;
  int sequences = 0;
  rc::Gen<std::vector<PanelCommand>> const sequence =
      rc::gen::resize(kMaxLength, rc::gen::container<std::vector<PanelCommand>>(genCommand(mix)));
  auto const property = [&]() {
    // Past a limit the property passes without drawing a sequence, which costs next to nothing.
    if (!firstFailure && Clock::now() - start >= limits.budget) {
      budgetUsedUp = true;
      return;
    }
    if (firstFailure && Clock::now() - *firstFailure >= limits.shrinking) {
      shrinkingCut = true;
      return;
    }
    std::vector<PanelCommand> const session = *sequence;
    ++sequences;
    std::string failure;
    {
      StuckSequenceWatch::Watching const watching(watch, session, firstFailure ? failedSequence : sequences,
                                                  firstFailure.has_value());
      PanelDriver driver;
      failure = driver.runAll(session);
      commands += driver.commandsRun();
    }
    if (!failure.empty()) {
      if (!firstFailure) {
        firstFailure = Clock::now();
        failedSequence = sequences;
      }
      lastFailure = failure;
      RC_FAIL(failure);
    }
  };
  rc::detail::TestMetadata metadata;
  metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
  metadata.description = info->name();
  rc::detail::TestResult const result =
      rc::detail::checkProperty(rc::detail::toProperty(property), metadata, params);
  std::chrono::duration<double> const elapsed = Clock::now() - start;
  std::cout << "panel sessions: " << sequences << " sequences, " << commands
            << " commands (shrinking included) in " << static_cast<int>(elapsed.count()) << " s"
            << (budgetUsedUp ? "; the time budget ended the run" : "") << "\n";
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    if (shrinkingCut) {
      // RapidCheck runs its counterexample once more to show it, and that run passed unrun.
      message << "Sequence " << failedSequence << " failed; shrinking stopped after "
              << limits.shrinking.count() << " s (a smaller sequence may fail the same way) at:\n"
              << lastFailure;
    } else {
      rc::detail::printResultMessage(result, message);
    }
    if (firstFailure) {
      message << "\nReplay: RC_PARAMS=\"seed=" << params.seed << " max_success=" << failedSequence << "\"";
    } else {
      message << "\nSeed " << params.seed;
    }
    FAIL() << message.str();
  }
}

// The rows a session left in its project store, without the Guids the issue factory draws at
// random: the numbering (seq, category ids), every other column of the issues and clashes, the
// meta values, and how many Guids were removed.
std::string storeRows(issuelog::SqliteProjectStore& store) {
  static constexpr std::array<char const*, 6> kQueries{
      "SELECT key, quote(value) FROM meta ORDER BY key",
      "SELECT id, hex(system), hex(action), hex(message), type FROM categories ORDER BY id",
      "SELECT seq, category, hex(objects), text, read, notification, hex(solvers),"
      " solvers_without_active_model, quote(time) FROM issues ORDER BY seq",
      "SELECT seq, name FROM clash_runs ORDER BY seq",
      "SELECT seq, run, text, hex(objects), read FROM clashes ORDER BY seq",
      "SELECT (SELECT count(*) FROM removed), (SELECT count(*) FROM models), (SELECT count(*) FROM objects)",
  };
  sqlite3* const db = store.database().handle();
  std::string text;
  for (char const* const query : kQueries) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK) {
      return std::string("cannot prepare ") + query + ": " + sqlite3_errmsg(db);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        auto const* const value = sqlite3_column_text(statement, column);
        text += value != nullptr ? reinterpret_cast<char const*>(value) : "NULL";
        text += "|";
      }
      text += "\n";
    }
    sqlite3_finalize(statement);
    text += "--\n";
  }
  return text;
}

// The fuzzer keeps one project store for all its sessions (PanelDriver::Options::projectStore). A
// session on it must end as on a new store whatever ran before it, or a fuzzer's finding would
// depend on the inputs run earlier: the same outcome of the checks, the same rows in the store.
TEST(PanelPropertyTest, ASessionOnAReusedStoreEndsAsOnANewOne) {
  auto const shared = std::shared_ptr<issuelog::SqliteProjectStore>(
      issuelog::SqliteProjectStore::createInMemory("shared", issuelog::ProjectFile{}, {}));
  rc::Gen<std::vector<PanelCommand>> const sequence =
      rc::gen::resize(80, rc::gen::container<std::vector<PanelCommand>>(genCommand(Mix{})));
  bool const held = rc::check("a session on a reused store ends as on a new one", [&] {
    std::vector<PanelCommand> const before = *sequence;
    std::vector<PanelCommand> const session = *sequence;
    PanelDriver::Options reusing;
    reusing.projectStore = shared;
    {
      PanelDriver driver(reusing);  // leaves in the store whatever it committed
      static_cast<void>(driver.runAll(before));
    }
    std::string reusedFailure;
    std::string reusedRows;
    {
      PanelDriver driver(reusing);
      reusedFailure = driver.runAll(session);
      reusedRows = storeRows(driver.projectStore());
    }
    PanelDriver plain;
    std::string const plainFailure = plain.runAll(session);
    RC_ASSERT(reusedFailure == plainFailure);
    RC_ASSERT(reusedRows == storeRows(plain.projectStore()));
  });
  EXPECT_TRUE(held);
}

TEST(PanelPropertyTest, EveryCommandKeepsThePanelInStepWithTheStore) {
  checkMix(Mix{});
}

TEST(PanelPropertyTest, StoreChurnKeepsTreeCountsAndListConsistent) {
  // The weights add up to 115. The three store removals take 22 of them, about 19% against 9% by
  // default, and add rises to 30 so that there is still something to remove. removeAll empties the
  // store about five times in a session of 300 commands.
  Mix mix;
  mix.add = 30;
  mix.removeSome = 10;
  mix.removeAll = 2;
  mix.removeByKey = 10;
  mix.markRead = 10;
  mix.filter = 6;
  mix.rows = 6;
  mix.search = 2;
  mix.navigate = 3;
  checkMix(mix);
}

TEST(PanelPropertyTest, UserInteractionKeepsSelectionListAndNavigatorConsistent) {
  // The weights add up to 123. Node clicks, row clicks and navigation take 54 of them, about 44%
  // against 31% by default. Store removals fall to 5 in 123, so selections and lists live longer
  // between removals.
  Mix mix;
  mix.add = 16;
  mix.removeSome = 2;
  mix.removeByKey = 2;
  mix.markRead = 2;
  mix.clickNode = 16;
  mix.rows = 24;
  mix.search = 10;
  mix.navigate = 14;
  mix.focus = 5;
  mix.select = 8;
  mix.treeDelete = 3;
  checkMix(mix);
}

}  // namespace
}  // namespace qor::test::reliability

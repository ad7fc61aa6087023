// libFuzzer harness: the input bytes are a session with the whole panel (headless toolkit, real
// store), decoded into panel commands, run against the brute-force oracle (see kCheckEvery for
// when it checks what). A failed check prints the session as regression-test code and aborts, so
// libFuzzer keeps the input; crashes, leaks and undefined behaviour are the sanitizers' part.
//
// Decoding: FuzzedDataProvider hands out one number choosing each command, then the command's
// arguments (it takes numbers from the end of the input); the session ends with the input, or
// at kMaxCommands commands so that one input stays fast.

#include "Qor/Reliability/PanelCommand.h"
#include "Qor/Reliability/PanelDriver.h"
#include "Qor/Reliability/PanelVocabulary.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qor::test::reliability::PanelCommand;
using qor::test::reliability::PanelDriver;
using qor::test::reliability::PanelVocabulary;

constexpr std::size_t kMaxCommands = 128;
// The tree, counts and list rows are compared with the oracle (and the headless tree's contract
// walked) after every kCheckEvery-th command and at the end of the session; the store, its
// events and the assertion reports after every command. Checking everything after every command
// spent three quarters of each session on the checks.
constexpr std::size_t kCheckEvery = 16;

std::uint32_t small(FuzzedDataProvider& data, std::uint32_t bound) {
  return data.ConsumeIntegralInRange<std::uint32_t>(0, bound - 1);
}

std::uint32_t object(FuzzedDataProvider& data) {
  return PanelVocabulary::kObjects[small(data, PanelVocabulary::kObjects.size())];
}

PanelCommand decode(FuzzedDataProvider& data) {
  using C = PanelCommand;
  switch (data.ConsumeIntegralInRange<int>(0, 30)) {
    case 0:
    case 1:
    case 2:
    case 3: {  // adding is the most frequent step: the other commands need issues to act on
      std::uint32_t const category = small(data, PanelVocabulary::kCategories.size());
      std::vector<std::uint32_t> objects(1 + small(data, 3));
      for (std::uint32_t& value : objects) {
        value = object(data);
      }
      std::string text(PanelVocabulary::kTexts[small(data, PanelVocabulary::kTexts.size())]);
      bool const read = data.ConsumeBool();
      bool const notify = data.ConsumeBool();
      bool const flag = data.ConsumeIntegralInRange<int>(0, 7) == 0;
      return C::addIssue(category, std::move(objects), std::move(text), read, notify, flag);
    }
    case 4:
      return C::removeSome(data.ConsumeIntegral<std::uint32_t>());
    case 5:
      return C::removeAll();
    case 6:
      return C::removeSystemInstance(small(data, 4));
    case 7:
      return C::removeActionInSystem(small(data, 2), small(data, 4));
    case 8:
      return C::removeCategory(small(data, PanelVocabulary::kCategories.size()));
    case 9:
      return C::markRead(data.ConsumeIntegral<std::uint32_t>(), data.ConsumeBool());
    case 10:
      return C::clickFilterButton(small(data, 3));
    case 11:
    case 12:
      return C::clickNode(small(data, 64));
    case 13:
      return C::clickRow(small(data, 32));
    case 14:
      return C::ctrlClickRow(small(data, 32));
    case 15:
      return C::shiftClickRow(small(data, 32));
    case 16:
      return C::clickBelowRows();
    case 17:
      return C::clickReadColumn(small(data, 32));
    case 18:
      return C::rowMenu(small(data, 32), small(data, 4));
    case 19: {
      std::string letters(1 + small(data, 3), 'p');
      for (char& letter : letters) {
        letter = PanelVocabulary::kSearchLetters[small(data, PanelVocabulary::kSearchLetters.size())];
      }
      return C::typeSearch(std::move(letters));
    }
    case 20:
      return data.ConsumeBool() ? C::backspace(small(data, 3)) : C::clearSearch();
    case 21:
      return data.ConsumeBool() ? C::nextUnread() : C::previousUnread();
    case 22:
    case 23:
      return C::idle();
    case 24:
      return C::focus(small(data, 4), data.ConsumeBool());
    case 25:
      return data.ConsumeBool() ? C::selectIssue(small(data, 64)) : C::selectFirstNewIssue();
    case 26:
      return C::selectInfoLine(small(data, 8));
    case 27:
      return C::deleteFromTreeMenu(small(data, 64));
    case 28: {
      std::vector<std::uint32_t> objects(6);
      for (std::uint32_t& value : objects) {
        value = object(data);
      }
      return C::addClashSet(small(data, 3), std::move(objects), data.ConsumeBool());
    }
    case 29:
      return data.ConsumeBool() ? C::markClash(small(data, 16), data.ConsumeBool())
                                : C::toggleCollisionFilter();
    default:
      // The host closes the panel and opens it again from the store, which is then read back and
      // checked against the oracle, not only written. Half as often as the other commands: a
      // reopen builds the whole panel again, and at full weight took a quarter of each session.
      return data.ConsumeBool() ? C::closeAndReopen() : C::idle();
  }
}

// One store for the whole process, emptied by the driver before each session: a new in-memory
// database per session (connection, schema, statements) had cost about half of a session.
std::shared_ptr<qor::issuelog::SqliteProjectStore> const& sessionStore() {
  static auto const store = std::shared_ptr<qor::issuelog::SqliteProjectStore>(
      qor::issuelog::SqliteProjectStore::createInMemory("session", qor::issuelog::ProjectFile{}, {}));
  return store;
}

// Commands run by this process, printed at exit beside libFuzzer's own stat:: lines: sessions
// differ in length, so sessions per second alone do not say how much was explored. Not printed by
// a process that ran no session (fork mode's parent; its workers write to logs of their own).
std::uint64_t commandsRun = 0;
bool sessionRun = false;

void printCommandsRun() {
  if (sessionRun) {
    std::fprintf(stderr, "stat::panel_commands_run: %llu\n", static_cast<unsigned long long>(commandsRun));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::atexit(&printCommandsRun);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::vector<PanelCommand> commands;
  while (data.remaining_bytes() > 0 && commands.size() < kMaxCommands) {
    commands.push_back(decode(data));
  }
  PanelDriver::Options options;
  options.checkEvery = kCheckEvery;
  options.projectStore = sessionStore();
  std::string failure;
  {
    PanelDriver driver(options);
    failure = driver.runAll(commands);
    commandsRun += driver.commandsRun();
    sessionRun = true;
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "panel session failed its checks:\n%s", failure.c_str());
    std::abort();
  }
  // Emptied here as well as at the next session's start: libFuzzer suspects a leak when a run
  // allocates more than it frees, runs the input again and then the leak check (and after a
  // thousand such suspicions stops checking for leaks at all). The store's rows and caches of
  // this session are freed within it; the memory SQLite keeps for the database's pages is reused
  // by the next one.
  sessionStore()->clear();
  return 0;
}

// libstdc++'s dynamic_cast compares type names with strcmp, and the panel casts its nodes all the
// time. Through the sanitizers' strcmp, libFuzzer traced every unequal comparison (a fifth of the
// run) and fed the mangled names into its mutation dictionary, which a session decoded from
// numbers cannot use. This binary's own strcmp is plain; nothing the harness links calls strcmp
// on text of its own.
extern "C" __attribute__((no_sanitize("address", "undefined", "coverage"))) int strcmp(char const* left,
                                                                                       char const* right) {
  auto const* a = reinterpret_cast<unsigned char const*>(left);
  auto const* b = reinterpret_cast<unsigned char const*>(right);
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int>(*a) - static_cast<int>(*b);
}

// Random sessions with the whole panel, checked against the brute-force oracle after every
// command (PanelDriver says what is checked). RapidCheck generates the command sequences and, on a
// failure, shrinks the sequence; the failure message then holds the shrunk sequence as code for a
// regression test in PanelRegressionTest.cpp.
//
// Each mix is its own test so ctest runs them side by side. Sizes per mix: kSequences sequences of
// 0 to kMaxLength commands (uniform, so about kSequences * kMaxLength / 2 commands). RC_PARAMS
// overrides them (e.g. RC_PARAMS="seed=123 max_success=10"), and a failure prints the seed that
// replays it.

#include "Qor/Reliability/PanelCommand.h"
#include "Qor/Reliability/PanelDriver.h"
#include "Qor/Reliability/PanelVocabulary.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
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

// Runs the property over sequences of the mix; a failure fails the test with the shrunk sequence.
void checkMix(Mix const& mix) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  // The parsed configuration already holds what RC_PARAMS says, so kSequences applies only without
  // it. Setting the variable just for a seed therefore also gives up kSequences for RapidCheck's
  // own count.
  if (std::getenv("RC_PARAMS") == nullptr) {
    params.maxSuccess = kSequences;
  }
  std::uint64_t commands = 0;
  int sequences = 0;
  // resize pins the size at kMaxLength for every run. Otherwise RapidCheck would grow the size
  // from 0 up to its own maximum, and early sequences would be very short.
  rc::Gen<std::vector<PanelCommand>> const sequence =
      rc::gen::resize(kMaxLength, rc::gen::container<std::vector<PanelCommand>>(genCommand(mix)));
  // Runs once per generated sequence and again for each shrinking attempt. The dereference draws
  // the sequence and works only inside a running property. Each run builds its own driver, so no
  // attempt inherits panel or store state from the one before.
  auto const property = [&]() {
    std::vector<PanelCommand> const session = *sequence;
    PanelDriver driver;
    std::string const failure = driver.runAll(session);
    // Counted before the failure check because RC_FAIL leaves the property by throwing; failing
    // runs would otherwise be missing from the totals.
    commands += driver.commandsRun();
    ++sequences;
    if (!failure.empty()) {
      RC_FAIL(failure);
    }
  };
  rc::detail::TestMetadata metadata;
  // Is null outside a running test, so checkMix may only be called from a test body. The id then
  // reads like PanelPropertyTest/EveryCommandKeepsThePanelInStepWithTheStore.
  auto const* const info = ::testing::UnitTest::GetInstance()->current_test_info();
  metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
  metadata.description = info->name();
  rc::detail::TestResult const result =
      rc::detail::checkProperty(rc::detail::toProperty(property), metadata, params);
  std::cout << "panel sessions: " << sequences << " sequences, " << commands
            << " commands (shrinking included)\n";
  // Anything but success fails the test, including RapidCheck giving up or reporting an error of
  // its own. FAIL returns from checkMix only, not from the calling test, so code placed after the
  // call would still run.
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    FAIL() << message.str();
  }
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

// The outbox of a shared store against a queue: random commits made offline (every kind of
// change, hostile texts) pushed, the program restarted, the oldest sent and popped; what comes
// out is, field by field, what went in, in commit order.

#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectOutbox.h"
#include "Qor/TestSupport/HostileTexts.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace qor::issuelog {
namespace {

using test::SmallProject;

// Every field of the changes, one per line, so that a difference names its field.
std::string described(ProjectChanges const& changes) {
  // Entries are written in the order the lists hold them, so a list that comes back reordered
  // differs too.
  std::ostringstream out;
  out << "removeAll " << changes.removeAllIssues << "\n";
  for (Guid const& guid : changes.removedIssues) {
    out << "removed " << guid.toString() << "\n";
  }
  for (auto const& issue : changes.addedIssues) {
    // hexfloat writes the time's exact binary value, so a loss in the last bit shows, which the
    // default six digits would hide. defaultfloat then puts the stream back.
    out << "added " << issue.guid.toString() << " type " << static_cast<int>(issue.type) << " system "
        << issue.system.toString() << " action " << issue.action.toString() << " message "
        << issue.message.toString() << " read " << issue.read << " notification " << issue.notificationKind
        << " withoutModel " << issue.solversWithoutActiveModel << " time " << std::hexfloat << issue.time
        << std::defaultfloat << "\n";
    for (Guid const& object : issue.objects) {
      out << "  object " << object.toString() << "\n";
    }
    // The brackets make an empty text and spaces at either end visible.
    out << "  text [" << issue.text << "]\n";
    for (std::string const& solver : issue.solvers) {
      out << "  solver [" << solver << "]\n";
    }
  }
  for (auto const& [guid, read] : changes.issueReadStates) {
    out << "issue read " << guid.toString() << " " << read << "\n";
  }
  for (auto const& [guid, read] : changes.clashReadStates) {
    out << "clash read " << guid.toString() << " " << read << "\n";
  }
  for (Guid const& guid : changes.hiddenClashes) {
    out << "hidden " << guid.toString() << "\n";
  }
  return out.str();
}

// upTo includes its upper bound, so each list gets 0 to 3 entries, the hidden clashes 0 to 2.
// Empty lists, and now and then changes with nothing in them, are therefore part of the test.
ProjectChanges randomChanges(std::mt19937& random, ProjectFile const& base) {
  auto const upTo = [&random](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
  ProjectChanges changes;
  changes.removeAllIssues = upTo(9) == 0;
  for (int i = upTo(3); i > 0; --i) {
    changes.removedIssues.push_back(Guid::generated());
  }
  for (int i = upTo(3); i > 0; --i) {
    // The index runs from 0 to 3 unchecked, so the base project must have at least four issues.
    // Type, system, action, message and objects stay as copied; the fields set below are replaced.
    ProjectFile::Issue issue = base.issues[static_cast<std::size_t>(upTo(3))];
    issue.guid = Guid::generated();
    issue.text = qor::test::HostileTexts::random(random, 30);
    issue.solvers = {qor::test::HostileTexts::random(random, 10)};
    issue.read = upTo(1) == 1;
    // Half the issues carry the lowest 32-bit value, which a narrower or unsigned field would not
    // bring back; the others carry 0 to 5.
    issue.notificationKind = upTo(1) == 1 ? std::numeric_limits<std::int32_t>::min() : upTo(5);
    issue.solversWithoutActiveModel = upTo(1) == 1;
    // Most sevenths have no exact binary form, so the time fills the double's digits: 1/7 gives
    // 1700000000.142857..., which a time stored in rounded form would not match.
    issue.time = 1.7e9 + upTo(1000) / 7.0;
    changes.addedIssues.push_back(issue);
  }
  // Issue and clash read marks with other values each, so that one taken for the other shows.
  for (int i = upTo(3); i > 0; --i) {
    changes.issueReadStates.emplace_back(Guid::generated(), true);
  }
  for (int i = upTo(3); i > 0; --i) {
    changes.clashReadStates.emplace_back(Guid::generated(), upTo(1) == 1);
  }
  for (int i = upTo(2); i > 0; --i) {
    changes.hiddenClashes.push_back(Guid::generated());
  }
  return changes;
}

// The deque is the model: every push and pop is done on both sides. A step draws 0 to 9, where 0
// to 4 pushes, 5 to 7 sends the oldest and 8 or 9 restarts. Pushes outnumber pops, so the queue
// tends to grow and restarts mostly meet waiting entries.
TEST(ProjectOutboxModelTest, WhatComesOutIsWhatWentInInCommitOrderAcrossRestarts) {
  test::TestFolder folder("qor-outbox-model");
  ProjectFile const base = parseProjectFile(SmallProject::json(), "small.json");
  std::mt19937 random(28);
  std::deque<std::pair<Guid, ProjectChanges>> model;
  auto outbox = std::make_unique<ProjectOutbox>(folder / "anna.outbox");
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    int const what = std::uniform_int_distribution<int>(0, 9)(random);
    if (what <= 4) {  // a commit made offline
      Guid const batch = Guid::generated();
      ProjectChanges const changes = randomChanges(random, base);
      outbox->push(batch, changes);
      model.emplace_back(batch, changes);
    } else if (what <= 7) {  // the oldest sent
      std::optional<ProjectOutbox::Entry> const entry = outbox->front();
      // The outbox must report nothing exactly when the model is empty, which also makes
      // model.front() below valid.
      ASSERT_EQ(entry.has_value(), !model.empty());
      if (!entry) {
        continue;
      }
      EXPECT_EQ(entry->batch, model.front().first);
      EXPECT_EQ(described(entry->changes), described(model.front().second));
      // The entry is removed by the seq it was read with, and the model drops its head in the same
      // step; otherwise the sizes compared at the end of the step would part.
      outbox->pop(entry->seq);
      model.pop_front();
    } else {  // the program ends and starts again
      // The new outbox is constructed on the same path before the assignment destroys the old one,
      // so both exist for a moment. The model is left alone: whatever was waiting must still be
      // there.
      outbox = std::make_unique<ProjectOutbox>(folder / "anna.outbox");
    }
    ASSERT_EQ(outbox->size(), model.size());
  }
}

// Every hostile text, in every text field an outbox entry carries.
TEST(ProjectOutboxModelTest, HostileTextsComeBackUnchanged) {
  test::TestFolder folder("qor-outbox-texts");
  ProjectFile const base = parseProjectFile(SmallProject::json(), "small.json");
  ProjectOutbox outbox(folder / "bob.outbox");
  for (qor::test::HostileTexts::Text const& hostile : qor::test::HostileTexts::all()) {
    SCOPED_TRACE(hostile.name);
    ProjectChanges changes;
    ProjectFile::Issue issue = base.issues.front();
    issue.text = hostile.text;
    // The hostile text stands first and last around a plain one, so a text that spills into its
    // neighbour or cuts the list short changes the result.
    issue.solvers = {hostile.text, "plain", hostile.text};
    changes.addedIssues.push_back(issue);
    outbox.push(Guid::generated(), changes);
    std::optional<ProjectOutbox::Entry> const entry = outbox.front();
    ASSERT_TRUE(entry.has_value());
    ASSERT_EQ(entry->changes.addedIssues.size(), 1U);
    // Compared inside EXPECT_TRUE, a failure prints the condition and not the raw text; the trace
    // gives the text's name.
    EXPECT_TRUE(entry->changes.addedIssues[0].text == hostile.text);
    EXPECT_TRUE(entry->changes.addedIssues[0].solvers == issue.solvers);
    // Empties the outbox for the next round, where front would otherwise return this older entry
    // again.
    outbox.pop(entry->seq);
  }
}

}  // namespace
}  // namespace qor::issuelog

// The same project shows the same panel however it is opened: from its project file (the first
// open imports it), from its store, after a merge of the file and after a close and reopen. A row
// of several issues shows its first issue's description and time, which must be the same issue
// each time, and so must the BCF topic made from it. The opens allocate the issues in different
// orders, so an order that followed their addresses shows up here.

#include "../bcf/BcfArchiveContents.h"
#include "ProgramRun.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qor::issuelog {
namespace {

using test::ProgramRun;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class SameProjectSamePanelTest : public ::testing::Test {
 protected:
  // ctest runs each test in a process of its own: each generates the project once.
  void SetUp() override {
    std::filesystem::path const generated = m_folder / "generated.json";
    ProgramRun const made = test::runShell(std::string("'") + QOR_PROJECT_GENERATE_EXECUTABLE +
                                               "' --issues 10000 --seed 25 '" + generated.string() + "'",
                                           m_folder / "out.txt", m_folder / "err.txt");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    m_project = test::contentOf(generated);
  }

  // A fresh copy of the generated project, under `name`: its first open imports it.
  [[nodiscard]] std::filesystem::path freshCopy(std::string const& name) const {
    std::filesystem::path const path = m_folder / (name + ".json");
    std::ofstream(path, std::ios::binary) << m_project;
    return path;
  }

  [[nodiscard]] ProgramRun run(std::string const& arguments) const {
    return test::runShell(std::string("'") + QOR_ISSUE_LOG_EXECUTABLE + "' " + arguments,
                          m_folder / "out.txt", m_folder / "err.txt");
  }

  // A row of several issues: its first issue and the texts of its issues in the file's order,
  // which is the order they were reported in.
  struct RowOfSeveral {
    std::string issue;
    std::string texts;  // one a line, as a BCF topic's description lists them
  };
  // Up to `perNode` rows of several issues, all read already (so that selecting one changes
  // nothing a later open would show differently), in each of the `nodes` nodes with the most such
  // rows; a node's rows are its issues of one object each.
  [[nodiscard]] std::vector<RowOfSeveral> rowsOfSeveral(std::size_t nodes, std::size_t perNode) const {
    nlohmann::json const project = nlohmann::json::parse(m_project);
    using Node = std::tuple<std::string, std::string, std::string>;
    struct Issue {
      std::string guid;
      std::string text;
      bool read;
    };
    std::map<Node, std::map<std::string, std::vector<Issue>>> issuesByNodeAndObject;
    for (auto const& issue : project.at("issues")) {
      if (issue.contains("objects") && issue.at("objects").size() == 1) {
        Node const node{issue.value("system", ""), issue.value("action", ""), issue.value("message", "")};
        issuesByNodeAndObject[node][issue.at("objects").front().get<std::string>()].push_back(
            {issue.at("guid").get<std::string>(), issue.at("text").get<std::string>(),
             issue.value("read", false)});
      }
    }
    std::vector<std::pair<std::size_t, std::vector<RowOfSeveral>>> candidates;  // rows in the node, some
    for (auto const& [node, objects] : issuesByNodeAndObject) {
      std::size_t rows = 0;
      std::vector<RowOfSeveral> some;
      for (auto const& [object, issues] : objects) {
        bool const allRead =
            std::all_of(issues.begin(), issues.end(), [](Issue const& issue) { return issue.read; });
        if (issues.size() > 1 && allRead) {
          ++rows;
          if (some.size() < perNode) {
            RowOfSeveral& row = some.emplace_back();
            row.issue = issues.front().guid;
            for (Issue const& issue : issues) {
              row.texts += (row.texts.empty() ? "" : "\n") + issue.text;
            }
          }
        }
      }
      if (rows != 0) {
        candidates.emplace_back(rows, std::move(some));
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](auto const& a, auto const& b) { return a.first > b.first; });
    std::vector<RowOfSeveral> chosen;
    for (std::size_t at = 0; at < candidates.size() && at < nodes; ++at) {
      chosen.insert(chosen.end(), candidates[at].second.begin(), candidates[at].second.end());
    }
    return chosen;
  }

  // The `count` rows of several issues whose first and last issue lie furthest apart in the file:
  // the later open reads the issues in batches on several threads, so those are the likeliest to
  // be allocated in another order than they were reported in.
  [[nodiscard]] std::vector<RowOfSeveral> rowsSpreadFurthest(std::size_t count) const {
    nlohmann::json const project = nlohmann::json::parse(m_project);
    using Row = std::tuple<std::string, std::string, std::string, std::string>;  // node and object
    std::map<Row, std::vector<std::size_t>> issuesOfRow;
    auto const& issues = project.at("issues");
    for (std::size_t at = 0; at < issues.size(); ++at) {
      auto const& issue = issues[at];
      if (issue.contains("objects") && issue.at("objects").size() == 1) {
        issuesOfRow[{issue.value("system", ""), issue.value("action", ""), issue.value("message", ""),
                     issue.at("objects").front().get<std::string>()}]
            .push_back(at);
      }
    }
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> spread;
    for (auto const& [row, places] : issuesOfRow) {
      if (places.size() > 1) {
        spread.emplace_back(places.back() - places.front(), places);
      }
    }
    std::stable_sort(spread.begin(), spread.end(),
                     [](auto const& a, auto const& b) { return a.first > b.first; });
    std::vector<RowOfSeveral> chosen;
    for (std::size_t at = 0; at < spread.size() && at < count; ++at) {
      RowOfSeveral& row = chosen.emplace_back();
      row.issue = issues[spread[at].second.front()].at("guid").get<std::string>();
      for (std::size_t const place : spread[at].second) {
        row.texts += (row.texts.empty() ? "" : "\n") + issues[place].at("text").get<std::string>();
      }
    }
    return chosen;
  }

  // The topic's description in the archive a --bcf-topic run printed the path of.
  [[nodiscard]] static std::string descriptionIn(ProgramRun const& bcfRun) {
    std::filesystem::path const archive = bcfRun.out.substr(0, bcfRun.out.size() - 1);
    bcf::test::BcfArchiveContents const contents(archive);
    for (std::string const& name : contents.names()) {
      if (name.ends_with("markup.bcf")) {
        std::string const& markup = contents.entry(name);
        std::size_t const begin = markup.find("<Description>");
        std::size_t const end = markup.find("</Description>");
        if (begin != std::string::npos && end != std::string::npos) {
          std::size_t const from = begin + std::string("<Description>").size();
          return markup.substr(from, end - from);
        }
      }
    }
    return "<no description in " + archive.string() + ">";
  }

  // The lines of `text` that differ from those of `expected` at the same place, each with its
  // expected line: a panel of some 300 lines printed whole would hide the one that differs.
  [[nodiscard]] static std::string differentLines(std::string const& text, std::string const& expected) {
    auto const lines = [](std::string const& whole) {
      std::vector<std::string> split;
      std::size_t from = 0;
      while (from <= whole.size()) {
        std::size_t const end = std::min(whole.find('\n', from), whole.size());
        split.push_back(whole.substr(from, end - from));
        from = end + 1;
      }
      return split;
    };
    std::vector<std::string> const got = lines(text);
    std::vector<std::string> const want = lines(expected);
    std::string differences;
    for (std::size_t at = 0; at < std::max(got.size(), want.size()); ++at) {
      std::string const& a = at < got.size() ? got[at] : std::string("<none>");
      std::string const& b = at < want.size() ? want[at] : std::string("<none>");
      if (a != b) {
        differences += "line " + std::to_string(at + 1) + ": " + a + "\n  expected: " + b + "\n";
      }
    }
    return differences;
  }

  // Every open after the first: the file's time moved on makes the next open merge it.
  static void touch(std::filesystem::path const& project) {
    std::filesystem::last_write_time(project,
                                     std::filesystem::last_write_time(project) + std::chrono::seconds(2));
  }

  test::TestFolder m_folder{"qor-same-panel"};
  std::string m_project;
};

TEST_F(SameProjectSamePanelTest, FromItsFileItsStoreAfterAMergeAndAfterAReopenTheTextIsTheSame) {
  std::vector<RowOfSeveral> const rows = rowsOfSeveral(2, 1);
  ASSERT_EQ(rows.size(), 2U) << "the generated project has too few rows of several read issues";
  for (std::size_t at = 0; at < rows.size(); ++at) {
    SCOPED_TRACE("--select-issue " + rows[at].issue);
    std::filesystem::path const project = freshCopy("node-" + std::to_string(at));
    std::string const arguments = "--text --select-issue " + rows[at].issue + " '" + project.string() + "'";

    ProgramRun const fromFile = run(arguments);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    ASSERT_TRUE(std::filesystem::exists(project.string() + ".qorlog"));
    ASSERT_THAT(fromFile.out, HasSubstr("List ("));
    ProgramRun const fromStore = run(arguments);
    touch(project);
    ProgramRun const afterMerge = run(arguments);
    ProgramRun const afterReopen = run(arguments);

    EXPECT_EQ(differentLines(fromStore.out, fromFile.out), "") << "from the store";
    EXPECT_EQ(differentLines(afterMerge.out, fromFile.out), "") << "after a merge";
    EXPECT_EQ(differentLines(afterReopen.out, fromFile.out), "") << "after a reopen";
  }
}

TEST_F(SameProjectSamePanelTest, ABcfTopicOfTheSameRowHasTheSameDescriptionEachTime) {
  std::vector<RowOfSeveral> const rows = rowsSpreadFurthest(3);
  ASSERT_EQ(rows.size(), 3U);
  std::filesystem::path const project = freshCopy("bcf");
  // From the file (the first open), from the store, after a merge.
  for (int open = 0; open < 3; ++open) {
    if (open == 2) {
      touch(project);
    }
    for (std::size_t at = 0; at < rows.size(); ++at) {
      SCOPED_TRACE("open " + std::to_string(open) + ", --bcf-topic " + rows[at].issue);
      std::filesystem::path const out =
          m_folder / ("topics-" + std::to_string(open) + "-" + std::to_string(at));
      std::filesystem::create_directories(out);
      ProgramRun const made = run("--bcf-topic " + rows[at].issue + " --bcf-out '" + out.string() + "' '" +
                                  project.string() + "'");
      ASSERT_EQ(made.exitCode, 0) << made.err;
      ASSERT_THAT(made.out, EndsWith(".bcfzip\n"));
      // The row's texts in the order they were reported (the generated texts hold nothing XML
      // escapes).
      EXPECT_EQ(descriptionIn(made), rows[at].texts);
    }
  }
}

}  // namespace
}  // namespace qor::issuelog

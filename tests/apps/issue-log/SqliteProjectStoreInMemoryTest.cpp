// Stores in memory, against their plain paths:
// - SqliteProjectStore::clear against a new store from createInMemory: whatever the store held
//   before (a project, removed Guids, categories, a large import), afterwards it holds the same
//   rows, schema and numbering as a new one, and the same changes committed to both leave both the
//   same;
// - the rows index that load() builds (in place for a few rows, on a thread for many) against the
//   one an import builds: the same changes find the same rows.

#include "Generator/ProjectGenerator.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "SmallProject.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;

// The rows of `sql` as text, one line each, columns separated by "|", blobs in hex.
std::string rowsOf(sqlite3* db, std::string const& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    return "cannot prepare " + sql + ": " + sqlite3_errmsg(db) + "\n";
  }
  std::string text;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      if (sqlite3_column_type(statement, column) == SQLITE_BLOB) {
        auto const* const bytes = static_cast<unsigned char const*>(sqlite3_column_blob(statement, column));
        for (int i = 0; i < sqlite3_column_bytes(statement, column); ++i) {
          char hex[3];
          std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
          text += hex;
        }
      } else if (auto const* const value = sqlite3_column_text(statement, column)) {
        text += reinterpret_cast<char const*>(value);
      } else {
        text += "NULL";
      }
      text += "|";
    }
    text += "\n";
  }
  sqlite3_finalize(statement);
  return text;
}

// The schema with its indexes and every row of every table in rowid (or key) order: what a second
// connection would read from the store.
std::string dump(SqliteProjectStore& store) {
  sqlite3* const db = store.database().handle();
  std::string text = rowsOf(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name");
  std::string const tables = rowsOf(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  std::istringstream lines(tables);
  for (std::string line; std::getline(lines, line);) {
    std::string const table = line.substr(0, line.find('|'));
    text += "[" + table + "]\n" + rowsOf(db, "SELECT * FROM " + table);
  }
  return text;
}

ProjectFile smallProject() {
  return parseProjectFile(SmallProject::json(), "small.json");
}

ProjectFile generatedProject(std::size_t issues) {
  std::ostringstream out;
  GeneratorOptions options;
  options.issues = issues;
  writeGeneratedProject(out, options);
  return parseProjectFile(out.str(), "generated.json");
}

// One idle step's worth of changes drawn from `random`: issues of the file removed, read states
// changed, new issues added (new categories among them), sometimes everything removed.
ProjectChanges randomChanges(ProjectFile const& file, std::mt19937& random) {
  ProjectChanges changes;
  std::uniform_int_distribution<int> percent(0, 99);
  changes.removeAllIssues = percent(random) < 10;
  for (auto const& issue : file.issues) {
    int const roll = percent(random);
    if (roll < 15) {
      changes.removedIssues.push_back(issue.guid);
    } else if (roll < 40) {
      changes.issueReadStates.emplace_back(issue.guid, percent(random) < 50);
    }
  }
  int const added = percent(random) % 6;
  for (int i = 0; i < added; ++i) {
    ProjectFile::Issue issue =
        file.issues.empty() ? ProjectFile::Issue{} : file.issues[i % file.issues.size()];
    issue.guid = Guid(static_cast<std::uint32_t>(random()), 7, 7, {});
    issue.message = Guid(static_cast<std::uint32_t>(percent(random) % 3 + 1), 9, 9, {});
    issue.text = "added " + std::to_string(i);
    changes.addedIssues.push_back(issue);
  }
  return changes;
}

struct ClearCase {
  char const* name;
  std::function<void(SqliteProjectStore&)> before;  // what the store holds before clear()
};

void PrintTo(ClearCase const& clearCase, std::ostream* out) {
  *out << clearCase.name;
}

class SqliteProjectStoreClearTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(SqliteProjectStoreClearTest, LeavesWhatANewStoreHoldsAndTakesChangesAlike) {
  auto reused = SqliteProjectStore::createInMemory("reused", {}, {});
  GetParam().before(*reused);
  reused->clear();
  auto const fresh = SqliteProjectStore::createInMemory("fresh", {}, {});
  EXPECT_EQ(dump(*reused), dump(*fresh));
  EXPECT_TRUE(reused->removed().empty());

  // Then the same project and the same random idle steps on both: ids, numbering and the
  // category cache must not remember what was there before.
  ProjectFile const file = smallProject();
  reused->replace(file, {12, 34});
  fresh->replace(file, {12, 34});
  std::mt19937 random(7);
  for (int step = 0; step < 6; ++step) {
    ProjectChanges const changes = randomChanges(file, random);
    reused->commit(changes);
    fresh->commit(changes);
    ASSERT_EQ(dump(*reused), dump(*fresh)) << "after step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteProjectStoreClearTest,
    ::testing::Values(ClearCase{"Empty", [](SqliteProjectStore&) {}},
                      ClearCase{"SmallProject",
                                [](SqliteProjectStore& store) {
                                  store.replace(smallProject(), {1, 2});
                                }},
                      ClearCase{"RemovedGuidsAndNewCategories",
                                [](SqliteProjectStore& store) {
                                  ProjectFile const file = smallProject();
                                  store.replace(file, {1, 2});
                                  std::mt19937 random(3);
                                  for (int step = 0; step < 4; ++step) {
                                    store.commit(randomChanges(file, random));
                                  }
                                }},
                      // An import of many rows: the rows index and the numbering are made by the import.
                      ClearCase{"LargeImport",
                                [](SqliteProjectStore& store) {
                                  store.replace(generatedProject(1500), {3, 4});
                                }}),
    [](::testing::TestParamInfo<ClearCase> const& param) { return std::string(param.param.name); });

class SqliteProjectStoreLoadTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SqliteProjectStoreLoadTest, TheRowsIndexOfALoadFindsTheRowsAsAnImportsDoes) {
  ProjectFile const file = generatedProject(GetParam());
  auto imported = SqliteProjectStore::createInMemory("imported", {}, {});
  imported->replace(file, {5, 6});
  auto loaded = SqliteProjectStore::createInMemory("loaded", {}, {});
  loaded->replace(file, {5, 6});
  ASSERT_EQ(loaded->load().issues.size(), file.issues.size());  // its rows index built again
  std::mt19937 random(static_cast<std::mt19937::result_type>(GetParam()));
  for (int step = 0; step < 3; ++step) {
    ProjectChanges const changes = randomChanges(file, random);
    imported->commit(changes);
    loaded->commit(changes);
    ASSERT_EQ(dump(*loaded), dump(*imported)) << "after step " << step;
  }
  if (!file.issues.empty()) {
    ProjectChanges twice;  // an issue stored already, found through the index
    twice.addedIssues.push_back(imported->load().issues.front());
    EXPECT_ANY_THROW(imported->commit(twice));
    EXPECT_ANY_THROW(loaded->commit(twice));
  }
}

// Around the size from which load() indexes the rows on a thread of its own.
INSTANTIATE_TEST_SUITE_P(Sizes, SqliteProjectStoreLoadTest, ::testing::Values(0U, 7U, 1023U, 1024U, 2500U));

}  // namespace
}  // namespace qor::issuelog

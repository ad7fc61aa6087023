/*
 * Exercises the SQLite wrapper against the real engine: transactions and the statement cache on a
 * database opened in Memory mode, and the open modes on a path in the temporary directory. The
 * fixture creates its one table in the constructor, and its insert helper fetches its statement
 * through prepared(), the same call whose caching one of the tests examines.
 */
#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"
#include "QorIssueUi/Qor/Sqlite/SqliteError.h"
#include "QorIssueUi/Qor/Sqlite/SqliteTransaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace qor::sqlite {
namespace {

using ::testing::HasSubstr;

class SqliteDatabaseTest : public ::testing::Test {
 protected:
  SqliteDatabaseTest() : database("memory", SqliteDatabase::Mode::Memory) {
    database.execute("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT NOT NULL UNIQUE)");
  }

  void insert(std::string const& text) {
    SqliteStatement& statement = database.prepared("INSERT INTO notes(text) VALUES(?)");
    statement.bind(1, std::string_view(text));
    statement.run();
  }
  std::int64_t count() { return database.integer("SELECT count(*) FROM notes"); }

  SqliteDatabase database;
};

TEST_F(SqliteDatabaseTest, ATransactionLeftWithoutCommitLeavesNothingBehind) {
  insert("kept");
  try {
    // The failing insert throws past commit(), so this object is destroyed during unwinding,
    // before the handler below runs.
    SqliteTransaction transaction(database);
    insert("first");
    insert("kept");  // violates UNIQUE
    transaction.commit();
    FAIL() << "the second insert should have failed";
  } catch (SqliteError const& error) {
    EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
    EXPECT_THAT(error.what(), HasSubstr("UNIQUE"));
  }
  // Only the row inserted before the transaction remains; "first" succeeded on its own but went
  // with the abandoned transaction.
  EXPECT_EQ(count(), 1);
  {
    SqliteTransaction transaction(database);
    insert("committed");
    transaction.commit();
  }
  EXPECT_EQ(count(), 2);
}

TEST_F(SqliteDatabaseTest, ACachedStatementComesBackResetAndUnbound) {
  SqliteStatement& select = database.prepared("SELECT text FROM notes WHERE text = ?");
  insert("a");
  select.bind(1, std::string_view("a"));
  ASSERT_TRUE(select.step());  // left in the middle of its rows
  SqliteStatement& again = database.prepared("SELECT text FROM notes WHERE text = ?");
  EXPECT_EQ(&again, &select);
  // In SQL, text = NULL is not true for any row, so even the stored "a" does not match.
  EXPECT_FALSE(again.step());  // the parameter is NULL again: no row
  again.reset();
  again.bind(1, std::string_view("a"));
  ASSERT_TRUE(again.step());
  EXPECT_EQ(again.text(0), "a");
}

TEST(SqliteDatabaseOpenTest, AMissingFileIsNotCreatedUnlessAsked) {
  std::string const path = ::testing::TempDir() + "qor-sqlite-missing.db";
  // A leftover from an earlier run would let both opens succeed.
  std::remove(path.c_str());
  EXPECT_THROW(SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite), SqliteError);
  EXPECT_THROW(SqliteDatabase(path, SqliteDatabase::Mode::ReadOnly), SqliteError);
  EXPECT_NE(std::remove(path.c_str()), 0) << "a file was created";
}

}  // namespace
}  // namespace qor::sqlite

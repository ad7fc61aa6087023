#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qor::sqlite {
namespace {

// A read-only database is opened through a file: address, where '?', '#' and '%' would end the
// path or stand for another character: every folder name a person may give must open the file
// that is there, and only that one.
TEST(SqliteReadOnlyPathTest, EveryFolderNameOpensItsOwnFile) {
  char const* const names[] = {"plain",
                               "with#hash",
                               "with?question",
                               "with%percent",
                               "with%41escape",
                               "with%2Fslash",
                               "all #?% of them",
                               "query?immutable=0&mode=rw",
                               "#"};
  std::filesystem::path const root =
      std::filesystem::path(::testing::TempDir()) / ("qor-sqlite-ro-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  // The file the unescaped "with%41escape" would name.
  std::filesystem::create_directories(root / "withAescape");
  {
    SqliteDatabase decoy(root / "withAescape" / "store.db", SqliteDatabase::Mode::ReadWriteCreate);
    decoy.execute("CREATE TABLE t(name TEXT); INSERT INTO t(name) VALUES('another file')");
  }
  for (char const* name : names) {
    SCOPED_TRACE(name);
    std::filesystem::path const folder = root / name;
    std::filesystem::create_directories(folder);
    {
      SqliteDatabase database(folder / "store.db", SqliteDatabase::Mode::ReadWriteCreate);
      database.execute("CREATE TABLE t(name TEXT)");
      database.prepared("INSERT INTO t(name) VALUES(?)").bind(1, std::string_view(name)).run();
    }
    SqliteDatabase readOnly(folder / "store.db", SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(readOnly.text("SELECT name FROM t"), name);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qor::sqlite

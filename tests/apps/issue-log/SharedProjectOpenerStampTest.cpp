// A project file given with --store is merged into the server's project when the checks wrote it
// again, however soon: the same second on the clock and the same size still make a new export.

#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/SharedProjectOpener.h"
#include "Qor/TestSupport/Pg/PgTestServer.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace qor::issuelog {
namespace {

using test::SmallProject;

TEST(SharedProjectOpenerStampTest, AFileRewrittenInTheSameSecondAtTheSameSizeIsMerged) {
  test::TestFolder folder("qor-pg-stamp");
  qor::test::PgTestDatabase database;
  std::filesystem::path const project = folder / "small.json";
  auto const write = [&project](ProjectFile const& file, long nanoseconds) {
    ProjectFileWriter::write(file, project);
    timespec const times[2] = {{1'700'000'000, 0}, {1'700'000'000, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, project.c_str(), times, 0), 0);
  };
  SharedProjectOpener::Request const request{database.conninfo(), "anna", project, folder / "anna.outbox"};
  ProjectFile file = parseProjectFile(SmallProject::json(), "small.json");
  write(file, 1000);
  EXPECT_EQ(SharedProjectOpener::open(request).file.issues.size(), 4U);

  std::uintmax_t const size = std::filesystem::file_size(project);
  Guid const fresh = Guid::parse("44444444-0000-4000-8000-000000000003");  // as long as I3's
  file.issues[2].guid = fresh;
  write(file, 2000);
  ASSERT_EQ(std::filesystem::file_size(project), size);
  ProjectOpener::Opened const merged = SharedProjectOpener::open(request);
  EXPECT_EQ(merged.file.issues.size(), 3U);
  ASSERT_EQ(merged.newIssues.size(), 1U);
  EXPECT_EQ(merged.newIssues[0].guid, fresh);
}

}  // namespace
}  // namespace qor::issuelog

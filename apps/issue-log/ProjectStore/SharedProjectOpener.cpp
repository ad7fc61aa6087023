#include "ProjectStore/SharedProjectOpener.h"

#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "ProjectStore/ProjectMerge.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/SharedProjectCopy.h"
#include "QorIssueUi/Qor/Postgres/PgConnection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qor::issuelog {

namespace {

// Seconds and nanoseconds become one number: 5 s and 20 ns give 5,000,000,020.
SourceStamp stampOf(std::filesystem::path const& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    throw ProjectFileError(path.string(), std::string(),
                           std::string("cannot be read: ") + std::strerror(errno));
  }
  return SourceStamp{
      static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

}  // namespace

ProjectOpener::Opened SharedProjectOpener::open(Request const& request) {
  std::filesystem::path copy;
  if (request.copy) {
    copy = *request.copy;
  } else if (request.outbox) {
    copy = *request.outbox;
    copy += ".copy";
  } else {
    copy = SharedProjectCopy::defaultPath(
        SharedProjectCopy::reachedAs(postgres::PgConnection::withoutPassword(request.conninfo)),
        request.person);
  }
  PostgresProjectStore::Options options{request.conninfo, request.person,
                                        request.outbox.value_or(std::filesystem::path())};
  options.copy = copy;
  // The program's window never waits for the server's write lock.
  options.sendOnThread = true;
  std::shared_ptr<PostgresProjectStore> store = PostgresProjectStore::open(std::move(options));
  ProjectOpener::Opened opened;
  if (std::optional<SharedProjectCopy::Kept> kept = store->takeCopy()) {
    // The server is out of reach: the project as this machine kept it. A project file that
    // changed since would have to be merged on the server; it waits until the server is back.
    if (request.projectFile && stampOf(*request.projectFile) != kept->stamp) {
      throw ProjectStoreError(store->name(),
                              store->offline().value_or("cannot connect") +
                                  "; the project file changed since then, and is imported when "
                                  "the project is opened with the server back");
    }
    opened.file = std::move(kept->file);
  } else if (!request.projectFile) {
    if (!store->holdsProject()) {
      throw ProjectStoreError(store->name(), "holds no project yet (give a project file to import into it)");
    }
    opened.file = store->load();
    (void)store->keepCopy(opened.file);
  } else {
    SourceStamp const stamp = stampOf(*request.projectFile);
    if (!store->holdsProject()) {
      ProjectFile file = loadProjectFile(*request.projectFile);
      store->replace(file, stamp);
      // As the server holds it: this person's read marks, in store order.
      opened.file = store->load();
      (void)store->keepCopy(opened.file);
    } else if (store->source() != stamp) {
      ProjectFile fresh = loadProjectFile(*request.projectFile);
      ProjectMerge::Result merged = ProjectMerge::merge(store->load(), store->removed(), std::move(fresh));
      store->replace(merged.file, stamp);
      (void)store->keepCopy(merged.file);
      auto& issues = merged.file.issues;
      auto const firstNew = issues.end() - static_cast<std::ptrdiff_t>(merged.newIssues);
      opened.newIssues.assign(std::make_move_iterator(firstNew), std::make_move_iterator(issues.end()));
      issues.erase(firstNew, issues.end());
      opened.file = std::move(merged.file);
    } else {
      opened.file = store->load();
      (void)store->keepCopy(opened.file);
    }
  }
  // Messages name the project by its database (the status line shows "Loaded ... from plant").
  opened.file.fileName = store->database();
  opened.store = std::move(store);
  return opened;
}

}  // namespace qor::issuelog

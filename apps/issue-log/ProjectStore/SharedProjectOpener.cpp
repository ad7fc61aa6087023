#include "ProjectStore/SharedProjectOpener.h"

#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/PostgresProjectStore.h"
#include "ProjectStore/ProjectMerge.h"
#include "ProjectStore/ProjectStoreError.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qor::issuelog {

namespace {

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
  PostgresProjectStore::Options options{request.conninfo, request.person,
                                        request.outbox.value_or(std::filesystem::path())};
  std::shared_ptr<PostgresProjectStore> store = PostgresProjectStore::open(std::move(options));
  ProjectOpener::Opened opened;
  if (!request.projectFile) {
    if (!store->holdsProject()) {
      throw ProjectStoreError(store->name(), "holds no project yet (give a project file to import into it)");
    }
    opened.file = store->load();
  } else {
    SourceStamp const stamp = stampOf(*request.projectFile);
    if (!store->holdsProject()) {
      ProjectFile file = loadProjectFile(*request.projectFile);
      store->replace(file, stamp);
      // As the server holds it: this person's read marks, in store order.
      opened.file = store->load();
    } else if (store->source() != stamp) {
      ProjectFile fresh = loadProjectFile(*request.projectFile);
      ProjectMerge::Result merged = ProjectMerge::merge(store->load(), store->removed(), std::move(fresh));
      store->replace(merged.file, stamp);
      auto& issues = merged.file.issues;
      auto const firstNew = issues.end() - static_cast<std::ptrdiff_t>(merged.newIssues);
      opened.newIssues.assign(std::make_move_iterator(firstNew), std::make_move_iterator(issues.end()));
      issues.erase(firstNew, issues.end());
      opened.file = std::move(merged.file);
    } else {
      opened.file = store->load();
    }
  }
  // Messages name the project by its database (the status line shows "Loaded ... from plant").
  opened.file.fileName = store->database();
  opened.store = std::move(store);
  return opened;
}

}  // namespace qor::issuelog

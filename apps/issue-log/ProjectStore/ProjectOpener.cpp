#include "ProjectStore/ProjectOpener.h"

#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectMerge.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/SqliteProjectStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qor::issuelog {

namespace {

using Access = SqliteProjectStore::Access;

// Size and modification time together tell open() whether the file changed since its import. The
// time is in nanoseconds, 2 s and 5 ns giving 2,000,000,005; the seconds are widened to 64 bits
// before the multiplication so that it does not overflow.
std::optional<SourceStamp> stampOf(std::filesystem::path const& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return SourceStamp{
      static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// For a bare file name the parent path is empty, and access() on an empty path fails, which would
// make the current folder look unwritable.
std::filesystem::path folderOf(std::filesystem::path const& path) {
  return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

bool canWrite(std::filesystem::path const& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

std::string notKeptBecause(std::filesystem::path const& folder) {
  return "the folder " + folder.string() + " cannot be written: changes will not be kept";
}

// A store that was imported from a project file of another name, holding a project of another
// name, is another project's store (a copy put there, or left from a project file renamed since):
// merging the file into it would take over its issues and drop the user's read marks. One of
// the two may change on its own (a file renamed, a project renamed in the application).
void refuseAnotherProject(SqliteProjectStore& store, ProjectFile const& stored, ProjectFile const& fresh,
                          std::filesystem::path const& path) {
  std::optional<std::string> const importedFrom = store.projectFileName();
  if (!importedFrom || *importedFrom == path.filename().string() || stored.name == fresh.name) {
    return;
  }
  throw ProjectStoreError(store.name(), "holds another project (\"" + stored.name + "\", imported from " +
                                            *importedFrom +
                                            "); it was left as it is, move it away to import the project "
                                            "file again");
}

// Moves the trailing new issues of a merge out of the file.
ProjectOpener::Opened split(ProjectMerge::Result merged) {
  ProjectOpener::Opened opened;
  auto& issues = merged.file.issues;
  // merge() puts the new issues last: with 10 issues and newIssues 3, firstNew points at index 7.
  auto const firstNew = issues.end() - static_cast<std::ptrdiff_t>(merged.newIssues);
  opened.newIssues.assign(std::make_move_iterator(firstNew), std::make_move_iterator(issues.end()));
  // The moved-from issues are still in the list and have to go before the file is handed on.
  issues.erase(firstNew, issues.end());
  opened.file = std::move(merged.file);
  return opened;
}

}  // namespace

std::filesystem::path ProjectOpener::storePathOf(std::filesystem::path const& projectFile) {
  std::filesystem::path store = projectFile;
  store += kStoreExtension;
  return store;
}

ProjectOpener::Opened ProjectOpener::open(std::filesystem::path const& path, bool keepChanges,
                                          Issues issues) {
  // A store kept as it is, read whole or with its issues left to the panel.
  auto const readStore = [issues](std::shared_ptr<SqliteProjectStore> const& store, Opened& opened) {
    if (issues == Issues::InFile) {
      opened.file = store->load();
      return;
    }
    opened.file = store->loadSections();
    opened.moreIssues =
        IssueSource([store](IssueBatchTaker const& take) { store->loadIssues(take); }, store->issuesAtMost());
  };
  if (!keepChanges) {
    Opened opened;
    opened.file = loadProjectFile(path);
    opened.store =
        SqliteProjectStore::createInMemory(path.string(), opened.file, stampOf(path).value_or(SourceStamp{}));
    opened.notKept = "changes to the sample project will not be kept";
    return opened;
  }
  if (path.extension() == kStoreExtension) {
    // A store given directly: it is the project.
    bool const writable = canWrite(folderOf(path)) && canWrite(path);
    std::shared_ptr<SqliteProjectStore> store =
        SqliteProjectStore::open(path, writable ? Access::Write : Access::ReadOnly);
    Opened opened;
    if (writable) {
      readStore(store, opened);
    } else {
      opened.file = store->load();
    }
    opened.file.fileName = path.string();
    if (writable) {
      opened.store = std::move(store);
    } else {
      opened.store = SqliteProjectStore::createInMemory(path.string(), opened.file,
                                                        store->source().value_or(SourceStamp{}));
      opened.notKept = notKeptBecause(folderOf(path));
    }
    return opened;
  }

  std::filesystem::path const storePath = storePathOf(path);
  std::filesystem::path const folder = folderOf(path);
  std::optional<SourceStamp> const stamp = stampOf(path);
  if (!stamp) {
    // The loader says what is wrong with a file that is not there or cannot be read.
    [[maybe_unused]] ProjectFile const unreadable = loadProjectFile(path);
    throw ProjectFileError(path.string(), std::string(),
                           std::string("cannot be read: ") + std::strerror(errno));
  }
  std::error_code error;
  bool const storeExists = std::filesystem::exists(std::filesystem::symlink_status(storePath, error));
  bool const writable = canWrite(folder) && (!storeExists || canWrite(storePath));

  if (!storeExists) {
    Opened opened;
    if (writable) {
      // The file is read on another thread while its issues are written into the new store.
      ProjectFile file;
      opened.store = SqliteProjectStore::createWhileLoading(
          storePath, *stamp,
          [&path](IssueFeed& feed) {
            ProjectFileLoadOptions options;
            options.issueFeed = &feed;
            return loadProjectFile(path, options);
          },
          file);
      static_cast<SqliteProjectStore&>(*opened.store).recordProjectFileName(path.filename().string());
      opened.file = std::move(file);
      return opened;
    }
    ProjectFile file = loadProjectFile(path);
    opened.store = SqliteProjectStore::createInMemory(storePath.string(), file, *stamp);
    opened.notKept = notKeptBecause(folder);
    opened.file = std::move(file);
    return opened;
  }

  std::shared_ptr<SqliteProjectStore> store =
      SqliteProjectStore::open(storePath, writable ? Access::Write : Access::ReadOnly);
  Opened opened;
  if (store->source() == stamp) {
    if (writable) {
      readStore(store, opened);
    } else {
      opened.file = store->load();
    }
    opened.file.fileName = path.string();
    if (writable) {
      opened.store = std::move(store);
    } else {
      opened.store = SqliteProjectStore::createInMemory(storePath.string(), opened.file, *stamp);
      opened.notKept = notKeptBecause(folder);
    }
    return opened;
  }
  // The file was written again since the import: merge it in (the whole merged project goes to
  // the store, then the new issues are split off for the panel).
  ProjectFile stored = store->load();
  ProjectFile fresh = loadProjectFile(path);
  refuseAnotherProject(*store, stored, fresh, path);
  ProjectMerge::Result merged = ProjectMerge::merge(std::move(stored), store->removed(), std::move(fresh));
  if (writable) {
    store->replace(merged.file, *stamp);
    store->recordProjectFileName(path.filename().string());
  } else {
    std::shared_ptr<ProjectStore> inMemory =
        SqliteProjectStore::createInMemory(storePath.string(), merged.file, *stamp);
    store.reset();
    opened = split(std::move(merged));
    opened.store = std::move(inMemory);
    opened.notKept = notKeptBecause(folder);
    opened.file.fileName = path.string();
    return opened;
  }
  opened = split(std::move(merged));
  opened.store = std::move(store);
  opened.file.fileName = path.string();
  return opened;
}

}  // namespace qor::issuelog

/*
 * Writes and reads the on-disk copy of a shared project: an embedded store file with one extra
 * table that tells its origin. keep() builds the file under a temporary name, adds the origin
 * through putOrigin and renames it into place; originOf() and read() open it read-only and get the
 * origin back through getOrigin. The two differ in failure: originOf() answers none for whatever
 * goes wrong, while read() answers none only when nothing is at the path and otherwise throws.
 * reachedAs() and defaultPath() derive the file's place without asking the server.
 */
#include "ProjectStore/SharedProjectCopy.h"

#include "ProjectStore/LocalStateFile.h"

#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"
#include "QorIssueUi/Qor/Sqlite/SqliteStatement.h"
#include "QorIssueUi/Qor/Sqlite/SqliteTransaction.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>

namespace qor::issuelog {

namespace {

// Beside the store's own tables, in the same file: where the copy came from.
constexpr char const* kOriginTable =
    "CREATE TABLE IF NOT EXISTS shared_origin(key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// Stores the five values as text rows in one transaction, numbers in decimal. The keys must match
// those getOrigin looks for, which accepts the origin only when it finds all five.
void putOrigin(sqlite::SqliteDatabase& database, SharedProjectCopy::Origin const& origin) {
  sqlite::SqliteTransaction transaction(database);
  database.execute(kOriginTable);
  auto put = [&](char const* key, std::string const& value) {
    database.prepared("INSERT OR REPLACE INTO shared_origin(key, value) VALUES (?1, ?2)")
        .bind(1, std::string_view(key))
        .bind(2, std::string_view(value))
        .run();
  };
  put("project_id", origin.projectId);
  put("database", origin.database);
  put("outbox", origin.outbox.string());
  put("revision", std::to_string(origin.revision));
  put("kept_at", std::to_string(origin.keptAt));
  transaction.commit();
}

std::optional<SharedProjectCopy::Origin> getOrigin(sqlite::SqliteDatabase& database) {
  // An embedded store that is no copy lacks this table, and selecting from it would fail instead
  // of answering none.
  if (database.integer("SELECT count(*) FROM sqlite_master WHERE name = 'shared_origin'") == 0) {
    return std::nullopt;
  }
  SharedProjectCopy::Origin origin;
  std::size_t found = 0;
  database.prepared("SELECT key, value FROM shared_origin").forEachRow([&](sqlite::SqliteStatement& row) {
    std::string_view const key = row.text(0);
    std::string value(row.text(1));
    ++found;
    if (key == "project_id") {
      origin.projectId = std::move(value);
    } else if (key == "database") {
      origin.database = std::move(value);
    } else if (key == "outbox") {
      origin.outbox = value;
    } else if (key == "revision") {
      origin.revision = std::stoll(value);
    } else if (key == "kept_at") {
      origin.keptAt = std::stoll(value);
    } else {
      // Takes back the count for an unknown key, so extra rows do no harm: five known rows and one
      // other still give 5. As the key is the primary key, no known one counts twice.
      --found;
    }
  });
  if (found != 5 || origin.projectId.empty()) {
    return std::nullopt;
  }
  return origin;
}

}  // namespace

// Appends one line per variable, such as "PGPORT=5433", in a fixed order. An unset variable reads
// like an empty one. The text is part of the key for defaultPath, so changing the list or its
// order makes existing copies unfindable there.
std::string SharedProjectCopy::reachedAs(std::string const& conninfo) {
  std::string text = conninfo;
  for (char const* const variable : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGUSER", "PGSERVICE",
                                     "PGSERVICEFILE", "PGSYSCONFDIR"}) {
    char const* const value = std::getenv(variable);
    text += '\n';
    text += variable;
    text += '=';
    text += value == nullptr ? "" : value;
  }
  return text;
}

std::filesystem::path SharedProjectCopy::defaultPath(std::string const& reachedAs,
                                                     std::string const& person) {
  // The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise give
  // the same key.
  return LocalStateFile::path(reachedAs + '\n' + person, "copy-", ".qorlog");
}

void SharedProjectCopy::keep(std::filesystem::path const& path, ProjectFile const& file,
                             SourceStamp const& stamp, std::vector<StoredBcfTopic> const& topics,
                             Origin const& origin) {
  if (path.has_parent_path()) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    ::chmod(path.parent_path().c_str(), 0700);
  }
  std::filesystem::path fresh = path;
  // For "plant.qorlog" this is "plant.qorlog.new" in the same directory, since a rename cannot
  // cross file systems.
  fresh += ".new";
  // One left by a session that ended while it kept its copy.
  std::error_code ignored;
  std::filesystem::remove(fresh, ignored);
  {
    // The store lives only in this block, so that its database is closed before the file is
    // renamed.
    std::unique_ptr<SqliteProjectStore> store = SqliteProjectStore::create(fresh, file, stamp);
    // The person's project, read marks and all: theirs alone to read.
    ::chmod(fresh.c_str(), 0600);
    if (!topics.empty()) {
      store->bcfTopicsPut(topics);
    }
    try {
      putOrigin(store->database(), origin);
    } catch (std::exception const& error) {
      // Names the final path, not the temporary one. The unfinished file stays behind until the
      // next keep() removes it.
      throw ProjectStoreError(path.string(), error.what());
    }
  }
  std::error_code renamed;
  std::filesystem::rename(fresh, path, renamed);
  if (renamed) {
    // The previous copy is still in place; only the new file is dropped.
    std::filesystem::remove(fresh, ignored);
    throw ProjectStoreError(path.string(), "cannot be put in place: " + renamed.message());
  }
}

std::optional<SharedProjectCopy::Origin> SharedProjectCopy::originOf(std::filesystem::path const& path) {
  try {
    std::error_code missing;
    // symlink_status does not follow links, so a symbolic link counts as no copy here.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, missing))) {
      return std::nullopt;
    }
    std::unique_ptr<SqliteProjectStore> store =
        SqliteProjectStore::open(path, SqliteProjectStore::Access::ReadOnly);
    return getOrigin(store->database());
  } catch (std::exception const&) {
    return std::nullopt;
  }
}

std::optional<SharedProjectCopy::Kept> SharedProjectCopy::read(std::filesystem::path const& path) {
  std::error_code missing;
  // A link whose target is gone still counts as existing, so it goes on to the open rather than
  // being reported as no copy.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
    return std::nullopt;
  }
  std::unique_ptr<SqliteProjectStore> store =
      SqliteProjectStore::open(path, SqliteProjectStore::Access::ReadOnly);
  std::optional<Origin> origin;
  try {
    origin = getOrigin(store->database());
  } catch (std::exception const& error) {
    // Also turns a number that std::stoll cannot parse into an error naming the copy.
    throw ProjectStoreError(path.string(), error.what());
  }
  if (!origin) {
    throw ProjectStoreError(path.string(), "is not a copy of a project on a server; it was left as it is");
  }
  Kept kept;
  kept.file = store->load();
  // Without a stored stamp, size and time are 0, which differs from the stamp of any project file
  // that is not empty.
  kept.stamp = store->source().value_or(SourceStamp{});
  kept.origin = std::move(*origin);
  kept.topics = store->bcfTopics();
  return kept;
}

}  // namespace qor::issuelog

#include "ProjectStore/SqliteProjectStore.h"

#include "ProjectFile/ProjectFileError.h"
#include "ProjectStore/BatchHandOver.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/StoreLockHolder.h"
#include "QorIssueUi/Qor/Sqlite/SqliteError.h"
#include "QorIssueUi/Qor/Sqlite/SqliteTransaction.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace qor::issuelog {

using sqlite::SqliteDatabase;
using sqlite::SqliteError;
using sqlite::SqliteStatement;
using sqlite::SqliteTransaction;

namespace {

constexpr char const* kSelectIssueRows =
    "SELECT guid, category, objects, text, read, notification, solvers, solvers_without_active_model, "
    "time, seq"
    " FROM issues ORDER BY seq";

// Version 1: the project's sections, categories, issues, clashes, removed Guids and the meta
// table. Guids are 16-byte blobs in the byte order of their text form; lists of Guids are their
// blobs one after another.
constexpr char const* kSchemaVersion1 = R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE models(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, name TEXT NOT NULL);
CREATE TABLE system_types(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, name TEXT NOT NULL,
                          icon TEXT NOT NULL);
CREATE TABLE systems(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, name TEXT NOT NULL,
                     system_type BLOB NOT NULL, model BLOB NOT NULL);
CREATE TABLE actions(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, name TEXT NOT NULL);
CREATE TABLE messages(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, text TEXT NOT NULL);
CREATE TABLE objects(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, name TEXT NOT NULL,
                     kind TEXT NOT NULL, model BLOB NOT NULL, system BLOB, profession TEXT NOT NULL);
CREATE TABLE categories(id INTEGER PRIMARY KEY, system BLOB NOT NULL, action BLOB, message BLOB NOT NULL,
                        type INTEGER NOT NULL);
CREATE TABLE issues(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL, category INTEGER NOT NULL,
                    objects BLOB NOT NULL, text TEXT NOT NULL, read INTEGER NOT NULL,
                    notification INTEGER NOT NULL, solvers BLOB, solvers_without_active_model INTEGER NOT NULL,
                    time REAL NOT NULL);
CREATE UNIQUE INDEX issues_by_guid ON issues(guid);
CREATE TABLE clash_runs(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, name TEXT NOT NULL);
CREATE TABLE clashes(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, run INTEGER NOT NULL,
                     text TEXT NOT NULL, objects BLOB NOT NULL, read INTEGER NOT NULL);
CREATE TABLE removed(guid BLOB PRIMARY KEY) WITHOUT ROWID;
)sql";

void migrateToVersion1(SqliteDatabase& database) {
  database.execute(kSchemaVersion1);
  database.execute("PRAGMA application_id = " + std::to_string(SqliteProjectStore::kApplicationId));
}

// Version 2: no Guid index on the issues. The store finds an issue's row through the Guids it
// reads at open (IssueRowIndex), so an import no longer sorts every Guid into an index, which
// took as long as writing the rows. Rows and read states stay as they are.
void migrateToVersion2(SqliteDatabase& database) {
  database.execute("DROP INDEX IF EXISTS issues_by_guid");
}

// Version 3: BCF (docs/bcf.md). An object's own IFC Guid (empty: the one of its Guid), which
// topics name it by; objects stored before have none. The topics imported from other tools'
// archives, each as an archive of its own, with the Guid and read state of the issue it is shown
// as; a merge of the project file leaves them as they are.
void migrateToVersion3(SqliteDatabase& database) {
  database.execute(
      "ALTER TABLE objects ADD COLUMN ifc_guid TEXT NOT NULL DEFAULT '';"
      "CREATE TABLE bcf_topics(seq INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE, issue BLOB NOT NULL "
      "UNIQUE,"
      "                        archive BLOB NOT NULL, read INTEGER NOT NULL)");
}

// Step i takes a store of version i to version i + 1.
constexpr std::array<void (*)(SqliteDatabase&), SqliteProjectStore::kSchemaVersion> kMigrations{
    &migrateToVersion1, &migrateToVersion2, &migrateToVersion3};

// Below this many rows, buildRows indexes them on the calling thread: starting a thread costs about
// as much as indexing a thousand rows (and under the sanitizers, where the panel fuzzer reopens
// every few dozen commands, a twentieth of a session).
constexpr std::size_t kRowsBuiltInPlace = 1024;

using GuidBytes = std::array<std::byte, 16>;

// The numeric fields are written high byte first whatever the machine's byte order, which gives
// the order of the text form. A data2 of 0x1234 is stored as 0x12 at byte 4 and 0x34 at byte 5,
// the shifts being 8 and then 0. Stored files depend on this layout, and guidOf() is its inverse.
GuidBytes bytesOf(Guid const& guid) {
  GuidBytes bytes{};
  auto put = [&bytes](std::size_t at, std::uint64_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      bytes[at + i] = static_cast<std::byte>((value >> (8 * (count - 1 - i))) & 0xffU);
    }
  };
  put(0, guid.data1, 4);
  put(4, guid.data2, 2);
  put(6, guid.data3, 2);
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[8 + i] = static_cast<std::byte>(guid.data4[i]);
  }
  return bytes;
}

// A blob that is not 16 bytes long gives the null Guid, not an error.
Guid guidOf(std::span<std::byte const> bytes) {
  if (bytes.size() != 16) {
    return Guid{};
  }
  auto get = [&bytes](std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // Earlier bytes move up as later ones arrive: 0x12 and then 0x34 give 0x1234.
      value = (value << 8) | std::to_integer<std::uint64_t>(bytes[at + i]);
    }
    return value;
  };
  Guid guid;
  guid.data1 = static_cast<std::uint32_t>(get(0, 4));
  guid.data2 = static_cast<std::uint16_t>(get(4, 2));
  guid.data3 = static_cast<std::uint16_t>(get(6, 2));
  for (std::size_t i = 0; i < 8; ++i) {
    guid.data4[i] = std::to_integer<std::uint8_t>(bytes[8 + i]);
  }
  return guid;
}

// The bytes are a local that is gone on return, while the statement runs later. That is why
// bindBlob() is used here and not bindBlobUncopied().
void bindGuid(SqliteStatement& statement, int index, Guid const& guid) {
  GuidBytes const bytes = bytesOf(guid);
  statement.bindBlob(index, bytes);
}

// A null Guid (no action, no system) is NULL.
void bindOptionalGuid(SqliteStatement& statement, int index, Guid const& guid) {
  if (guid == Guid{}) {
    statement.bindNull(index);
  } else {
    bindGuid(statement, index, guid);
  }
}

// Reads NULL as the null Guid, the reverse of bindOptionalGuid(). Where a missing value must stay
// apart from a null Guid, the caller has to test isNull() itself, as load() does for an object's
// system.
Guid columnGuid(SqliteStatement const& statement, int column) {
  return statement.isNull(column) ? Guid{} : guidOf(statement.blob(column));
}

// No count is stored, since the length tells it: three Guids take 48 bytes, and an empty list is
// an empty blob.
std::vector<std::byte> guidList(std::vector<Guid> const& guids) {
  std::vector<std::byte> bytes;
  bytes.reserve(guids.size() * 16);
  for (Guid const& guid : guids) {
    GuidBytes const one = bytesOf(guid);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

// Into `guids`, which keeps its room.
void guidListInto(std::vector<Guid>& guids, std::span<std::byte const> bytes) {
  guids.clear();
  guids.reserve(bytes.size() / 16);
  for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
    guids.push_back(guidOf(bytes.subspan(at, 16)));
  }
}

std::vector<Guid> guidListOf(std::span<std::byte const> bytes) {
  std::vector<Guid> guids;
  guidListInto(guids, bytes);
  return guids;
}

// Each text as a 4-byte little-endian length and its bytes.
std::vector<std::byte> textList(std::vector<std::string> const& texts) {
  std::vector<std::byte> bytes;
  for (std::string const& text : texts) {
    auto const size = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) {
      // The low byte goes first, so the text "ab" is stored as the six bytes 2, 0, 0, 0, 'a', 'b'.
      // With the length in front, a text may be empty or hold any byte.
      bytes.push_back(static_cast<std::byte>((size >> (8 * i)) & 0xffU));
    }
    auto const* const data = reinterpret_cast<std::byte const*>(text.data());
    bytes.insert(bytes.end(), data, data + text.size());
  }
  return bytes;
}

// Into `texts`, whose strings keep their room.
void textListInto(std::vector<std::string>& texts, std::span<std::byte const> bytes) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
      size |= std::to_integer<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    at += 4;
    if (size > bytes.size() - at) {
      break;
    }
    if (count < texts.size()) {
      texts[count].assign(reinterpret_cast<char const*>(bytes.data() + at), size);
    } else {
      texts.emplace_back(reinterpret_cast<char const*>(bytes.data() + at), size);
    }
    ++count;
    at += size;
  }
  texts.resize(count);
}

// The key of an issue's category: system, action, message, type (SqliteProjectStore::CategoryKey).
using RowCategory = std::tuple<Guid, Guid, Guid, std::int32_t>;

// The issue of one row, from its columns' values (one place for both ways a row is read).
void fillIssue(ProjectFile::Issue& issue, Guid const& guid, RowCategory const& category,
               std::uint32_t categoryNumber, std::span<std::byte const> objects, std::string_view text,
               std::optional<std::span<std::byte const>> solvers, bool read, std::int32_t notificationKind,
               bool solversWithoutActiveModel, double time) {
  issue.guid = guid;
  issue.system = std::get<0>(category);
  issue.action = std::get<1>(category);
  issue.message = std::get<2>(category);
  issue.type = static_cast<log::issue::Category::Type>(std::get<3>(category));
  issue.categoryNumber = categoryNumber;
  guidListInto(issue.objects, objects);
  issue.text.assign(text);
  issue.read = read;
  issue.notificationKind = notificationKind;
  if (solvers) {
    textListInto(issue.solvers, *solvers);
  } else {
    issue.solvers.clear();
  }
  issue.solversWithoutActiveModel = solversWithoutActiveModel;
  issue.time = time;
}

// The issue of the row `select` (kSelectIssueRows) is on.
void issueOfRow(ProjectFile::Issue& issue, SqliteStatement const& select, RowCategory const& category,
                std::uint32_t categoryNumber) {
  fillIssue(issue, columnGuid(select, 0), category, categoryNumber, select.blob(2), select.text(3),
            select.isNull(6) ? std::nullopt : std::optional(select.blob(6)), select.integer(4) != 0,
            static_cast<std::int32_t>(select.integer(5)), select.integer(7) != 0, select.real(8));
}

// A batch of issue rows as the reading thread copied them out of SQLite, made into issues on the
// taking thread. The reader so allocates nothing per row: when it made the issues' strings and
// lists and the taker freed them, both threads met at the allocator's locks, and the rows were
// read about half as fast beside the records being made as alone.
struct RawIssueRows {
  struct Row {
    Guid guid;
    RowCategory const* category = nullptr;  // lives as long as the read's categories
    std::uint32_t categoryNumber = 0;
    // Where the row's objects, text and solvers start in `bytes`; each ends where the next starts,
    // the solvers at `end`.
    std::size_t objects = 0;
    std::size_t text = 0;
    std::size_t solvers = 0;
    std::size_t end = 0;
    double time = 0.0;
    std::int32_t notificationKind = 0;
    bool hasSolvers = false;
    bool read = false;
    bool solversWithoutActiveModel = false;
  };
  std::vector<Row> rows;
  std::vector<std::byte> bytes;

  // An empty batch with room for `count` rows of about `bytesPerRow` bytes each.
  static RawIssueRows withRoom(std::size_t count, std::size_t bytesPerRow) {
    RawIssueRows raw;
    raw.rows.reserve(count);
    raw.bytes.reserve(count * bytesPerRow);
    return raw;
  }

  void append(SqliteStatement const& select, RowCategory const& category, std::uint32_t categoryNumber) {
    Row& row = rows.emplace_back();
    row.guid = columnGuid(select, 0);
    row.category = &category;
    row.categoryNumber = categoryNumber;
    row.objects = bytes.size();
    appendBytes(select.blob(2));
    row.text = bytes.size();
    appendBytes(std::as_bytes(std::span(select.text(3))));
    row.solvers = bytes.size();
    row.hasSolvers = !select.isNull(6);
    if (row.hasSolvers) {
      appendBytes(select.blob(6));
    }
    row.end = bytes.size();
    row.read = select.integer(4) != 0;
    row.notificationKind = static_cast<std::int32_t>(select.integer(5));
    row.solversWithoutActiveModel = select.integer(7) != 0;
    row.time = select.real(8);
  }

  void issueAt(std::size_t i, ProjectFile::Issue& issue) const {
    Row const& row = rows[i];
    std::span<std::byte const> const all(bytes);
    std::span<std::byte const> const text = all.subspan(row.text, row.solvers - row.text);
    fillIssue(issue, row.guid, *row.category, row.categoryNumber,
              all.subspan(row.objects, row.text - row.objects),
              std::string_view(reinterpret_cast<char const*>(text.data()), text.size()),
              row.hasSolvers ? std::optional(all.subspan(row.solvers, row.end - row.solvers)) : std::nullopt,
              row.read, row.notificationKind, row.solversWithoutActiveModel, row.time);
  }

 private:
  void appendBytes(std::span<std::byte const> part) { bytes.insert(bytes.end(), part.begin(), part.end()); }
};

// Gives the part of the message that follows the store's name. Codes without a case of their own
// keep the error's own text.
std::string what(SqliteError const& error) {
  switch (error.code()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the project is open in another program; close it there first";
    case SQLITE_NOTADB:
      return "is not a project database of qor-issue-log (not an SQLite file)";
    case SQLITE_CORRUPT:
      return std::string("the project database is damaged (") + error.what() +
             "); it was left as it is, move it away to import the project file again";
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return std::string("cannot be written (") + error.what() + ")";
    default:
      return error.what();
  }
}

// Flushes a file to disk through a descriptor of its own; fsync() covers the file's data no matter
// which descriptor wrote it. With O_DIRECTORY among the flags it does the same for a folder, which
// makes a rename inside it lasting.
void syncPath(std::filesystem::path const& path, int flags) {
  int const fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  }
  int const result = ::fsync(fd);
  // Saved at once, because close() may change errno.
  int const error = errno;
  ::close(fd);
  if (result != 0) {
    throw std::system_error(error, std::generic_category(), "cannot write " + path.string() + " to disk");
  }
}

// A store reached through a symbolic link (planted by someone who may write the folder, or
// leading to another project's store), or one owned by someone else when it would be written, is
// not this person's store of this project: it is never opened, let alone merged into. The same for the files
// SQLite keeps beside it, which it would follow.
void refuseForeign(std::filesystem::path const& path, SqliteProjectStore::Access access) {
  struct Side {
    char const* suffix;
    char const* what;
  };
  static constexpr Side kSides[] = {{"", ""}, {"-wal", "its write-ahead log "}, {"-journal", "its journal "}};
  for (Side const& side : kSides) {
    std::filesystem::path file = path;
    file += side.suffix;
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) {
      continue;  // missing: SQLite says what is wrong with a store that is not there
    }
    std::string const which = std::string(side.what) + (side.what[0] == '\0' ? "" : file.string() + " ");
    if (S_ISLNK(status.st_mode)) {
      throw ProjectStoreError(path.string(), which +
                                                 "is a symbolic link; a project's store is opened only as "
                                                 "the file itself; it was left as it is");
    }
    // Read as it is, someone else's store changes nothing (a colleague's project in a folder
    // this person may only read).
    if (access == SqliteProjectStore::Access::Write && status.st_uid != ::geteuid()) {
      throw ProjectStoreError(path.string(), which + "belongs to another user (" +
                                                 std::to_string(status.st_uid) + "); it was left as it is");
    }
  }
}

// The empty file the import's database is built in, made by this program: never a file or link
// that someone else put at the temporary name (SQLite itself would follow a link there).
void createTemporary(std::filesystem::path const& temporary) {
  // A file left by an earlier import of a process with this id; a link or another person's file
  // that cannot be taken away makes the create below refuse.
  (void)::unlink(temporary.c_str());
  int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create " + temporary.string());
  }
  ::close(fd);
}

// Gives the finished store its name only when nothing has that name: another import that got
// there first (and a window that may already be writing into it) is never replaced.
void placeWithoutReplacing(std::filesystem::path const& temporary, std::filesystem::path const& path) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return;
  }
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    // A file system without the no-replace rename: a hard link fails as well when the name is
    // taken, and the temporary name is dropped after it.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      (void)::unlink(temporary.c_str());
      return;
    }
    error = errno;
  }
  if (error == EEXIST) {
    throw ProjectStoreError(path.string(), "appeared while the project was imported; it was left as it is");
  }
  throw std::system_error(error, std::generic_category(), "cannot be put in place");
}

}  // namespace

SqliteProjectStore::SqliteProjectStore(std::unique_ptr<SqliteDatabase> database, std::string name,
                                       bool keepsChanges)
    : m_database(std::move(database)), m_name(std::move(name)), m_keepsChanges(keepsChanges) {}

SqliteProjectStore::~SqliteProjectStore() = default;

void SqliteProjectStore::fail(std::exception const& error) const {
  if (auto const* const sqliteError = dynamic_cast<SqliteError const*>(&error)) {
    if (sqliteError->code() == SQLITE_BUSY || sqliteError->code() == SQLITE_LOCKED) {
      // Which window or program has it, so that the person knows what to close.
      throw ProjectStoreError(m_name, StoreLockHolder::openElsewhere(m_name));
    }
    throw ProjectStoreError(m_name, what(*sqliteError));
  }
  if (dynamic_cast<ProjectStoreError const*>(&error) != nullptr) {
    throw ProjectStoreError(static_cast<ProjectStoreError const&>(error));
  }
  throw ProjectStoreError(m_name, error.what());
}

std::unique_ptr<SqliteProjectStore> SqliteProjectStore::open(std::filesystem::path const& path,
                                                             Access access) {
  std::string const name = path.string();
  refuseForeign(path, access);
  std::unique_ptr<SqliteProjectStore> store;
  try {
    auto database = std::make_unique<SqliteDatabase>(
        path, access == Access::Write ? SqliteDatabase::Mode::ReadWrite : SqliteDatabase::Mode::ReadOnly);
    store.reset(new SqliteProjectStore(std::move(database), name, access == Access::Write));
  } catch (SqliteError const& error) {
    throw ProjectStoreError(name, std::string("cannot be opened (") + error.what() + ")");
  }
  try {
    store->checkOpened(access);
  } catch (std::exception const& error) {
    store->fail(error);
  }
  return store;
}

void SqliteProjectStore::checkOpened(Access access) {
  SqliteDatabase& database = *m_database;
  // Exclusive: the lock taken by the first read or write is kept until the store closes (and no
  // shared-memory file is needed, so a read-only folder can be read).
  database.execute("PRAGMA locking_mode = EXCLUSIVE");
  std::int64_t const applicationId = database.integer("PRAGMA application_id");
  if (applicationId != kApplicationId) {
    throw ProjectStoreError(m_name, "is not a project database of qor-issue-log");
  }
  std::int64_t const version = database.integer("SELECT value FROM meta WHERE key = 'schema_version'", -1);
  if (version < 0) {
    throw ProjectStoreError(m_name, "is not a project database of qor-issue-log (no schema version)");
  }
  if (version > kSchemaVersion) {
    throw ProjectStoreError(m_name, "was written by a newer qor-issue-log (schema version " +
                                        std::to_string(version) + ", this program reads up to " +
                                        std::to_string(kSchemaVersion) + "); it was left as it is");
  }
  if (access == Access::ReadOnly) {
    if (version < kOldestReadableVersion) {
      throw ProjectStoreError(m_name, "has the older schema version " + std::to_string(version) +
                                          " and cannot be upgraded in a folder that cannot be written");
    }
    return;
  }
  if (database.text("PRAGMA journal_mode = WAL") != "wal") {
    throw ProjectStoreError(m_name, "cannot be switched to write-ahead logging");
  }
  database.execute("PRAGMA synchronous = NORMAL");
  migrate();
  // An arrival committed before anything is read must find the categories already stored.
  loadCategories();
  // A first write takes the exclusive lock, which the connection then keeps: a second program on
  // the project is refused at its start, not at its first change.
  database.execute("BEGIN IMMEDIATE; UPDATE meta SET value = value WHERE key = 'schema_version'; COMMIT");
}

// Brings the database up to kSchemaVersion one step at a time. Each step commits together with its
// new version number, so an interrupted upgrade goes on with the step that did not finish.
void SqliteProjectStore::migrate() {
  SqliteDatabase& database = *m_database;
  // Looked up first, because a select from a missing table is an error. A database without the
  // table counts as version 0 and runs through all the steps.
  bool const hasMeta =
      database.integer("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'meta'") > 0;
  std::int64_t version =
      hasMeta ? database.integer("SELECT value FROM meta WHERE key = 'schema_version'", 0) : 0;
  while (version < kSchemaVersion) {
    SqliteTransaction transaction(database);
    // The entry at index version leads to version + 1: a new database at 0 runs entry 0 and is
    // then recorded as version 1.
    kMigrations[static_cast<std::size_t>(version)](database);
    ++version;
    // Prepared after the step has run, since on a new database that step creates the meta table
    // this statement names.
    SqliteStatement& set =
        database.prepared("INSERT OR REPLACE INTO meta(key, value) VALUES('schema_version', ?)");
    set.bind(1, version);
    set.run();
    transaction.commit();
  }
}

std::unique_ptr<SqliteProjectStore> SqliteProjectStore::create(std::filesystem::path const& path,
                                                               ProjectFile const& file,
                                                               SourceStamp const& stamp) {
  return build(path, [&](SqliteProjectStore& building) { building.insertAll(file, stamp); });
}

std::unique_ptr<SqliteProjectStore> SqliteProjectStore::createWhileLoading(
    std::filesystem::path const& path, SourceStamp const& stamp,
    std::function<ProjectFile(IssueFeed&)> const& load, ProjectFile& loaded) {
  return build(path, [&](SqliteProjectStore& building) { building.insertWhileLoading(stamp, load, loaded); });
}

std::unique_ptr<SqliteProjectStore> SqliteProjectStore::build(
    std::filesystem::path const& path, std::function<void(SqliteProjectStore&)> const& fill) {
  std::string const name = path.string();
  std::filesystem::path temporary = path;
  temporary += ".importing-" + std::to_string(::getpid());
  // The rows index built with the rows goes to the store opened on the finished file (same rows,
  // same ids), so that its first commit does not read every Guid again.
  IssueRowIndex rows;
  try {
    createTemporary(temporary);
    {
      auto database = std::make_unique<SqliteDatabase>(temporary, SqliteDatabase::Mode::ReadWriteCreate);
      SqliteProjectStore building(std::move(database), name, true);
      // Nobody else sees this file until it is complete: no journal, no syncs until the end.
      building.database().execute(
          "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA temp_store = MEMORY;"
          "PRAGMA cache_size = -65536");
      building.migrate();
      fill(building);
      if (building.database().text("PRAGMA journal_mode = WAL") != "wal") {
        throw ProjectStoreError(name, "cannot be switched to write-ahead logging");
      }
      rows = std::move(building.m_rows);
    }
    syncPath(temporary, O_RDONLY);
    if (auto const hook = beforePlacing) {
      hook(path);
    }
    placeWithoutReplacing(temporary, path);
    syncPath(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path(),
             O_RDONLY | O_DIRECTORY);
  } catch (std::exception const& error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (dynamic_cast<ProjectFileError const*>(&error) != nullptr) {
      throw;  // the project file's fault, as the loader said it
    }
    if (auto const* const sqliteError = dynamic_cast<SqliteError const*>(&error)) {
      throw ProjectStoreError(name, "cannot be created: " + what(*sqliteError));
    }
    if (auto const* const storeError = dynamic_cast<ProjectStoreError const*>(&error)) {
      throw ProjectStoreError(*storeError);
    }
    throw ProjectStoreError(name, std::string("cannot be created: ") + error.what());
  }
  std::unique_ptr<SqliteProjectStore> store = open(path, Access::Write);
  store->m_rows = std::move(rows);
  store->m_rowsLoaded = true;
  return store;
}

// The store exists for the life of the connection and reports that it does not keep changes.
// checkOpened() is not needed: migrate() makes the schema, and insertAll() fills the category map
// as it goes.
std::unique_ptr<SqliteProjectStore> SqliteProjectStore::createInMemory(std::string const& name,
                                                                       ProjectFile const& file,
                                                                       SourceStamp const& stamp) {
  std::unique_ptr<SqliteProjectStore> store;
  try {
    auto database = std::make_unique<SqliteDatabase>(name, SqliteDatabase::Mode::Memory);
    store.reset(new SqliteProjectStore(std::move(database), name, false));
    store->migrate();
    store->insertAll(file, stamp);
  } catch (SqliteError const& error) {
    throw ProjectStoreError(name, what(error));
  }
  return store;
}

void SqliteProjectStore::insertAll(ProjectFile const& file, SourceStamp const& stamp, Removed removed) {
  SqliteTransaction transaction(*m_database);
  if (removed == Removed::Clear) {
    m_database->execute("DELETE FROM removed; DELETE FROM bcf_topics");
  }
  clearForImport(file.issues.size());
  ImportEnd const importEnd{*this};
  insertIssues(file.issues);
  insertSections(file, stamp);
  finishImport();
  transaction.commit();
  m_rowsLoaded = true;
}

void SqliteProjectStore::insertWhileLoading(SourceStamp const& stamp,
                                            std::function<ProjectFile(IssueFeed&)> const& load,
                                            ProjectFile& loaded) {
  SqliteTransaction transaction(*m_database);
  // Room for the Guids of as many issues as a file of this size can hold (each takes more than
  // 256 bytes of it); what is not used is address space only, never touched.
  clearForImport(static_cast<std::size_t>(stamp.size / 256));
  ImportEnd const importEnd{*this};
  // The file is read on this thread and the rows are written on another, not the other way
  // round: the loaded entries are then allocated where the panel's records are made, which reuse
  // their memory as the entries go (memory freed on another thread's heap would not be).
  IssueFeed feed;
  std::size_t taken = 0;
  std::future<void> writing;
  try {
    writing = std::async(std::launch::async, [this, &feed, &taken] {
      SqliteStatement& insert = insertIssueStatement();
      std::unique_lock<std::mutex> hold;
      for (auto batch = feed.next(taken, hold); !batch.empty(); batch = feed.next(taken, hold)) {
        for (ProjectFile::Issue const& issue : batch) {
          insertIssue(insert, issue);
        }
        taken += batch.size();
      }
    });
  } catch (std::system_error const&) {
    // No thread to be had: the file is read first and its rows written after.
  }
  std::exception_ptr fileFault;
  try {
    loaded = load(feed);
  } catch (...) {
    fileFault = std::current_exception();
  }
  // Also when `load` failed before it began to read: the writer must not wait for more.
  feed.close();
  if (writing.valid()) {
    if (fileFault) {
      writing.wait();  // a fault of the file is the one to report
    } else {
      writing.get();  // the writer's own fault, if it had one
    }
  }
  if (fileFault) {
    std::rethrow_exception(fileFault);
  }
  insertIssues(std::span(loaded.issues).subspan(taken));
  insertSections(loaded, stamp);
  finishImport();
  transaction.commit();
  m_rowsLoaded = true;
}

SqliteProjectStore::ImportEnd::~ImportEnd() {
  store.m_importing = false;
  store.m_importedGuids = {};
}

void SqliteProjectStore::finishImport() {
  m_importing = false;
  std::vector<Guid> const guids = std::exchange(m_importedGuids, {});
  m_rows.clear();
  m_rows.reserve(guids.size());
  for (std::size_t i = 0; i < guids.size(); ++i) {
    if (!m_rows.insert(guids[i], static_cast<std::int64_t>(i + 1))) {
      // What a unique index on the Guids would refuse: one issue must not be stored twice.
      throw ProjectStoreError(m_name, "the issue " + guids[i].toString() + " is in the project twice");
    }
  }
}

void SqliteProjectStore::insertIssues(std::span<ProjectFile::Issue const> issues) {
  SqliteStatement& insert = insertIssueStatement();
  for (ProjectFile::Issue const& issue : issues) {
    insertIssue(insert, issue);
  }
}

void SqliteProjectStore::clearForImport(std::size_t expectedIssues) {
  SqliteDatabase& database = *m_database;
  database.execute(
      "DELETE FROM models; DELETE FROM system_types; DELETE FROM systems; DELETE FROM actions;"
      "DELETE FROM messages; DELETE FROM objects; DELETE FROM categories; DELETE FROM clashes;"
      "DELETE FROM clash_runs; DELETE FROM issues;");
  m_categories.clear();
  m_lastCategory.reset();
  m_nextCategory = 1;
  // The rows index is made once the rows are written; a failure reloads it.
  forgetRows();
  m_importing = true;
  m_importedGuids.clear();
  try {
    m_importedGuids.reserve(expectedIssues);
  } catch (std::bad_alloc const&) {
    // The list grows as it goes.
  }
}

void SqliteProjectStore::insertSections(ProjectFile const& file, SourceStamp const& stamp) {
  SqliteDatabase& database = *m_database;
  auto setMeta = [&database](char const* key, auto const& value) {
    SqliteStatement& statement = database.prepared("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    statement.bind(1, std::string_view(key));
    statement.bind(2, value);
    statement.run();
  };
  auto setMetaGuid = [&database](char const* key, std::optional<Guid> const& value) {
    SqliteStatement& statement = database.prepared("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    statement.bind(1, std::string_view(key));
    if (value) {
      bindGuid(statement, 2, *value);
    } else {
      statement.bindNull(2);
    }
    statement.run();
  };
  setMeta("name", std::string_view(file.name));
  setMetaGuid("active_model", file.activeModel);
  setMeta("source_size", static_cast<std::int64_t>(stamp.size));
  setMeta("source_modified_ns", stamp.modifiedNs);
  setMetaGuid("collision_action",
              file.collisionDetection ? std::optional<Guid>(file.collisionDetection->action) : std::nullopt);
  setMeta("collision_name",
          std::string_view(file.collisionDetection ? file.collisionDetection->name : std::string()));

  {
    SqliteStatement& insert = database.prepared("INSERT INTO models(guid, name) VALUES(?, ?)");
    for (auto const& model : file.models) {
      bindGuid(insert, 1, model.guid);
      insert.bind(2, std::string_view(model.name));
      insert.run();
    }
  }
  {
    SqliteStatement& insert = database.prepared("INSERT INTO system_types(guid, name, icon) VALUES(?, ?, ?)");
    for (auto const& type : file.systemTypes) {
      bindGuid(insert, 1, type.guid);
      insert.bind(2, std::string_view(type.name));
      insert.bind(3, std::string_view(type.icon));
      insert.run();
    }
  }
  {
    SqliteStatement& insert =
        database.prepared("INSERT INTO systems(guid, name, system_type, model) VALUES(?, ?, ?, ?)");
    for (auto const& system : file.systems) {
      bindGuid(insert, 1, system.guid);
      insert.bind(2, std::string_view(system.name));
      bindGuid(insert, 3, system.systemType);
      bindGuid(insert, 4, system.model);
      insert.run();
    }
  }
  {
    SqliteStatement& insert = database.prepared("INSERT INTO actions(guid, name) VALUES(?, ?)");
    for (auto const& action : file.actions) {
      bindGuid(insert, 1, action.guid);
      insert.bind(2, std::string_view(action.name));
      insert.run();
    }
  }
  {
    SqliteStatement& insert = database.prepared("INSERT INTO messages(guid, text) VALUES(?, ?)");
    for (auto const& message : file.messages) {
      bindGuid(insert, 1, message.guid);
      insert.bind(2, std::string_view(message.text));
      insert.run();
    }
  }
  {
    SqliteStatement& insert = database.prepared(
        "INSERT INTO objects(guid, name, kind, model, system, profession, ifc_guid) VALUES(?, ?, ?, ?, ?, ?, "
        "?)");
    for (auto const& object : file.objects) {
      bindGuid(insert, 1, object.guid);
      insert.bind(2, std::string_view(object.name));
      insert.bind(3, std::string_view(object.kind));
      bindGuid(insert, 4, object.model);
      bindOptionalGuid(insert, 5, object.system.value_or(Guid{}));
      insert.bind(6, std::string_view(object.profession));
      insert.bind(7, std::string_view(object.ifcGuid));
      insert.run();
    }
  }
  if (file.collisionDetection) {
    SqliteStatement& insertRun = database.prepared("INSERT INTO clash_runs(guid, name) VALUES(?, ?)");
    SqliteStatement& insertClash =
        database.prepared("INSERT INTO clashes(guid, run, text, objects, read) VALUES(?, ?, ?, ?, ?)");
    for (auto const& run : file.collisionDetection->runs) {
      bindGuid(insertRun, 1, run.guid);
      insertRun.bind(2, std::string_view(run.name));
      insertRun.run();
      std::int64_t const runSeq = sqlite3_last_insert_rowid(database.handle());
      for (auto const& clash : run.clashes) {
        bindGuid(insertClash, 1, clash.guid);
        insertClash.bind(2, runSeq);
        insertClash.bind(3, std::string_view(clash.text));
        insertClash.bindBlob(4, guidList(clash.objects));
        insertClash.bind(5, std::int64_t{clash.read ? 1 : 0});
        insertClash.run();
      }
    }
  }
}

// Finds the id of an issue's category, or adds a row for it within the caller's transaction. A
// rollback takes that row away but not the entry in the map, so callers have to reload the map
// after a failure.
std::int64_t SqliteProjectStore::categoryId(ProjectFile::Issue const& issue) {
  CategoryKey const key{issue.system, issue.action, issue.message, static_cast<std::int32_t>(issue.type)};
  // Issues of one category mostly come one after another.
  if (m_lastCategory && m_lastCategory->first == key) {
    return m_lastCategory->second;
  }
  auto const found = m_categories.find(key);
  if (found != m_categories.end()) {
    m_lastCategory = std::pair(key, found->second);
    return found->second;
  }
  // Numbered here and not by SQLite, so the id is known without asking for it. m_nextCategory has
  // to stay above all ids in the table.
  std::int64_t const id = m_nextCategory++;
  SqliteStatement& insert =
      m_database->prepared("INSERT INTO categories(id, system, action, message, type) VALUES(?, ?, ?, ?, ?)");
  insert.bind(1, id);
  // system and message may not be NULL in the table, so a null Guid is stored there as 16 zero
  // bytes, while a null action becomes NULL. columnGuid() reads both forms back as the null Guid,
  // so a reloaded key equals this one.
  bindGuid(insert, 2, issue.system);
  bindOptionalGuid(insert, 3, issue.action);
  bindGuid(insert, 4, issue.message);
  insert.bind(5, std::int64_t{static_cast<std::int32_t>(issue.type)});
  insert.run();
  m_categories.emplace(key, id);
  m_lastCategory = std::pair(key, id);
  return id;
}

SqliteStatement& SqliteProjectStore::insertIssueStatement() {
  // An arrival's row id is SQLite's (the last one plus one); an import numbers its rows itself,
  // from 1 in file order, so that it knows them without asking for each.
  if (m_importing) {
    return m_database->prepared(
        "INSERT INTO issues(guid, category, objects, text, read, notification, solvers,"
        " solvers_without_active_model, time, seq) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  }
  return m_database->prepared(
      "INSERT INTO issues(guid, category, objects, text, read, notification, solvers,"
      " solvers_without_active_model, time) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

void SqliteProjectStore::insertIssue(SqliteStatement& insert, ProjectFile::Issue const& issue) {
  std::int64_t const category = categoryId(issue);
  // Bound without copies: everything lives until run() below.
  GuidBytes const guid = bytesOf(issue.guid);
  m_objectBytes.clear();
  for (Guid const& object : issue.objects) {
    GuidBytes const one = bytesOf(object);
    m_objectBytes.insert(m_objectBytes.end(), one.begin(), one.end());
  }
  insert.bindBlobUncopied(1, guid);
  insert.bind(2, category);
  insert.bindBlobUncopied(3, m_objectBytes);
  insert.bindUncopied(4, issue.text);
  insert.bind(5, std::int64_t{issue.read ? 1 : 0});
  insert.bind(6, std::int64_t{issue.notificationKind});
  std::vector<std::byte> solvers;
  if (issue.solvers.empty()) {
    insert.bindNull(7);
  } else {
    solvers = textList(issue.solvers);
    insert.bindBlobUncopied(7, solvers);
  }
  insert.bind(8, std::int64_t{issue.solversWithoutActiveModel ? 1 : 0});
  insert.bind(9, issue.time);
  if (m_importing) {
    m_importedGuids.push_back(issue.guid);
    insert.bind(10, static_cast<std::int64_t>(m_importedGuids.size()));
    insert.run();
    return;
  }
  insert.run();
  if (!m_rows.insert(issue.guid, sqlite3_last_insert_rowid(m_database->handle()))) {
    // What the unique Guid index refused before: one issue must not be stored twice.
    throw ProjectStoreError(m_name, "the issue " + issue.guid.toString() + " is stored already");
  }
}

void SqliteProjectStore::forgetRows() {
  if (m_rowsBuilding.valid()) {
    m_rowsBuilding.wait();
    m_rowsBuilding = {};
  }
  m_rowsLoaded = false;
  m_rows.clear();
}

void SqliteProjectStore::buildRows(std::vector<std::pair<Guid, std::int64_t>> rows) {
  auto build = [](std::vector<std::pair<Guid, std::int64_t>> const& found) {
    IssueRowIndex index;
    index.reserve(found.size());
    for (auto const& [guid, row] : found) {
      index.insert(guid, row);
    }
    return index;
  };
  if (rows.size() < kRowsBuiltInPlace) {
    m_rows = build(rows);
    m_rowsLoaded = true;
    return;
  }
  try {
    m_rowsBuilding =
        std::async(std::launch::async, [build, found = std::move(rows)] { return build(found); });
  } catch (std::system_error const&) {
    // No thread to be had: built here (if `rows` was moved from, it is read again at first use).
    if (!rows.empty()) {
      m_rows = build(rows);
      m_rowsLoaded = true;
    }
  }
}

void SqliteProjectStore::rowsReady() {
  if (m_rowsBuilding.valid()) {
    m_rows = m_rowsBuilding.get();
    m_rowsLoaded = true;
  }
  if (!m_rowsLoaded) {
    loadRows();
  }
}

void SqliteProjectStore::loadRows() {
  forgetRows();
  m_rows.reserve(static_cast<std::size_t>(m_database->integer("SELECT max(seq) FROM issues")));
  m_database->prepared("SELECT seq, guid FROM issues").forEachRow([&](SqliteStatement& select) {
    m_rows.insert(columnGuid(select, 1), select.integer(0));
  });
  m_rowsLoaded = true;
}

void SqliteProjectStore::loadCategories() {
  m_categories.clear();
  m_lastCategory.reset();
  m_nextCategory = 1;
  m_database->prepared("SELECT id, system, action, message, type FROM categories")
      .forEachRow([&](SqliteStatement& select) {
        std::int64_t const id = select.integer(0);
        m_categories.emplace(CategoryKey{columnGuid(select, 1), columnGuid(select, 2), columnGuid(select, 3),
                                         static_cast<std::int32_t>(select.integer(4))},
                             id);
        m_nextCategory = std::max(m_nextCategory, id + 1);
      });
}

// Runs inside handlers that still have the first error to report, so it must not throw one of its
// own. Without the reload the map could hold ids whose rows were rolled back. An issue stored
// under such an id would name no category, which load() reports as damage.
void SqliteProjectStore::reloadCategoriesQuietly() noexcept {
  try {
    loadCategories();
  } catch (std::exception const&) {
    // The store's own fault is what the caller reports.
    m_categories.clear();
    m_lastCategory.reset();
  }
}

ProjectFile SqliteProjectStore::load() {
  ProjectFile file;
  try {
    SqliteDatabase& database = *m_database;
    // One read transaction: every table from the same commit.
    database.execute("BEGIN");
    struct EndRead {
      SqliteDatabase& database;
      ~EndRead() { database.rollbackQuietly(); }
    } endRead{database};
    readSections(file);
    IssueRows rows = startIssueRows();
    file.issues.reserve(rows.count);
    readIssueRows(rows,
                  [&file](SqliteStatement const& select, CategoryKey const& category, std::uint32_t number) {
                    issueOfRow(file.issues.emplace_back(), select, category, number);
                    return true;
                  });
    buildRows(std::move(rows.rows));
  } catch (std::exception const& error) {
    fail(error);
  }
  return file;
}

ProjectFile SqliteProjectStore::loadSections() {
  ProjectFile file;
  try {
    m_database->execute("BEGIN");
    struct EndRead {
      SqliteDatabase& database;
      ~EndRead() { database.rollbackQuietly(); }
    } endRead{*m_database};
    readSections(file);
  } catch (std::exception const& error) {
    fail(error);
  }
  return file;
}

void SqliteProjectStore::loadIssues(IssueBatchTaker const& take) {
  std::exception_ptr takerFault;
  try {
    m_database->execute("BEGIN");
    struct EndRead {
      SqliteDatabase& database;
      ~EndRead() { database.rollbackQuietly(); }
    } endRead{*m_database};
    IssueRows rows = startIssueRows();
    // The rows are read and copied out on a thread of their own while they are made into issues
    // and taken here; the connection is used by the reader alone until it is joined.
    static_assert(std::is_same_v<CategoryKey, RowCategory>);
    BatchHandOver<RawIssueRows> batches(kIssueBatchesAhead);
    std::exception_ptr readFault;
    // About what a generated project's row holds; each batch after the first takes the room the
    // one before it needed.
    constexpr std::size_t kFirstBytesPerRow = 256;
    auto const readAll = [this, &rows, &batches, &readFault] {
      try {
        RawIssueRows raw = RawIssueRows::withRoom(kIssueBatch, kFirstBytesPerRow);
        bool taking = true;
        readIssueRows(
            rows, [&](SqliteStatement const& select, CategoryKey const& category, std::uint32_t number) {
              raw.append(select, category, number);
              if (raw.rows.size() == kIssueBatch) {
                std::size_t const bytesPerRow = raw.bytes.size() / kIssueBatch + 1;
                taking = batches.put(std::exchange(raw, RawIssueRows::withRoom(kIssueBatch, bytesPerRow)));
              }
              return taking;
            });
        if (taking && !raw.rows.empty()) {
          batches.put(std::move(raw));
        }
      } catch (...) {
        readFault = std::current_exception();
      }
      batches.close();
    };
    std::future<void> reading;
    try {
      reading = std::async(std::launch::async, readAll);
    } catch (std::system_error const&) {
      // No thread to be had: every row is read first and taken after, as one batch (batches put
      // here would wait for a taker that has not begun).
      try {
        RawIssueRows all = RawIssueRows::withRoom(rows.count, kFirstBytesPerRow);
        readIssueRows(
            rows, [&all](SqliteStatement const& select, CategoryKey const& category, std::uint32_t number) {
              all.append(select, category, number);
              return true;
            });
        batches.put(std::move(all));
      } catch (...) {
        readFault = std::current_exception();
      }
      batches.close();
    }
    try {
      // Made again in place for every batch: their lists and the strings the taker leaves keep
      // their room, so that a row costs about one allocation here (its text).
      std::vector<ProjectFile::Issue> batch;
      while (std::optional<RawIssueRows> raw = batches.take()) {
        if (batch.size() < raw->rows.size()) {
          batch.resize(raw->rows.size());
        }
        for (std::size_t i = 0; i < raw->rows.size(); ++i) {
          raw->issueAt(i, batch[i]);
        }
        std::size_t const count = raw->rows.size();
        raw.reset();
        take(std::span(batch).first(count));
      }
    } catch (...) {
      takerFault = std::current_exception();
      batches.stop();
    }
    if (reading.valid()) {
      reading.wait();
    }
    if (takerFault) {
      // Not the store's fault: thrown as it is, below.
      m_database->prepared(kSelectIssueRows).reset();
    } else {
      if (readFault) {
        std::rethrow_exception(readFault);
      }
      buildRows(std::move(rows.rows));
    }
  } catch (std::exception const& error) {
    fail(error);
  }
  if (takerFault) {
    std::rethrow_exception(takerFault);
  }
}

std::size_t SqliteProjectStore::issuesAtMost() {
  try {
    return static_cast<std::size_t>(m_database->integer("SELECT max(seq) FROM issues"));
  } catch (std::exception const& error) {
    fail(error);
  }
}

void SqliteProjectStore::readSections(ProjectFile& file) {
  SqliteDatabase& database = *m_database;
  file.fileName = m_name;
  std::optional<Guid> collisionAction;
  std::string collisionName;
  database.prepared("SELECT key, value FROM meta").forEachRow([&](SqliteStatement& select) {
    std::string_view const key = select.text(0);
    if (key == "name") {
      file.name = std::string(select.text(1));
    } else if (key == "active_model" && !select.isNull(1)) {
      file.activeModel = guidOf(select.blob(1));
    } else if (key == "collision_action" && !select.isNull(1)) {
      collisionAction = guidOf(select.blob(1));
    } else if (key == "collision_name") {
      collisionName = std::string(select.text(1));
    }
  });
  if (collisionAction) {
    file.collisionDetection = ProjectFile::CollisionDetection{*collisionAction, collisionName, {}};
  }
  database.prepared("SELECT guid, name FROM models ORDER BY seq").forEachRow([&](SqliteStatement& select) {
    file.models.push_back({columnGuid(select, 0), std::string(select.text(1))});
  });
  database.prepared("SELECT guid, name, icon FROM system_types ORDER BY seq")
      .forEachRow([&](SqliteStatement& select) {
        file.systemTypes.push_back(
            {columnGuid(select, 0), std::string(select.text(1)), std::string(select.text(2))});
      });
  database.prepared("SELECT guid, name, system_type, model FROM systems ORDER BY seq")
      .forEachRow([&](SqliteStatement& select) {
        file.systems.push_back({columnGuid(select, 0), std::string(select.text(1)), columnGuid(select, 2),
                                columnGuid(select, 3)});
      });
  database.prepared("SELECT guid, name FROM actions ORDER BY seq").forEachRow([&](SqliteStatement& select) {
    file.actions.push_back({columnGuid(select, 0), std::string(select.text(1))});
  });
  database.prepared("SELECT guid, text FROM messages ORDER BY seq").forEachRow([&](SqliteStatement& select) {
    file.messages.push_back({columnGuid(select, 0), std::string(select.text(1))});
  });
  database.prepared("SELECT guid, name, kind, model, system, profession, ifc_guid FROM objects ORDER BY seq")
      .forEachRow([&](SqliteStatement& select) {
        ProjectFile::Object object{columnGuid(select, 0),
                                   std::string(select.text(1)),
                                   std::string(select.text(2)),
                                   columnGuid(select, 3),
                                   std::nullopt,
                                   std::string(select.text(5)),
                                   std::string(select.text(6))};
        if (!select.isNull(4)) {
          object.system = columnGuid(select, 4);
        }
        file.objects.push_back(std::move(object));
      });
  if (file.collisionDetection) {
    std::map<std::int64_t, std::size_t> runs;
    database.prepared("SELECT seq, guid, name FROM clash_runs ORDER BY seq")
        .forEachRow([&](SqliteStatement& select) {
          runs.emplace(select.integer(0), file.collisionDetection->runs.size());
          file.collisionDetection->runs.push_back({columnGuid(select, 1), std::string(select.text(2)), {}});
        });
    database.prepared("SELECT guid, run, text, objects, read FROM clashes ORDER BY seq")
        .forEachRow([&](SqliteStatement& select) {
          auto const run = runs.find(select.integer(1));
          if (run != runs.end()) {
            file.collisionDetection->runs[run->second].clashes.push_back(
                {columnGuid(select, 0), std::string(select.text(2)), guidListOf(select.blob(3)),
                 select.integer(4) != 0});
          }
        });
  }
}

std::uint32_t SqliteProjectStore::IssueRows::numberOf(std::int64_t id) const {
  if (id >= 0 && static_cast<std::size_t>(id) < numberById.size()) {
    return numberById[static_cast<std::size_t>(id)];
  }
  auto const found = numberByOtherId.find(id);
  return found != numberByOtherId.end() ? found->second : 0;
}

SqliteProjectStore::IssueRows SqliteProjectStore::startIssueRows() {
  IssueRows rows;
  loadCategories();
  // By id, not through the ordered map: the issues of one category rarely follow one another,
  // and the map's walk per row was about a sixth of reading the rows at a million issues.
  std::vector<std::pair<std::int64_t, CategoryKey const*>> byId;
  byId.reserve(m_categories.size());
  for (auto const& [key, id] : m_categories) {
    byId.emplace_back(id, &key);
  }
  std::sort(byId.begin(), byId.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
  rows.categories.reserve(byId.size());
  // The store numbers its categories 1, 2, ...; ids beyond a few more than there are categories
  // (a store written otherwise) go through the hash map rather than into a vector that large.
  std::int64_t const smallIdsBelow = static_cast<std::int64_t>(2 * byId.size() + 1024);
  for (auto const& [id, key] : byId) {
    rows.categories.push_back(*key);
    auto const number = static_cast<std::uint32_t>(rows.categories.size());
    if (id >= 0 && id < smallIdsBelow) {
      if (rows.numberById.size() <= static_cast<std::size_t>(id)) {
        rows.numberById.resize(static_cast<std::size_t>(id) + 1, 0);
      }
      rows.numberById[static_cast<std::size_t>(id)] = number;
    } else {
      rows.numberByOtherId.emplace(id, number);
    }
  }
  rows.count = issuesAtMost();
  forgetRows();
  rows.rows.reserve(rows.count);
  return rows;
}

template <typename Row>
void SqliteProjectStore::readIssueRows(IssueRows& rows, Row&& row) {
  SqliteStatement& select = m_database->prepared(kSelectIssueRows);
  std::int64_t lastCategory = -1;
  std::uint32_t number = 0;
  while (select.step()) {
    std::int64_t const categoryId = select.integer(1);
    if (categoryId != lastCategory || number == 0) {
      number = rows.numberOf(categoryId);
      if (number == 0) {
        throw ProjectStoreError(m_name,
                                "the project database is damaged (an issue names no category); it "
                                "was left as it is");
      }
      lastCategory = categoryId;
    }
    rows.rows.emplace_back(columnGuid(select, 0), select.integer(9));
    if (!row(select, rows.categories[number - 1], number)) {
      break;  // the taker stopped
    }
  }
  select.reset();
}

std::optional<SourceStamp> SqliteProjectStore::source() {
  try {
    // Two scalar subqueries always give one row, with NULL for a key that is missing. If either
    // value is NULL, the store has no source.
    SqliteStatement& select = m_database->prepared(
        "SELECT (SELECT value FROM meta WHERE key = 'source_size'),"
        " (SELECT value FROM meta WHERE key = 'source_modified_ns')");
    if (!select.step() || select.isNull(0) || select.isNull(1)) {
      select.reset();
      return std::nullopt;
    }
    SourceStamp const stamp{static_cast<std::uint64_t>(select.integer(0)), select.integer(1)};
    select.reset();
    return stamp;
  } catch (std::exception const& error) {
    fail(error);
  }
}

std::optional<std::string> SqliteProjectStore::projectFileName() {
  try {
    SqliteStatement& select = m_database->prepared("SELECT value FROM meta WHERE key = 'project_file'");
    std::optional<std::string> name;
    if (select.step() && !select.isNull(0)) {
      name = std::string(select.text(0));
    }
    select.reset();
    return name;
  } catch (std::exception const& error) {
    fail(error);
  }
}

void SqliteProjectStore::recordProjectFileName(std::string_view name) {
  try {
    m_database->prepared("INSERT OR REPLACE INTO meta(key, value) VALUES('project_file', ?)")
        .bind(1, name)
        .run();
  } catch (std::exception const& error) {
    fail(error);
  }
}

std::unordered_set<Guid> SqliteProjectStore::removed() {
  std::unordered_set<Guid> guids;
  try {
    m_database->prepared("SELECT guid FROM removed").forEachRow([&](SqliteStatement& select) {
      guids.insert(columnGuid(select, 0));
    });
  } catch (std::exception const& error) {
    fail(error);
  }
  return guids;
}

void SqliteProjectStore::replace(ProjectFile const& file, SourceStamp const& stamp) {
  try {
    insertAll(file, stamp);
  } catch (std::exception const& error) {
    reloadCategoriesQuietly();  // the rolled-back ids are free again
    m_rowsLoaded = false;       // the rows index is read again from the rows kept
    fail(error);
  }
}

std::vector<StoredBcfTopic> SqliteProjectStore::bcfTopics() {
  try {
    std::vector<StoredBcfTopic> topics;
    // A store of an older version read as it is (its folder cannot be written) has no topics.
    if (m_database->integer(
            "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'bcf_topics'") == 0) {
      return topics;
    }
    m_database->prepared("SELECT guid, issue, archive, read FROM bcf_topics ORDER BY seq")
        .forEachRow([&](SqliteStatement& select) {
          std::span<std::byte const> const archive = select.blob(2);
          topics.push_back({columnGuid(select, 0), columnGuid(select, 1),
                            std::string(reinterpret_cast<char const*>(archive.data()), archive.size()),
                            select.integer(3) != 0});
        });
    return topics;
  } catch (std::exception const& error) {
    fail(error);
  }
}

void SqliteProjectStore::bcfTopicsPut(std::vector<StoredBcfTopic> const& topics) {
  try {
    SqliteTransaction transaction(*m_database);
    SqliteStatement& put = m_database->prepared(
        "INSERT INTO bcf_topics(guid, issue, archive, read) VALUES(?, ?, ?, ?) ON CONFLICT(guid) DO UPDATE "
        "SET "
        "issue = excluded.issue, archive = excluded.archive, read = excluded.read");
    for (StoredBcfTopic const& topic : topics) {
      bindGuid(put, 1, topic.topic);
      bindGuid(put, 2, topic.issue);
      put.bindBlob(3, std::as_bytes(std::span(topic.archive.data(), topic.archive.size())));
      put.bind(4, std::int64_t{topic.read ? 1 : 0});
      put.run();
    }
    transaction.commit();
  } catch (std::exception const& error) {
    fail(error);
  }
}

void SqliteProjectStore::clear() {
  try {
    insertAll(ProjectFile{}, SourceStamp{}, Removed::Clear);
  } catch (std::exception const& error) {
    reloadCategoriesQuietly();
    m_rowsLoaded = false;
    fail(error);
  }
}

void SqliteProjectStore::commit(ProjectChanges const& changes) {
  if (changes.empty()) {
    return;
  }
  SqliteDatabase& database = *m_database;
  try {
    rowsReady();
    SqliteTransaction transaction(database);
    if (changes.removeAllIssues) {
      database.execute(
          "INSERT OR IGNORE INTO removed(guid) SELECT guid FROM issues; DELETE FROM issues; DELETE FROM "
          "bcf_topics");
      m_rows.clear();
    }
    if (!changes.removedIssues.empty()) {
      SqliteStatement& remove = database.prepared("DELETE FROM issues WHERE seq = ?");
      SqliteStatement& remember = database.prepared("INSERT OR IGNORE INTO removed(guid) VALUES(?)");
      for (Guid const& guid : changes.removedIssues) {
        if (std::int64_t const row = m_rows.find(guid); row != 0) {
          remove.bind(1, row);
          remove.run();
          m_rows.erase(guid);
        } else {
          // The issue of an imported topic: the topic goes with it, until it is imported again.
          SqliteStatement& removeTopic = database.prepared("DELETE FROM bcf_topics WHERE issue = ?");
          bindGuid(removeTopic, 1, guid);
          removeTopic.run();
        }
        bindGuid(remember, 1, guid);
        remember.run();
      }
    }
    if (!changes.addedIssues.empty()) {
      SqliteStatement& insert = insertIssueStatement();
      // An issue in the log again (a removal the person undid) is no longer a removed one.
      SqliteStatement& forget = database.prepared("DELETE FROM removed WHERE guid = ?");
      for (auto const& issue : changes.addedIssues) {
        insertIssue(insert, issue);
        bindGuid(forget, 1, issue.guid);
        forget.run();
      }
    }
    if (!changes.issueReadStates.empty()) {
      SqliteStatement& update = database.prepared("UPDATE issues SET read = ? WHERE seq = ?");
      for (auto const& [guid, read] : changes.issueReadStates) {
        // An issue the store does not hold has no read state to keep, but for an imported
        // topic's.
        if (std::int64_t const row = m_rows.find(guid); row != 0) {
          update.bind(1, std::int64_t{read ? 1 : 0});
          update.bind(2, row);
          update.run();
        } else {
          SqliteStatement& topic = database.prepared("UPDATE bcf_topics SET read = ? WHERE issue = ?");
          topic.bind(1, std::int64_t{read ? 1 : 0});
          bindGuid(topic, 2, guid);
          topic.run();
        }
      }
    }
    if (!changes.clashReadStates.empty()) {
      SqliteStatement& update = database.prepared("UPDATE clashes SET read = ? WHERE guid = ?");
      for (auto const& [guid, read] : changes.clashReadStates) {
        update.bind(1, std::int64_t{read ? 1 : 0});
        bindGuid(update, 2, guid);
        update.run();
      }
    }
    if (!changes.hiddenClashes.empty()) {
      SqliteStatement& remove = database.prepared("DELETE FROM clashes WHERE guid = ?");
      SqliteStatement& remember = database.prepared("INSERT OR IGNORE INTO removed(guid) VALUES(?)");
      for (Guid const& guid : changes.hiddenClashes) {
        bindGuid(remove, 1, guid);
        remove.run();
        bindGuid(remember, 1, guid);
        remember.run();
      }
    }
    transaction.commit();
  } catch (std::exception const& error) {
    reloadCategoriesQuietly();
    // The rows index may hold what was rolled back: it is read again before the next commit.
    m_rowsLoaded = false;
    fail(error);
  }
}

}  // namespace qor::issuelog

#pragma once

#include "ProjectFile/IssueFeed.h"
#include "ProjectStore/IssueRowIndex.h"
#include "ProjectStore/IssueSource.h"
#include "ProjectStore/ProjectStore.h"
#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qor::issuelog {

// The embedded store of record: one SQLite file beside the project file (docs/project-store.md
// has its name, schema and version). A writable store keeps the file locked for as long as it is
// open (exclusive locking, WAL journal), so a second program on the same project is refused
// instead of both writing. Nothing here ever rewrites or repairs a file it refused.
class SqliteProjectStore : public ProjectStore {
 public:
  static constexpr std::int64_t kSchemaVersion = 3;
  // The oldest version read as it is where it cannot be upgraded (a folder that cannot be
  // written): version 2 only dropped an index, the rows are the same.
  static constexpr std::int64_t kOldestReadableVersion = 1;
  static constexpr std::int64_t kApplicationId = 0x514F524C;  // "QORL" at offset 68 of the file

  enum class Access { Write, ReadOnly };

  // Opens an existing store file. Throws ProjectStoreError when it is not a project database of
  // this program, is from a newer version, is damaged, or is open in another program. An older
  // schema is migrated step by step (Write only; ReadOnly reads kOldestReadableVersion and later
  // as they are and refuses older ones).
  static std::unique_ptr<SqliteProjectStore> open(std::filesystem::path const& path, Access access);
  // A new store file at `path` (which must not exist) holding `file`. Built beside it under a
  // temporary name and renamed into place, so that a crash leaves no half-made store.
  static std::unique_ptr<SqliteProjectStore> create(std::filesystem::path const& path,
                                                    ProjectFile const& file, SourceStamp const& stamp);
  // The same, with the project file read while the store is written: `load` runs on a thread of
  // its own and hands the issues it has read to the import through the feed, so that reading
  // and writing overlap. What `load` answers ends up in `loaded`. A ProjectFileError it throws
  // is thrown as it is (it comes first: the store's own faults are reported only for a file
  // that was read), and no store is left behind.
  static std::unique_ptr<SqliteProjectStore> createWhileLoading(
      std::filesystem::path const& path, SourceStamp const& stamp,
      std::function<ProjectFile(IssueFeed&)> const& load, ProjectFile& loaded);
  // Called by an import just before it puts its finished store in place, with the store's path:
  // tests make a second import win the race at exactly that point. Empty in the program.
  static inline std::function<void(std::filesystem::path const&)> beforePlacing;

  // A store in memory holding `file`, for a folder that cannot be written: everything works, and
  // nothing is kept. `name` names it in messages.
  static std::unique_ptr<SqliteProjectStore> createInMemory(std::string const& name, ProjectFile const& file,
                                                            SourceStamp const& stamp);

  ~SqliteProjectStore() override;

  [[nodiscard]] ProjectFile load() override;
  // load() in two reads, for a caller that makes its records while the rows are read: the
  // project without its issues, then its issues handed to `take` in batches (read on a thread of
  // their own meanwhile; joined before it answers, however either side ends). A fault of the
  // store is thrown as load() throws it, after the batches read before it were taken; what
  // `take` throws is thrown as it is.
  [[nodiscard]] ProjectFile loadSections();
  void loadIssues(IssueBatchTaker const& take);
  // At least as many as the issues stored (the last row id: found at once, where counting would
  // read every page).
  [[nodiscard]] std::size_t issuesAtMost();
  // loadIssues' batches: kIssueBatch issues each (the last one fewer), the reading thread at most
  // kIssueBatchesAhead batches ahead of `take`, so that the rows waiting are a small part of the
  // project. Batches of 1 024 (32 ahead) made the later open about 10 ms faster at 100k issues in
  // one run; at 1M the one run fell within the spread of these (1.06 to 1.20 s over three runs).
  static constexpr std::size_t kIssueBatch = 4096;
  static constexpr std::size_t kIssueBatchesAhead = 8;
  [[nodiscard]] std::optional<SourceStamp> source() override;
  [[nodiscard]] std::unordered_set<Guid> removed() override;
  // The name (without folder) of the project file the store was imported from or last merged
  // with, by which an open tells a store of another project; none in a store made before it was
  // kept. Recorded outside the import's transaction: a store without it is checked by nothing.
  [[nodiscard]] std::optional<std::string> projectFileName();
  void recordProjectFileName(std::string_view name);
  void replace(ProjectFile const& file, SourceStamp const& stamp) override;
  void commit(ProjectChanges const& changes) override;
  // Empties the store, the removed Guids included: afterwards it holds what
  // createInMemory(name(), {}, {}) holds, while the connection, its schema and its prepared
  // statements stay (for a caller that runs one short project after another, such as the panel
  // fuzzer, where a new connection each time cost most of a session). One transaction; throws
  // ProjectStoreError and leaves the store as it was when it fails.
  void clear();
  [[nodiscard]] bool keepsChanges() const override { return m_keepsChanges; }
  [[nodiscard]] std::string const& name() const override { return m_name; }
  [[nodiscard]] std::vector<StoredBcfTopic> bcfTopics() override;
  void bcfTopicsPut(std::vector<StoredBcfTopic> const& topics) override;

  // The connection, for tests and tools that look at the file as SQLite sees it.
  [[nodiscard]] sqlite::SqliteDatabase& database() { return *m_database; }

 private:
  using CategoryKey = std::tuple<Guid, Guid, Guid, std::int32_t>;  // system, action, message, type

  SqliteProjectStore(std::unique_ptr<sqlite::SqliteDatabase> database, std::string name, bool keepsChanges);

  void checkOpened(Access access);
  void migrate();
  // The store file built at `path` by `fill` under a temporary name, synced and renamed.
  static std::unique_ptr<SqliteProjectStore> build(std::filesystem::path const& path,
                                                   std::function<void(SqliteProjectStore&)> const& fill);
  // Replaces everything but the removed Guids and the imported BCF topics (with Removed::Clear:
  // everything), in one transaction.
  enum class Removed { Keep, Clear };
  void insertAll(ProjectFile const& file, SourceStamp const& stamp, Removed removed = Removed::Keep);
  void insertWhileLoading(SourceStamp const& stamp, std::function<ProjectFile(IssueFeed&)> const& load,
                          ProjectFile& loaded);
  // The parts of an import, inside its transaction: emptying the tables, the issues' rows, the
  // other sections and the meta rows.
  void clearForImport(std::size_t expectedIssues);
  // The rows index of the imported rows (ends the import's numbering).
  void finishImport();
  // However an import ends, arrivals are numbered by SQLite again afterwards.
  struct ImportEnd {
    SqliteProjectStore& store;
    ~ImportEnd();
  };
  void insertIssues(std::span<ProjectFile::Issue const> issues);
  void insertSections(ProjectFile const& file, SourceStamp const& stamp);
  // The statement insertIssue runs (prepared once per connection; taken once per batch of rows).
  sqlite::SqliteStatement& insertIssueStatement();
  void insertIssue(sqlite::SqliteStatement& insert, ProjectFile::Issue const& issue);
  std::int64_t categoryId(ProjectFile::Issue const& issue);
  void loadCategories();
  // The parts of load(): the sections and clashes, then the issues' rows.
  void readSections(ProjectFile& file);
  struct IssueRows {
    // The categories in the order of their ids; a category's number in this read (what the issues
    // read carry as ProjectFile::Issue::categoryNumber) is its place here plus one.
    std::vector<CategoryKey> categories;
    // A row's category id to that number (0: no such category): by index while the ids are as
    // small as the store gives them out, through a hash map otherwise.
    std::vector<std::uint32_t> numberById;
    std::unordered_map<std::int64_t, std::uint32_t> numberByOtherId;
    std::size_t count = 0;                            // at least the rows' count
    std::vector<std::pair<Guid, std::int64_t>> rows;  // the rows index, as read

    [[nodiscard]] std::uint32_t numberOf(std::int64_t id) const;
  };
  IssueRows startIssueRows();
  // Each row: `row(statement, category, number)` takes the row the statement is on, with its
  // category's key and number, and answers whether to go on.
  template <typename Row>
  void readIssueRows(IssueRows& rows, Row&& row);
  // Reads the rows index from the issues table.
  void loadRows();
  // Drops the rows index (and waits for one being built).
  void forgetRows();
  // Builds the rows index of `rows` (Guid, row) on a thread of its own: a later open does not
  // wait for it, the first commit does (by then it is long done). Fewer than kRowsBuiltInPlace
  // rows are indexed at once instead, which takes about as long as starting the thread.
  void buildRows(std::vector<std::pair<Guid, std::int64_t>> rows);
  // The rows index, complete and matching the rows, before a commit uses it.
  void rowsReady();
  void reloadCategoriesQuietly() noexcept;
  [[noreturn]] void fail(std::exception const& error) const;

  std::unique_ptr<sqlite::SqliteDatabase> m_database;
  std::string m_name;
  bool m_keepsChanges;
  std::map<CategoryKey, std::int64_t> m_categories;
  std::optional<std::pair<CategoryKey, std::int64_t>> m_lastCategory;
  std::int64_t m_nextCategory = 1;
  std::vector<std::byte> m_objectBytes;  // insertIssue's buffer
  // Where each stored issue is; filled with the rows by insertAll and load, else read before a
  // commit. False while it may not match the rows (before a first use, after a rollback).
  IssueRowIndex m_rows;
  bool m_rowsLoaded = false;
  std::future<IssueRowIndex> m_rowsBuilding;  // while buildRows' thread runs
  // Between clearForImport and finishImport: the Guids of the rows written, row i + 1 at i.
  bool m_importing = false;
  std::vector<Guid> m_importedGuids;
};

}  // namespace qor::issuelog

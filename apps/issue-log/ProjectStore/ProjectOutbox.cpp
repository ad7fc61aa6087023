/*
 * Queues commits in a small SQLite file until they can be sent, oldest first, each as a batch Guid
 * with its changes as JSON text. push() adds at the end and front() reads the oldest without
 * removing it; the caller then ends it with pop(), or with setAside() when it was refused. Refused
 * commits move to a second table that front() does not read, so they no longer block the queue.
 * belongsTo() ties the file to one project id. Failures of the database or the JSON leave these
 * methods as ProjectStoreError.
 */
#include "ProjectStore/ProjectOutbox.h"

#include "ProjectStore/ProjectStoreError.h"

#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"
#include "QorIssueUi/Qor/Sqlite/SqliteStatement.h"
#include "QorIssueUi/Qor/Sqlite/SqliteTransaction.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qor::issuelog {

namespace {

using nlohmann::json;

// The field names and number forms must match issueOf(), which reads them back. Every field is
// written, even a null action, because issueOf() requires each one.
json issueJson(ProjectFile::Issue const& issue) {
  json objects = json::array();
  for (Guid const& object : issue.objects) {
    objects.push_back(object.toString());
  }
  return json{{"guid", issue.guid.toString()},
              {"type", static_cast<std::int32_t>(issue.type)},
              {"system", issue.system.toString()},
              {"action", issue.action.toString()},
              {"message", issue.message.toString()},
              {"objects", std::move(objects)},
              {"text", issue.text},
              {"read", issue.read},
              {"notification", issue.notificationKind},
              {"solvers", issue.solvers},
              {"solversWithoutActiveModel", issue.solversWithoutActiveModel},
              {"time", issue.time}};
}

// at() throws for a missing field and get() for one of the wrong kind, so a damaged entry is an
// error and never an issue with defaults filled in. front() turns that exception into a
// ProjectStoreError.
ProjectFile::Issue issueOf(json const& value) {
  ProjectFile::Issue issue;
  issue.guid = Guid::parse(value.at("guid").get<std::string>());
  issue.type = static_cast<log::issue::Category::Type>(value.at("type").get<std::int32_t>());
  issue.system = Guid::parse(value.at("system").get<std::string>());
  issue.action = Guid::parse(value.at("action").get<std::string>());
  issue.message = Guid::parse(value.at("message").get<std::string>());
  for (auto const& object : value.at("objects")) {
    issue.objects.push_back(Guid::parse(object.get<std::string>()));
  }
  issue.text = value.at("text").get<std::string>();
  issue.read = value.at("read").get<bool>();
  issue.notificationKind = value.at("notification").get<std::int32_t>();
  issue.solvers = value.at("solvers").get<std::vector<std::string>>();
  issue.solversWithoutActiveModel = value.at("solversWithoutActiveModel").get<bool>();
  issue.time = value.at("time").get<double>();
  return issue;
}

// A list of [guid, read] pairs rather than an object keyed by guid, so the order and any repeated
// guid are kept.
json statesJson(std::vector<std::pair<Guid, bool>> const& states) {
  json out = json::array();
  for (auto const& [guid, read] : states) {
    out.push_back(json::array({guid.toString(), read}));
  }
  return out;
}

std::vector<std::pair<Guid, bool>> statesOf(json const& value) {
  std::vector<std::pair<Guid, bool>> out;
  for (auto const& entry : value) {
    out.emplace_back(Guid::parse(entry.at(0).get<std::string>()), entry.at(1).get<bool>());
  }
  return out;
}

json guidsJson(std::vector<Guid> const& guids) {
  json out = json::array();
  for (Guid const& guid : guids) {
    out.push_back(guid.toString());
  }
  return out;
}

std::vector<Guid> guidsOf(json const& value) {
  std::vector<Guid> out;
  for (auto const& entry : value) {
    out.push_back(Guid::parse(entry.get<std::string>()));
  }
  return out;
}

// All six parts are written even when empty, since decoded() looks each of them up with at(). A
// new part added to ProjectChanges has to go into both functions, and entries already in an outbox
// would lack it.
std::string encoded(ProjectChanges const& changes) {
  json issues = json::array();
  for (auto const& issue : changes.addedIssues) {
    issues.push_back(issueJson(issue));
  }
  json const value{{"removeAll", changes.removeAllIssues},
                   {"removed", guidsJson(changes.removedIssues)},
                   {"added", std::move(issues)},
                   {"reads", statesJson(changes.issueReadStates)},
                   {"clashReads", statesJson(changes.clashReadStates)},
                   {"hidden", guidsJson(changes.hiddenClashes)}};
  // Strict: a text that is not UTF-8 is refused here rather than altered.
  return value.dump(-1, ' ', false, json::error_handler_t::strict);
}

// Throws for text that is not JSON or lacks a part; nothing is returned half filled.
ProjectChanges decoded(std::string_view text) {
  json const value = json::parse(text);
  ProjectChanges changes;
  changes.removeAllIssues = value.at("removeAll").get<bool>();
  changes.removedIssues = guidsOf(value.at("removed"));
  for (auto const& issue : value.at("added")) {
    changes.addedIssues.push_back(issueOf(issue));
  }
  changes.issueReadStates = statesOf(value.at("reads"));
  changes.clashReadStates = statesOf(value.at("clashReads"));
  changes.hiddenClashes = guidsOf(value.at("hidden"));
  return changes;
}

// Commits the server refused for good (not for a lost connection), with its reason, so that they
// do not hold back the ones behind them and nothing the person did is thrown away unseen.
// With the meta table: which project the commits were made in.
constexpr char const* kDeadLetters =
    "CREATE TABLE IF NOT EXISTS dead_letters(seq INTEGER PRIMARY KEY, batch TEXT NOT NULL, changes TEXT NOT "
    "NULL, reason TEXT NOT NULL, refused INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)";

}  // namespace

// Only builds the message, with the command for the person to run; nothing is moved here.
std::string ProjectOutbox::moveAside(std::string const& why) const {
  return "the changes kept on this machine while the server could not be reached cannot be read (" + why +
         "); it was left as it is: move it aside (mv '" + m_path.string() + "' '" + m_path.string() +
         ".damaged') to open the project without them";
}

// Checks the file before SQLite touches it, and creates it only when nothing is there. lstat does
// not follow links, so a symbolic link is refused as not a plain file, even one that points to a
// good outbox.
ProjectOutbox::ProjectOutbox(std::filesystem::path path) : m_path(std::move(path)) {
  struct stat status {};
  if (::lstat(m_path.c_str(), &status) != 0) {
    // Only a missing file leads to a new outbox. Another error, such as a folder that may not be
    // searched, could hide an existing one.
    if (errno != ENOENT) {
      throw ProjectStoreError(m_path.string(), moveAside(std::strerror(errno)));
    }
    create();
  } else if (!S_ISREG(status.st_mode)) {
    throw ProjectStoreError(m_path.string(), moveAside("it is not a plain file"));
  } else if (status.st_uid != ::geteuid()) {
    throw ProjectStoreError(m_path.string(), moveAside("it belongs to another user"));
  } else if (status.st_size == 0) {
    // An outbox is put in place with its tables written: an empty one was cut off.
    throw ProjectStoreError(m_path.string(), moveAside("it is empty: it was cut off"));
  }
  try {
    m_database = std::make_unique<sqlite::SqliteDatabase>(m_path, sqlite::SqliteDatabase::Mode::ReadWrite);
    // SQLite then waits for the disk at each commit, so a change reported as kept also survives a
    // power cut.
    m_database->execute("PRAGMA synchronous = FULL");
    // Small, and what it holds is kept nowhere else: read whole at every open.
    std::string check = m_database->text("PRAGMA quick_check");
    if (check != "ok") {
      // SQLite's first finding, one line.
      std::replace(check.begin(), check.end(), '\n', ' ');
      // The handler below turns this into a ProjectStoreError. At most 200 characters of SQLite's
      // finding are passed on.
      throw std::runtime_error("damaged: " + check.substr(0, 200));
    }
    // A sound SQLite database made for something else gives 0 here and is refused before any table
    // is added to it.
    if (m_database->integer("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'outbox'") !=
        1) {
      throw std::runtime_error("it holds no outbox");
    }
    // Run at every open: it adds the two tables to an outbox that lacks them and leaves existing
    // ones alone.
    m_database->execute(kDeadLetters);
  } catch (ProjectStoreError const&) {
    throw;
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), moveAside(error.what()));
  }
}

void ProjectOutbox::create() {
  // Built under a name of its own and put in place complete, so that an outbox found empty or
  // without its tables was damaged afterwards, never simply new.
  std::filesystem::path temporary = m_path;
  // In the same folder as the outbox, since neither a rename nor a hard link can cross file
  // systems.
  temporary += ".creating-" + std::to_string(::getpid());
  try {
    (void)::unlink(temporary.c_str());
    // Created empty here so that the mode is 0600 from the start, readable by its owner alone.
    // SQLite accepts an empty file as a new database.
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      throw std::runtime_error(std::strerror(errno));
    }
    ::close(fd);
    {
      // The inner block closes the database before the file is synced and renamed.
      sqlite::SqliteDatabase database(temporary, sqlite::SqliteDatabase::Mode::ReadWrite);
      database.execute(
          "PRAGMA synchronous = FULL;"
          "CREATE TABLE outbox(seq INTEGER PRIMARY KEY, batch TEXT NOT NULL, changes TEXT NOT NULL)");
      database.execute(kDeadLetters);
    }
    // fsync works on the file, not on what one descriptor wrote, so a fresh read-only descriptor
    // is enough to push SQLite's writes to disk.
    int const fd2 = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd2 >= 0) {
      (void)::fsync(fd2);
      ::close(fd2);
    }
    // Never over an outbox another session of the same project and person made meanwhile: that
    // one is used. Where the file system has no such rename, a hard link does the same.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) != 0) {
      // Saved because link() below may change errno, and the first error decides whether this is a
      // failure.
      int const error = errno;
      // These three errors mean that the no-replace rename is not supported. link() also refuses
      // an existing name, so EEXIST from it means another session was first, which counts as
      // success.
      bool const linked = (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) &&
                          (::link(temporary.c_str(), m_path.c_str()) == 0 || errno == EEXIST);
      // If the rename itself failed with EEXIST, linked is false but nothing is thrown: the other
      // session's outbox stays and the constructor opens it. The temporary name is removed in
      // either case.
      if (!linked && error != EEXIST) {
        throw std::runtime_error(std::strerror(error));
      }
      (void)::unlink(temporary.c_str());
    }
  } catch (std::exception const& error) {
    (void)::unlink(temporary.c_str());
    throw ProjectStoreError(m_path.string(),
                            std::string("cannot keep changes made offline: ") + error.what());
  }
}

ProjectOutbox::~ProjectOutbox() = default;

// Encoding comes before the transaction, so changes that cannot be written as JSON, such as text
// that is not UTF-8, leave the outbox untouched.
void ProjectOutbox::push(Guid const& batch, ProjectChanges const& changes) {
  std::string text;
  try {
    text = encoded(changes);
  } catch (json::exception const& error) {
    throw ProjectStoreError(m_path.string(), std::string("cannot keep the changes: ") + error.what());
  }
  try {
    sqlite::SqliteTransaction transaction(*m_database);
    // SQLite picks seq as one above the highest present: with 3 and 4 waiting the next is 5, which
    // keeps the order of commits. Once the table is empty it starts at 1 again, so a seq
    // identifies a commit only while its row is there. The temporary strings live until run()
    // returns, so the bound views stay valid.
    m_database->prepared("INSERT INTO outbox(batch, changes) VALUES(?, ?)")
        .bind(1, std::string_view(batch.toString()))
        .bind(2, std::string_view(text))
        .run();
    transaction.commit();
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), std::string("cannot keep the changes: ") + error.what());
  }
}

// Returns nothing when no commit is waiting. The entry stays in the table, so a commit whose
// sending was cut off is found again at the next call.
std::optional<ProjectOutbox::Entry> ProjectOutbox::front() {
  try {
    sqlite::SqliteStatement& select =
        m_database->prepared("SELECT seq, batch, changes FROM outbox ORDER BY seq LIMIT 1");
    if (!select.step()) {
      select.reset();
      return std::nullopt;
    }
    // Built before the reset, because SQLite's column text is valid only until the statement is
    // stepped or reset.
    Entry entry{select.integer(0), Guid::parse(select.text(1)), decoded(select.text(2))};
    select.reset();
    return entry;
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), moveAside(error.what()));
  }
}

// Takes the seq that front() gave. A seq that is no longer there deletes nothing and is no error.
void ProjectOutbox::pop(std::int64_t seq) {
  try {
    m_database->prepared("DELETE FROM outbox WHERE seq = ?").bind(1, seq).run();
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), moveAside(error.what()));
  }
}

// Stores a refused commit with its reason. With a seq the queued row is deleted in the same
// transaction, so the commit is never in both tables or in neither. Without one the commit was not
// taken from the queue, and only the insert happens.
void ProjectOutbox::setAside(Guid const& batch, ProjectChanges const& changes,
                             std::optional<std::int64_t> seq, std::string const& reason) {
  try {
    sqlite::SqliteTransaction transaction(*m_database);
    // unixepoch() fills the refused column with the current time in seconds since 1970, UTC.
    m_database
        ->prepared("INSERT INTO dead_letters(batch, changes, reason, refused) VALUES(?, ?, ?, unixepoch())")
        .bind(1, std::string_view(batch.toString()))
        .bind(2, std::string_view(encoded(changes)))
        .bind(3, std::string_view(reason))
        .run();
    if (seq) {
      m_database->prepared("DELETE FROM outbox WHERE seq = ?").bind(1, *seq).run();
    }
    transaction.commit();
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(),
                            std::string("cannot set a refused commit aside: ") + error.what());
  }
}

// The first call records the project id; later calls compare with it. With A recorded and B given,
// an outbox with no waiting and no refused commits is taken over by B, while a single one of
// either kind makes the call throw.
void ProjectOutbox::belongsTo(std::string const& projectId, std::string const& project) {
  std::optional<std::string> recorded;
  try {
    sqlite::SqliteStatement& select = m_database->prepared("SELECT value FROM meta WHERE key = 'project_id'");
    if (select.step()) {
      recorded = std::string(select.text(0));
    }
    // Ends the read before further statements run on the same database.
    select.reset();
    // An outbox with nothing in it may serve whatever project is there now (one made again
    // under the same address, say): nothing of the old one can reach it.
    if (recorded && *recorded != projectId && size() == 0 && !setAside()) {
      recorded.reset();
    }
    if (!recorded) {
      // REPLACE is needed for the takeover case, where a row with this key already exists.
      m_database->prepared("INSERT OR REPLACE INTO meta(key, value) VALUES('project_id', ?)")
          .bind(1, std::string_view(projectId))
          .run();
      return;
    }
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), moveAside(error.what()));
  }
  // Outside the try block, so that this message is not caught and wrapped in the advice about an
  // unreadable file.
  if (*recorded != projectId) {
    throw ProjectStoreError(m_path.string(), "holds changes made in another project (id " + *recorded +
                                                 "), not " + project + " (id " + projectId +
                                                 "); they were not sent and it was left as it is");
  }
}

// Counts only waiting commits; refused ones are counted by setAside().
std::size_t ProjectOutbox::size() {
  try {
    return static_cast<std::size_t>(m_database->integer("SELECT count(*) FROM outbox"));
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), moveAside(error.what()));
  }
}

// Gives the number of refused commits and the reason of the latest one, or nothing when there are
// none.
std::optional<ProjectOutbox::SetAside> ProjectOutbox::setAside() {
  try {
    sqlite::SqliteStatement& select = m_database->prepared(
        "SELECT count(*), (SELECT reason FROM dead_letters ORDER BY seq DESC LIMIT 1) FROM dead_letters");
    std::optional<SetAside> out;
    // A count without grouping yields one row even for an empty table, so the number has to be
    // tested as well. The reason is NULL in that case and is not read.
    if (select.step() && select.integer(0) > 0) {
      out = SetAside{static_cast<std::size_t>(select.integer(0)), std::string(select.text(1))};
    }
    select.reset();
    return out;
  } catch (std::exception const& error) {
    throw ProjectStoreError(m_path.string(), moveAside(error.what()));
  }
}

}  // namespace qor::issuelog

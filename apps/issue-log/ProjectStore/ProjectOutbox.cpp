/*
 * Queues project changes in an SQLite table so that they outlast the process, one row for each
 * push. push() turns a ProjectChanges into JSON text and inserts it in a transaction of its own;
 * front() decodes the row with the lowest seq, and pop() deletes a row by its seq. front() leaves
 * its row in place, so a reader that stops between front() and pop() gets the same entry again.
 * The helpers that write JSON and those that read it come in pairs and must change together,
 * because rows from an earlier run are read by the current code.
 */
#include "ProjectStore/ProjectOutbox.h"

#include "QorIssueUi/Qor/Sqlite/SqliteDatabase.h"
#include "QorIssueUi/Qor/Sqlite/SqliteStatement.h"
#include "QorIssueUi/Qor/Sqlite/SqliteTransaction.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace qor::issuelog {

namespace {

using nlohmann::json;

// Guids go out in their text form and the type as its number. The keys must match the ones
// issueOf() asks for.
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

// at() throws on a missing key and get() on a value of another kind, so an incomplete record fails
// as a whole instead of giving an issue with default fields.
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

// Each state becomes a two-element array, the Guid's text and then the flag. The order of the
// vector is kept, and statesOf() reads the two by position.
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

// dump() with an indent of -1 writes one compact line. A text refused by the strict handler throws
// a json::exception, which push() reports before it touches the table.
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

}  // namespace

ProjectOutbox::ProjectOutbox(std::filesystem::path path) : m_path(std::move(path)) {
  try {
    m_database =
        std::make_unique<sqlite::SqliteDatabase>(m_path, sqlite::SqliteDatabase::Mode::ReadWriteCreate);
    // FULL makes SQLite sync at each commit, which the durability of push() rests on. seq is the
    // rowid: an insert that leaves it out gets one more than the largest seq present, so ascending
    // seq is push order. Once the table is empty the numbers start again: after 1 and 2 are both
    // popped, the next push gets 1.
    m_database->execute(
        "PRAGMA synchronous = FULL;"
        "CREATE TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY, batch TEXT NOT NULL, changes TEXT NOT "
        "NULL)");
  } catch (std::exception const& error) {
    throw std::runtime_error(m_path.string() + ": cannot keep changes made offline: " + error.what());
  }
}

// Defined here because deleting m_database needs the complete SqliteDatabase type, which the
// header only declares.
ProjectOutbox::~ProjectOutbox() = default;

void ProjectOutbox::push(Guid const& batch, ProjectChanges const& changes) {
  std::string text;
  try {
    text = encoded(changes);
  } catch (json::exception const& error) {
    throw std::runtime_error(m_path.string() + ": cannot keep the changes: " + error.what());
  }
  try {
    sqlite::SqliteTransaction transaction(*m_database);
    // The string made by batch.toString() lives until the end of this whole statement, so its view
    // is still valid when run() executes.
    m_database->prepared("INSERT INTO outbox(batch, changes) VALUES(?, ?)")
        .bind(1, std::string_view(batch.toString()))
        .bind(2, std::string_view(text))
        .run();
    transaction.commit();
  } catch (std::exception const& error) {
    throw std::runtime_error(m_path.string() + ": cannot keep the changes: " + error.what());
  }
}

std::optional<ProjectOutbox::Entry> ProjectOutbox::front() {
  try {
    sqlite::SqliteStatement& select =
        m_database->prepared("SELECT seq, batch, changes FROM outbox ORDER BY seq LIMIT 1");
    if (!select.step()) {
      select.reset();
      return std::nullopt;
    }
    // The columns are decoded before reset(), because SQLite keeps a row's values valid only while
    // the statement stands on it. The reset() then ends the read, which a statement left on a row
    // would hold open.
    Entry entry{select.integer(0), Guid::parse(select.text(1)), decoded(select.text(2))};
    select.reset();
    return entry;
  } catch (std::exception const& error) {
    throw std::runtime_error(m_path.string() + ": cannot read the changes kept offline: " + error.what());
  }
}

// A seq that is no longer in the table deletes no row.
void ProjectOutbox::pop(std::int64_t seq) {
  m_database->prepared("DELETE FROM outbox WHERE seq = ?").bind(1, seq).run();
}

std::size_t ProjectOutbox::size() {
  return static_cast<std::size_t>(m_database->integer("SELECT count(*) FROM outbox"));
}

}  // namespace qor::issuelog

/*
 * Times the bare library work behind two ways of opening a project, with no window or issue
 * objects involved. One function streams the issues of a JSON project file through simdjson into a
 * fresh SQLite table, the other reads each row of an existing store's issues table. They are
 * independent of each other, answer milliseconds and hand back the issue count through a
 * reference. SQLite results passed to check turn into a std::runtime_error when they report a
 * failure.
 */
#include "Qor/Bench/WindowFloors.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor::bench {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A step answers SQLITE_ROW or SQLITE_DONE on success instead of SQLITE_OK, so all three pass. The
// message is read from the connection, which holds the text of its latest error.
void check(int result, sqlite3* database, char const* what) {
  if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(database));
  }
}

// The issue fields, in the floor table's column order.
constexpr std::array<std::string_view, 12> kFields{"guid",
                                                   "type",
                                                   "system",
                                                   "action",
                                                   "message",
                                                   "objects",
                                                   "text",
                                                   "read",
                                                   "notification",
                                                   "solvers",
                                                   "solversWithoutActiveModel",
                                                   "time"};

// Answers the 1-based parameter number of the INSERT: 1 for "guid", 12 for "time", 0 for a key
// that has no column. The order of kFields must therefore match the column list of that statement.
int columnOf(std::string_view key) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i] == key) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

}  // namespace

// The scratch file is deleted before the clock starts and again after it stops. Creating the
// table, loading the JSON, the inserts, the commit and the close all fall within the measured
// time.
double WindowFloors::firstOpenMs(std::filesystem::path const& projectFile,
                                 std::filesystem::path const& scratch, std::size_t& issues) {
  std::filesystem::remove(scratch);
  Clock::time_point const start = Clock::now();
  sqlite3* database = nullptr;
  check(sqlite3_open(scratch.c_str(), &database), database, "open");
  // The journal and the syncs are switched off, as the file is thrown away afterwards. The closing
  // BEGIN puts all inserts into one transaction; without it SQLite would commit after each row.
  check(sqlite3_exec(
            database,
            "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA temp_store = MEMORY;"
            "PRAGMA cache_size = -65536;"
            "CREATE TABLE issues(seq INTEGER PRIMARY KEY, guid BLOB, type TEXT, system BLOB, action BLOB,"
            " message BLOB, objects BLOB, text TEXT, read INTEGER, notification INTEGER, solvers BLOB,"
            " solvers_without_active_model INTEGER, time TEXT); BEGIN",
            nullptr, nullptr, nullptr),
        database, "schema");
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(database,
                           "INSERT INTO issues(guid, type, system, action, message, objects, text, read, "
                           "notification, solvers, solvers_without_active_model, time) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr),
        database, "prepare");
  // simdjson reads in blocks that may run past the end of the text, so the buffer needs the
  // padding this type adds.
  simdjson::padded_string const json = simdjson::padded_string::load(projectFile.string());
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document document = parser.iterate(json);
  std::array<std::string, 2> lists;  // the object and solver lists of the issue, their items joined
  issues = 0;
  for (auto section : document.get_object()) {
    if (std::string_view(section.unescaped_key()) != "issues") {
      continue;  // skipped unread
    }
    for (simdjson::ondemand::object issue : section.value().get_array()) {
      for (auto field : issue) {
        std::string_view const key = field.unescaped_key();
        int const column = columnOf(key);
        simdjson::ondemand::value value = field.value();
        switch (value.type()) {
          case simdjson::ondemand::json_type::string: {
            std::string_view const text = value.get_string();
            if (column != 0) {
              // SQLITE_STATIC makes SQLite keep the pointer instead of copying. The text lies in
              // the parser's buffer, which outlives the step that stores the row.
              sqlite3_bind_text(insert, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            break;
          }
          case simdjson::ondemand::json_type::boolean:
            // Parameter 0 does not exist in SQLite, so a value under an unknown key binds nothing
            // here or in the cases below.
            sqlite3_bind_int(insert, column, bool(value.get_bool()) ? 1 : 0);
            break;
          case simdjson::ondemand::json_type::number:
            sqlite3_bind_int64(insert, column, int64_t(value.get_int64()));
            break;
          case simdjson::ondemand::json_type::array: {
            // Objects and solvers need a string each, because both stay bound by pointer until the
            // row is stored. Every item is followed by a newline: "a" and "b" become the 4 bytes
            // a, newline, b, newline.
            std::string& list = lists[key == "objects" ? 0 : 1];
            list.clear();
            for (auto item : value.get_array()) {
              list += std::string_view(item.get_string());
              list += '\n';
            }
            sqlite3_bind_blob(insert, column, list.data(), static_cast<int>(list.size()), SQLITE_STATIC);
            break;
          }
          case simdjson::ondemand::json_type::null:
            sqlite3_bind_null(insert, column);
            break;
          case simdjson::ondemand::json_type::object:
            break;  // skipped
        }
      }
      check(sqlite3_step(insert), database, "insert");
      // A statement must be reset before it can be bound again. Clearing the bindings makes a
      // field that the next issue lacks NULL, rather than this issue's value.
      sqlite3_reset(insert);
      sqlite3_clear_bindings(insert);
      ++issues;
    }
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr), database, "commit");
  sqlite3_close(database);
  double const ms = msSince(start);
  std::filesystem::remove(scratch);
  return ms;
}

// Fetches every column of every row and folds it into a sum that the return value depends on. If
// the table has rows but the sum stays 0, the time comes back negated.
double WindowFloors::laterOpenMs(std::filesystem::path const& store, std::size_t& issues) {
  Clock::time_point const start = Clock::now();
  sqlite3* database = nullptr;
  // Without the create flag, a missing store is an error instead of a new, empty database.
  check(sqlite3_open_v2(store.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr), database, "open");
  sqlite3_stmt* select = nullptr;
  check(sqlite3_prepare_v2(database, "SELECT * FROM issues", -1, &select, nullptr), database, "prepare");
  int const columns = sqlite3_column_count(select);
  std::size_t bytes = 0;
  issues = 0;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(select)) == SQLITE_ROW) {
    for (int column = 0; column < columns; ++column) {
      switch (sqlite3_column_type(select, column)) {
        case SQLITE_INTEGER:
          // The sum is no exact size: integers add their lowest bit, texts and blobs their length.
          // A row of the integer 7, a NULL and a 16-byte blob adds 1 + 0 + 16 = 17.
          bytes += static_cast<std::size_t>(sqlite3_column_int64(select, column) & 1);
          break;
        case SQLITE_FLOAT:
          bytes += sqlite3_column_double(select, column) > 0.0 ? 1 : 0;
          break;
        case SQLITE_NULL:
          break;
        default:
          if (sqlite3_column_blob(select, column) != nullptr) {
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, column));
          }
          break;
      }
    }
    ++issues;
  }
  // The loop ends on any result but a row, so this tells the regular end of the table from a read
  // that failed midway.
  check(result, database, "read");
  sqlite3_finalize(select);
  sqlite3_close(database);
  double const ms = msSince(start);
  // The bytes are used, so that no read is optimised away.
  return bytes == 0 && issues > 0 ? -ms : ms;
}

}  // namespace qor::bench

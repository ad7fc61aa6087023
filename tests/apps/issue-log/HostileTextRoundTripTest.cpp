// One generator of hostile texts (every character class a format on the way treats specially)
// through everything that stores, writes or shows a text: the project file, the SQLite store and
// its commits, --export read back, Ctrl+C read back as tab-separated values, --text and the
// loader's messages. Each gives back exactly what went in, or the documented escape.

#include "HostileProject.h"
#include "IssueLog/HeadlessIssueLog.h"
#include "IssueLog/SelectedRowsText.h"
#include "ProgramRun.h"
#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "Qor/TestSupport/HostileTexts.h"
#include "SmallProject.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace qor::issuelog {
namespace {

using qor::test::HostileTexts;
using test::HostileProject;
using test::SmallProject;
using Json = nlohmann::json;

// The small project with `text` in every text field, written by the JSON library (not by the
// writer under test).
std::string hostileJson(std::string const& text) {
  Json document = Json::parse(SmallProject::json());
  document["name"] = text;
  for (auto& model : document["models"]) {
    model["name"] = text;
  }
  for (auto& type : document["systemTypes"]) {
    type["name"] = text;
    type["icon"] = text;
  }
  for (char const* section : {"systems", "actions"}) {
    for (auto& entry : document[section]) {
      entry["name"] = text;
    }
  }
  for (auto& message : document["messages"]) {
    message["text"] = text;
  }
  for (auto& object : document["objects"]) {
    object["name"] = text;
    object["kind"] = text;
    object["profession"] = text;
  }
  for (auto& issue : document["issues"]) {
    issue["text"] = text;
    issue["solvers"] = {text, "plain", text};
  }
  document["collisionDetection"]["name"] = text;
  for (auto& run : document["collisionDetection"]["runs"]) {
    run["name"] = text;
    for (auto& clash : run["clashes"]) {
      clash["text"] = text;
    }
  }
  return document.dump(1);
}

// What a terminal is shown of a text (README: control characters as escapes): C0 controls and
// DEL as "\x1B", C1 controls as "\u009B"; everything else as it is.
std::string terminalEscape(std::string const& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto const byte = static_cast<unsigned char>(text[i]);
    char hex[8];
    if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(hex, sizeof hex, "\\u00%02X", static_cast<unsigned char>(text[i + 1]));
      out += hex;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Whether the text holds a byte a terminal would obey (C0 but line feeds, DEL, C1).
bool holdsControls(std::string const& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto const byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F ||
        (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)) {
      return true;
    }
  }
  return false;
}

class HostileTextRoundTripTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::filesystem::path file(std::string const& name) const { return m_folder / name; }

  test::ProgramRun run(std::string const& arguments) const {
    return test::runShell("'" + std::string(QOR_ISSUE_LOG_EXECUTABLE) + "' " + arguments,
                          m_folder / "out.txt", m_folder / "err.txt");
  }

  test::TestFolder m_folder{"qor-hostile"};
};

TEST_F(HostileTextRoundTripTest, TheProjectFileAndTheStoreGiveBackEveryText) {
  for (HostileTexts::Text const& hostile : HostileTexts::all()) {
    SCOPED_TRACE(hostile.name);
    ProjectFile const project = HostileProject::with(hostile.text);
    // The loader reads what the JSON library wrote.
    EXPECT_EQ(
        HostileProject::firstDifference(project, parseProjectFile(hostileJson(hostile.text), "small.json")),
        "");
    // The writer's file, read back by the loader and by the JSON library.
    std::filesystem::path const written = file("written.json");
    ProjectFileWriter::write(project, written);
    EXPECT_EQ(HostileProject::firstDifference(project, loadProjectFile(written)), "");
    Json const reference = Json::parse(test::contentOf(written));
    EXPECT_TRUE(reference["issues"][0]["text"].get<std::string>() == hostile.text);

    // The SQLite store, as imported, and after a commit whose arrival carries the text.
    std::filesystem::path const storePath = file("written.json.qorlog");
    std::filesystem::remove(storePath);
    ProjectFile expected = project;
    {
      auto const store = SqliteProjectStore::create(storePath, project, SourceStamp{1, 2});
      EXPECT_EQ(HostileProject::firstDifference(project, store->load()), "");
      ProjectChanges changes;
      ProjectFile::Issue arrival = project.issues.front();
      arrival.guid = Guid::parse("77777777-0000-4000-8000-000000000001");
      arrival.read = false;
      changes.addedIssues.push_back(arrival);
      store->commit(changes);
      expected.issues.push_back(arrival);
    }
    auto const reopened = SqliteProjectStore::open(storePath, SqliteProjectStore::Access::Write);
    EXPECT_EQ(HostileProject::firstDifference(expected, reopened->load()), "");
  }
}

// --export writes what the store holds; the file it writes is read back with every text as the
// file it came from had it (a backslash written as it is would come back as another character,
// or not at all).
TEST_F(HostileTextRoundTripTest, AnExportReadsBackWithEveryText) {
  for (HostileTexts::Text const& hostile : HostileTexts::all()) {
    SCOPED_TRACE(hostile.name);
    std::filesystem::remove(file("in.json.qorlog"));
    std::ofstream(file("in.json"), std::ios::binary | std::ios::trunc) << hostileJson(hostile.text);
    test::ProgramRun const result =
        run("--export '" + file("out.json").string() + "' '" + file("in.json").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string const exported = test::contentOf(file("out.json"));
    EXPECT_TRUE(Json::accept(exported)) << "the export is not JSON";
    ProjectFile const original = loadProjectFile(file("in.json"));
    ProjectFile const back = loadProjectFile(file("out.json"));
    EXPECT_EQ(HostileProject::firstDifference(original, back), "");
  }
}

// Ctrl+C's text read back as tab-separated values: one line per row, as many cells as the list
// shows columns, each the cell's text trimmed with its tabs and line breaks as spaces.
TEST_F(HostileTextRoundTripTest, CopiedRowsReadBackAsTabSeparatedValues) {
  for (HostileTexts::Text const& hostile : HostileTexts::all()) {
    SCOPED_TRACE(hostile.name);
    HeadlessIssueLog log(HostileProject::with(hostile.text));
    ASSERT_TRUE(log.panel().selectIssue(SmallProject::guid(SmallProject::kIssue4)));
    log.panel().idle();
    std::string const copied = SelectedRowsText::of(*log.list.control);

    std::size_t shownColumns = 0;
    for (std::size_t column = 0; column < log.list.control->getColumnCount(); ++column) {
      shownColumns += log.list.control->isColumnNameShown(column) ? 1 : 0;
    }
    std::string cell = hostile.text;
    std::size_t const first = cell.find_first_not_of(" \t");
    cell = first == std::string::npos ? std::string()
                                      : cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
    for (char& c : cell) {
      c = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    for (std::size_t end = copied.find('\n'); end != std::string::npos; end = copied.find('\n', start)) {
      std::vector<std::string>& row = rows.emplace_back();
      std::string const line = copied.substr(start, end - start);
      for (std::size_t from = 0;;) {
        std::size_t const tab = line.find('\t', from);
        row.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) {
          break;
        }
        from = tab + 1;
      }
      start = end + 1;
    }
    EXPECT_EQ(start, copied.size()) << "the text ends with a line";
    ASSERT_EQ(rows.size(), 2U);  // I4 on W-1 and W-2
    for (std::vector<std::string> const& row : rows) {
      ASSERT_EQ(row.size(), shownColumns);
      EXPECT_TRUE(row[0] == cell) << "the object";
      EXPECT_TRUE(row[1] == cell) << "the description";
    }
  }
}

// --text shows the file's texts with their control characters as escapes, line feeds included:
// the title line is the project's name escaped, the status line names the selected object
// escaped, nothing a terminal would obey is left, and no text adds a line of its own.
TEST_F(HostileTextRoundTripTest, TextShowsEveryTextWithItsControlCharactersEscaped) {
  auto const lineCount = [](std::string const& text) { return std::count(text.begin(), text.end(), '\n'); };
  std::ofstream(file("in.json"), std::ios::binary | std::ios::trunc) << hostileJson("plain");
  test::ProgramRun const plain = run("--text '" + file("in.json").string() + "'");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  for (HostileTexts::Text const& hostile : HostileTexts::shortOnes()) {
    SCOPED_TRACE(hostile.name);
    std::filesystem::remove(file("in.json.qorlog"));
    std::ofstream(file("in.json"), std::ios::binary | std::ios::trunc) << hostileJson(hostile.text);
    test::ProgramRun const result = run("--text '" + file("in.json").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(holdsControls(result.out));
    EXPECT_EQ(lineCount(result.out), lineCount(plain.out)) << result.out;
    std::string const shown = terminalEscape(hostile.text);
    EXPECT_TRUE(result.out.starts_with("Issue log - " + shown + "\n")) << result.out.substr(0, 200);
    EXPECT_NE(result.out.find("  |  Selected: " + shown + "  |  "), std::string::npos) << "the status line";

    // The text searched for, from the command line, on the search line and in the list's note.
    std::string quoted = hostile.text;
    for (std::size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 4)) {
      quoted.replace(at, 1, "'\\''");
    }
    test::ProgramRun const searched =
        run("--text --search '" + quoted + " and more' '" + file("in.json").string() + "'");
    ASSERT_EQ(searched.exitCode, 0) << searched.err;
    EXPECT_FALSE(holdsControls(searched.out));
    EXPECT_NE(searched.out.find("\nSearch: \"" + shown + " and more\"\n"), std::string::npos) << searched.out;
    EXPECT_NE(searched.out.find("    No rows match \"" + shown + " and more\"\n"), std::string::npos)
        << searched.out;
  }
}

// A text of the file quoted in a loader message keeps its letters and shows each control
// character (C0, DEL, C1) as '?'.
TEST_F(HostileTextRoundTripTest, LoaderMessagesQuoteTextsWithoutControlCharacters) {
  for (HostileTexts::Text const& hostile : HostileTexts::shortOnes()) {
    SCOPED_TRACE(hostile.name);
    Json document = Json::parse(SmallProject::json());
    document["issues"][0]["type"] = hostile.text;
    try {
      (void)parseProjectFile(document.dump(), "small.json");
      ADD_FAILURE() << "the type was taken";
    } catch (ProjectFileError const& error) {
      std::string const detail = error.detail();
      EXPECT_FALSE(holdsControls(detail) || detail.find('\n') != std::string::npos) << detail;
      EXPECT_THAT(detail, ::testing::StartsWith("unknown issue type \""));
    }
  }
}

}  // namespace
}  // namespace qor::issuelog

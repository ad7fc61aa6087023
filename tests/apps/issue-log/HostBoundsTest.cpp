// Every range the host accepts, at its lowest and highest and one step outside either: numbers in
// the project file, the command line's options, and the lengths messages quote whole.

#include "Cli/CommandLine.h"
#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "SmallProject.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace qor::issuelog {
namespace {

using test::SmallProject;

// The small project with `from` replaced by `to` (once): empty when it loads, else the message.
std::string loading(std::string const& from, std::string const& to) {
  // Each call starts from a fresh copy of the project, so one row's replacement never reaches
  // another row.
  std::string text = SmallProject::json();
  std::size_t const at = text.find(from);
  // A `from` that is not found gives a non-empty text holding none of the refusals in the tables,
  // so rows of either kind fail instead of quietly testing the unchanged project.
  if (at == std::string::npos) {
    return "the test's text " + from + " is not in the project";
  }
  // Only the first place found changes. The match is by plain text, so "notification": 2 would
  // also match the start of "notification": 25.
  text.replace(at, from.size(), to);
  try {
    (void)parseProjectFile(text, "small.json");
    return {};
  } catch (ProjectFileError const& error) {
    // Only the loader's own error type becomes an outcome; another exception leaves this function
    // and fails the test.
    return error.what();
  }
}

// The command line with `arguments` before the project: empty when it is taken, else the message.
std::string parsing(std::vector<std::string> arguments) {
  // The parser gets an argument list shaped like main's, with the program's name first.
  arguments.insert(arguments.begin(), "qor-issue-log");
  arguments.push_back("small.json");
  // The pointers are taken only after both insertions, because growing the vector moves its
  // strings and would leave earlier pointers dangling. `arguments` is this function's own copy and
  // outlives the parse.
  std::vector<char const*> argv;
  for (std::string const& argument : arguments) {
    argv.push_back(argument.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  // The count covers the name and the project too: {"--arrive", "0"} gives 4.
  auto const result = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), "sample.json", out, err);
  // Only what was written to `err` counts as the message; the text in `out` is dropped.
  return std::holds_alternative<CommandLine::Options>(result) ? std::string() : err.str();
}

// The value goes between the JSON quotes as it is, so it must hold no quote or backslash of its
// own.
std::string withTime(char const* value) {
  return loading("\"time\": \"2024-05-14T09:30:00Z\"", std::string("\"time\": \"") + value + "\"");
}

// Runs a table of rows, each pairing a changed project or command line with the outcome it must
// have. A range's last accepted value and the first refused one are separate rows, so a limit
// moved by one step fails a row of its own.
TEST(HostBoundsTest, EachRangeTakesItsEndsAndRefusesOneStepBeyond) {
  struct Bound {
    char const* what;
    // A std::function lets lambdas with and without captures share one table. Nothing is loaded or
    // parsed until the loop below calls it.
    std::function<std::string()> outcome;
    char const* refusal;  // null: taken; else a part of the one-line message
  };
  // 'g' is the first letter after the hexadecimal digits, so this text can't be read as a Guid and
  // the message has to quote it.
  std::string const guid48(48, 'g');
  Bound const bounds[] = {
      // A notification is a whole number of 32 bits.
      {"notification one below the lowest",
       [] { return loading("\"notification\": 2", "\"notification\": -2147483649"); },
       "-2147483649 is out of range"},
      {"notification at the lowest",
       [] { return loading("\"notification\": 2", "\"notification\": -2147483648"); }, nullptr},
      {"notification at the highest",
       [] { return loading("\"notification\": 2", "\"notification\": 2147483647"); }, nullptr},
      {"notification one above the highest",
       [] { return loading("\"notification\": 2", "\"notification\": 2147483648"); },
       "2147483648 is out of range"},
      // The format's version: 1 only.
      {"version below", [] { return loading("\"version\": 1", "\"version\": 0"); }, "only version 1"},
      {"version", [] { return loading("\"version\": 1", "\"version\": 1"); }, nullptr},
      {"version above", [] { return loading("\"version\": 1", "\"version\": 2"); }, "only version 1"},
      // Nesting: the top-level object and 63 lists in it are 64 levels.
      {"nested 64 deep",
       [] {
         // The comma is part of both texts, so the members that follow stay valid JSON. The row
         // also relies on the loader accepting the added member "extra", which leaves depth as the
         // only thing tested.
         return loading("\"version\": 1,",
                        "\"version\": 1, \"extra\": " + std::string(63, '[') + std::string(63, ']') + ",");
       },
       nullptr},
      {"nested 65 deep",
       [] {
         // 64 lists inside the top-level object make 65 levels. The brackets still balance, so the
         // refusal is about depth and not about syntax.
         return loading("\"version\": 1,",
                        "\"version\": 1, \"extra\": " + std::string(64, '[') + std::string(64, ']') + ",");
       },
       "nested more than 64 deep"},
      // The fields of a UTC time.
      {"year 0000", [] { return withTime("0000-01-01T00:00:00Z"); }, nullptr},
      {"year 9999", [] { return withTime("9999-12-31T23:59:59Z"); }, nullptr},
      {"month 00", [] { return withTime("2024-00-14T09:30:00Z"); }, "expected a UTC time"},
      {"month 01", [] { return withTime("2024-01-14T09:30:00Z"); }, nullptr},
      {"month 12", [] { return withTime("2024-12-14T09:30:00Z"); }, nullptr},
      {"month 13", [] { return withTime("2024-13-14T09:30:00Z"); }, "expected a UTC time"},
      {"day 00", [] { return withTime("2024-05-00T09:30:00Z"); }, "expected a UTC time"},
      {"day 01", [] { return withTime("2024-05-01T09:30:00Z"); }, nullptr},
      {"day 31 of May", [] { return withTime("2024-05-31T09:30:00Z"); }, nullptr},
      {"day 32 of May", [] { return withTime("2024-05-32T09:30:00Z"); }, "expected a UTC time"},
      {"day 30 of April", [] { return withTime("2024-04-30T09:30:00Z"); }, nullptr},
      {"day 31 of April", [] { return withTime("2024-04-31T09:30:00Z"); }, "expected a UTC time"},
      {"29 February of a leap year", [] { return withTime("2024-02-29T09:30:00Z"); }, nullptr},
      {"30 February of a leap year", [] { return withTime("2024-02-30T09:30:00Z"); }, "expected a UTC time"},
      {"28 February of another year", [] { return withTime("2023-02-28T09:30:00Z"); }, nullptr},
      {"29 February of another year", [] { return withTime("2023-02-29T09:30:00Z"); }, "expected a UTC time"},
      {"hour 23", [] { return withTime("2024-05-14T23:30:00Z"); }, nullptr},
      {"hour 24", [] { return withTime("2024-05-14T24:30:00Z"); }, "expected a UTC time"},
      {"minute 59", [] { return withTime("2024-05-14T09:59:00Z"); }, nullptr},
      {"minute 60", [] { return withTime("2024-05-14T09:60:00Z"); }, "expected a UTC time"},
      {"second 59", [] { return withTime("2024-05-14T09:30:59Z"); }, nullptr},
      {"second 60", [] { return withTime("2024-05-14T09:30:60Z"); }, "expected a UTC time"},
      // A clash is of two objects or more.
      {"a clash of one object",
       [] {
         // The adjacent literals join into one text that must match the project's JSON to the
         // space after the comma. What is left is a well-formed list with a single object.
         return loading(
             "\"objects\": [\"33333333-0000-4000-8000-000000000051\", "
             "\"33333333-0000-4000-8000-000000000054\"]",
             "\"objects\": [\"33333333-0000-4000-8000-000000000051\"]");
       },
       "at least two objects"},
      // --arrive: 0 to 1000 new issues per second.
      {"--arrive below 0",
       [] {
         // The value starts with a dash, and the message sought is the range's, so it must be read
         // as the option's value and not as another option.
         return parsing({"--arrive", "-0.001"});
       },
       "is out of range (0 to 1000"},
      {"--arrive 0",
       [] {
         return parsing({"--arrive", "0"});
       },
       nullptr},
      {"--arrive 1000",
       [] {
         return parsing({"--arrive", "1000"});
       },
       nullptr},
      {"--arrive 1e3",
       [] {
         // The highest value again, in exponent form: the limit applies to the number and not to
         // how it is spelled.
         return parsing({"--arrive", "1e3"});
       },
       nullptr},
      {"--arrive above 1000",
       [] {
         return parsing({"--arrive", "1000.001"});
       },
       "is out of range (0 to 1000"},
      // --bcf-version: 2.1 and 3.0.
      {"--bcf-version 2.0",
       [] {
         // Two separate values are accepted here, so the refused rows lie below the first and
         // above the second. They look only for the option's name in the message.
         return parsing({"--bcf-version", "2.0"});
       },
       "--bcf-version"},
      {"--bcf-version 2.1",
       [] {
         return parsing({"--bcf-version", "2.1"});
       },
       nullptr},
      {"--bcf-version 3.0",
       [] {
         return parsing({"--bcf-version", "3.0"});
       },
       nullptr},
      {"--bcf-version 3.1",
       [] {
         return parsing({"--bcf-version", "3.1"});
       },
       "--bcf-version"},
      // An argument a message quotes: whole up to 48 characters, cut after them.
      {"a 48-character argument is quoted whole",
       [guid48] {
         // The closing quote straight after the 48th letter shows that nothing was cut or added.
         return parsing({"--select-issue", guid48});
       },
       "\"gggggggggggggggggggggggggggggggggggggggggggggggg\" is not a Guid"},
      {"a 49-character argument is cut",
       [guid48] {
         // The 49th character is a different letter, so the expected text shows it gone: 48
         // letters, the dots, then the full length of 49 bytes.
         return parsing({"--select-issue", guid48 + "h"});
       },
       "\"gggggggggggggggggggggggggggggggggggggggggggggggg...\" (49 bytes) is not a Guid"},
  };
  for (Bound const& bound : bounds) {
    // Called once and kept, so the check and the failure text speak of the same run.
    std::string const outcome = bound.outcome();
    if (bound.refusal == nullptr) {
      EXPECT_EQ(outcome, "") << bound.what;
    } else {
      // A value wrongly taken gives an empty outcome, in which no refusal is found, so it fails
      // here. EXPECT lets the remaining rows run after a failure.
      EXPECT_NE(outcome.find(bound.refusal), std::string::npos) << bound.what << ": " << outcome;
    }
  }
}

// A message quotes a text of the file whole up to 48 characters and cuts it after them.
TEST(HostBoundsTest, ALoaderMessageQuotesUpToFortyEightCharacters) {
  // The text stands where an issue's type belongs and must be refused for a message to quote it;
  // if it loaded, the empty outcome would fail both checks.
  std::string const type48(48, 't');
  EXPECT_NE(loading("\"type\": \"error\"", "\"type\": \"" + type48 + "\"").find("\"" + type48 + "\""),
            std::string::npos);
  // One letter more: the dots must follow the 48th 't' directly, inside the quotes, with the 'u'
  // left out.
  EXPECT_NE(loading("\"type\": \"error\"", "\"type\": \"" + type48 + "u\"").find("\"" + type48 + "...\""),
            std::string::npos);
}

}  // namespace
}  // namespace qor::issuelog

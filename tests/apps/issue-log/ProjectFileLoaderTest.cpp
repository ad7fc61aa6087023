/*
 * Checks how a project file's JSON text becomes a ProjectFile and how a bad one is refused. The
 * tests start from one small valid document, change it as a JSON value or as text, and compare the
 * loaded fields or the place and detail of the ProjectFileError. One table of bad inputs serves
 * twice: for texts in memory, and for the same texts read from temporary files in small chunks.
 * Further tests load the sample and generated projects, simulate running out of memory, and feed
 * in randomly damaged texts, partly with the JSON library as the reference for where a syntax
 * fault lies.
 */
#include "ProjectFile/ProjectFileLoader.h"

#include "Generator/ProjectGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace qor::issuelog {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// The Guids differ from each other because the loader refuses a Guid used twice. Some expected
// messages in badCases() spell out the values of kPipe and kStranger, so a change here must be
// made there too.
constexpr char const* kModel = "11111111-0000-4000-8000-000000000001";
constexpr char const* kSystemType = "11111111-0000-4000-8000-000000000002";
constexpr char const* kSystem = "11111111-0000-4000-8000-000000000003";
constexpr char const* kAction = "11111111-0000-4000-8000-000000000004";
constexpr char const* kMessage = "11111111-0000-4000-8000-000000000005";
constexpr char const* kPipe = "11111111-0000-4000-8000-000000000006";
constexpr char const* kDuct = "11111111-0000-4000-8000-000000000007";
constexpr char const* kIssue = "11111111-0000-4000-8000-000000000008";
// The collision detection's own action. It is not listed under "actions", which is why the case
// IssueOfTheClashAction expects an issue naming it to be refused.
constexpr char const* kClashAction = "11111111-0000-4000-8000-000000000009";
constexpr char const* kRun = "11111111-0000-4000-8000-00000000000a";
constexpr char const* kClash = "11111111-0000-4000-8000-00000000000b";
// Well formed but not used in validDocument(), so a reference to it fails because nothing defines
// it and not because of its form.
constexpr char const* kStranger = "99999999-0000-4000-8000-000000000000";

// The smallest file with one entry in every section.
Json validDocument() {
  // The first piece is wrapped in std::string so that + joins strings; two character pointers
  // cannot be added. Parsing the result here means that a slip in the pieces throws at once
  // instead of reaching the loader. Tests address entries by position: objects[0] is the pipe,
  // objects[1] the duct. They also rely on there being ten entries, so one more entry changes what
  // the out-of-memory test has to expect.
  return Json::parse(std::string(R"({
    "format": "qor-issue-log", "version": 1, "name": "Plant",
    "models": [{"guid": ")") +
                     kModel + R"(", "name": "HVAC"}],
    "systemTypes": [{"guid": ")" +
                     kSystemType + R"(", "name": "Heating", "icon": "heating"}],
    "systems": [{"guid": ")" +
                     kSystem + R"(", "name": "HS-01", "systemType": ")" + kSystemType + R"(", "model": ")" +
                     kModel + R"("}],
    "actions": [{"guid": ")" +
                     kAction + R"(", "name": "Pipe sizing"}],
    "messages": [{"guid": ")" +
                     kMessage + R"(", "text": "Velocity too high"}],
    "objects": [{"guid": ")" +
                     kPipe + R"(", "name": "Pipe P-1", "kind": "pipe", "model": ")" + kModel +
                     R"(", "system": ")" + kSystem + R"(", "profession": "Heating"},
                {"guid": ")" +
                     kDuct + R"(", "name": "Duct D-1", "kind": "duct", "model": ")" + kModel +
                     R"(", "ifcGuid": "3D9pjHJ0HCnggyepvsht8s"}],
    "issues": [{"guid": ")" +
                     kIssue + R"(", "type": "warning", "system": ")" + kSystem + R"(", "action": ")" +
                     kAction + R"(", "message": ")" + kMessage + R"(", "objects": [")" + kPipe + R"("],
                "text": "2.1 m/s in P-1", "read": true, "notification": 2, "solvers": ["Increase the diameter"],
                "solversWithoutActiveModel": true, "time": "2024-02-29T23:59:58Z"}],
    "activeModel": ")" +
                     kModel + R"(",
    "collisionDetection": {"action": ")" +
                     kClashAction + R"(", "name": "Collision detection",
      "runs": [{"guid": ")" +
                     kRun + R"(", "name": "Ducts against pipes",
                "clashes": [{"guid": ")" +
                     kClash + R"(", "text": "D-1 crosses P-1",
                             "objects": [")" +
                     kDuct + R"(", ")" + kPipe + R"("]}]}]}
  })");
}

// The generator writes to a stream; collecting its output in a string lets a test parse it, store
// it in a file or compare it byte by byte.
std::string generated(GeneratorOptions const& options) {
  std::ostringstream out;
  writeGeneratedProject(out, options);
  return out.str();
}

// Parses from memory under a fixed file name, which the tests of error messages expect at the
// start of what().
ProjectFile parsed(std::string const& text) {
  return parseProjectFile(text, "plant.json");
}

TEST(ProjectFileLoaderTest, ReadsEveryFieldOfAValidFile) {
  ProjectFile const file = parsed(validDocument().dump());
  EXPECT_EQ(file.fileName, "plant.json");
  EXPECT_EQ(file.name, "Plant");
  ASSERT_EQ(file.issues.size(), 1U);
  ProjectFile::Issue const& issue = file.issues.front();
  // The type is given as text in the file ("warning") and compared here as the enumerator it is
  // turned into.
  EXPECT_EQ(issue.type, log::issue::Category::Type::Warning);
  EXPECT_EQ(issue.system, Guid::parse(kSystem));
  EXPECT_EQ(issue.action, Guid::parse(kAction));
  EXPECT_EQ(issue.objects, std::vector<Guid>{Guid::parse(kPipe)});
  EXPECT_TRUE(issue.read);
  EXPECT_EQ(issue.notificationKind, 2);
  EXPECT_EQ(issue.solvers, std::vector<std::string>{"Increase the diameter"});
  EXPECT_TRUE(issue.solversWithoutActiveModel);
  EXPECT_EQ(issue.time, 1709251198.0);  // a leap day, one second before the end of the month
  // The two objects leave out different fields: the pipe has a system but no ifcGuid, the duct the
  // reverse. A missing system is an empty optional, while a missing ifcGuid reads as an empty
  // string.
  ASSERT_EQ(file.objects.size(), 2U);
  EXPECT_EQ(file.objects[0].system, Guid::parse(kSystem));
  EXPECT_FALSE(file.objects[1].system.has_value());
  EXPECT_EQ(file.objects[0].ifcGuid, "");
  EXPECT_EQ(file.objects[1].ifcGuid, "3D9pjHJ0HCnggyepvsht8s");
  EXPECT_EQ(file.activeModel, Guid::parse(kModel));
  ASSERT_TRUE(file.collisionDetection.has_value());
  ASSERT_EQ(file.collisionDetection->runs.size(), 1U);
  EXPECT_EQ(file.collisionDetection->runs[0].clashes[0].objects.size(), 2U);
}

// Numbers the reader does not use are checked only against the range of a double: very small
// ones become zero, the largest double and long fractions pass.
TEST(ProjectFileLoaderTest, NumbersWithinTheRangeOfADoublePass) {
  // The fifth entry writes the largest double as a whole number: 18 digits and 291 zeros make 309
  // digits, which is 1.7976931348623157e308 again. The fourth has a huge exponent on a zero, so
  // its value stays zero and it must not count as an overflow.
  std::string const numbers[] = {"1.7976931348623157e308",
                                 "1e-400",
                                 "-0.000000000000000000000000000001e-330",
                                 "0.0e999999999999999999",
                                 "179769313486231570" + std::string(291, '0'),
                                 "12345678901234567890123456789"};
  for (std::string const& number : numbers) {
    Json document = validDocument();
    std::string text = document.dump();
    // Position 1 is just behind the opening brace, so the new field becomes the first one and the
    // comma after it is always needed. The number goes in as text because a Json value would hold
    // the converted double and lose the spelling under test.
    text.insert(1, "\"extra\": " + number + ", ");
    EXPECT_NO_THROW((void)parsed(text)) << number;
  }
}

TEST(ProjectFileLoaderTest, OptionalFieldsMayBeLeftOutOrNull) {
  Json document = validDocument();
  Json& issue = document["issues"][0];
  // These keys are removed altogether; "read" is then put back as null, so that both ways of
  // giving no value are covered. The defaults expected below are a null Guid for the action, false
  // for read and 0.0 for the time.
  for (char const* key : {"action", "read", "notification", "solvers", "solversWithoutActiveModel", "time"}) {
    issue.erase(key);
  }
  issue["read"] = nullptr;
  document.erase("collisionDetection");
  document.erase("activeModel");
  ProjectFile const file = parsed(document.dump());
  EXPECT_TRUE(file.issues[0].action.isNull());
  EXPECT_FALSE(file.issues[0].read);
  EXPECT_EQ(file.issues[0].time, 0.0);
  EXPECT_FALSE(file.collisionDetection.has_value());
}

TEST(ProjectFileLoaderTest, TimesAreSecondsSinceTheEpochAcrossLeapDaysAndCenturies) {
  struct Case {
    char const* time;
    double seconds;
  };
  // The first and last rows can be worked out from the start of their years: 2000 begins at
  // 946684800, and 31 + 28 = 59 days of 86400 seconds later it is February 29, 951782400. In 2100,
  // which begins at 4102444800, the same 59 days lead to March 1, 4107542400; a wrongly counted
  // leap day would add 86400. Whole seconds of this size are exact in a double, so they are
  // compared with ==.
  Case const cases[] = {
      {"2000-02-29T00:00:00Z", 951782400.0},  // a century that is a leap year
      {"2000-03-01T00:00:00Z", 951868800.0},
      {"1999-12-31T23:59:59Z", 946684799.0},
      {"2100-03-01T00:00:00Z", 4107542400.0},  // follows 2100-02-28: a century without a leap day
  };
  for (Case const& c : cases) {
    Json document = validDocument();
    document["issues"][0]["time"] = c.time;
    EXPECT_EQ(parsed(document.dump()).issues[0].time, c.seconds) << c.time;
  }
}

// One refused input and what the error must say. The name becomes part of the test's name, so it
// must be unique and made of letters and digits. The text is a function so that it is built while
// a test runs, and a failed expectation in replaced() counts against that test. The place must
// match exactly, the detail only in part.
struct BadCase {
  std::string name;
  std::function<std::string()> text;
  std::string place;   // ProjectFileError::place()
  std::string detail;  // a part of ProjectFileError::detail()
};

// GoogleTest finds this by the argument's type when it prints a parameter; without it a failure
// would show the bytes of the struct.
void PrintTo(BadCase const& bad, std::ostream* out) {
  *out << bad.name;
}

// Applies a change to a fresh copy of the valid document, so no case sees another's change. The
// library keeps object keys sorted and dump(1) writes each field on a line of its own, so the text
// does not follow the order in which validDocument() spells the sections.
std::string with(std::function<void(Json&)> const& change) {
  Json document = validDocument();
  change(document);
  return document.dump(1);
}

// The valid document with one piece of its text replaced, for what a JSON value cannot express
// (a key given twice, a number as written).
std::string replaced(std::string const& from, std::string const& to) {
  // The pattern must be spelled as dump(1) writes it, with a space after the colon; dump() without
  // an indent leaves that space out. Only the first match is replaced, so the pattern should occur
  // once. If it is not found, the expectation is recorded and replace() then throws
  // std::out_of_range, so the case cannot go on with an unchanged text.
  std::string text = validDocument().dump(1);
  std::size_t const at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// A minimal document on one line, for cases that expect a column. The fixed part is 57 characters
// long, so the fields begin at column 58. With `, "extra": ` in front, a value starts at column
// 69: the 22 characters of 1.7976931348623159e308 therefore end at column 90, the place expected
// for its overflow.
std::string topLevel(std::string const& fields) {
  return R"({"format": "qor-issue-log", "version": 1, "name": "Plant")" + fields + "}";
}

// Places come in two forms. Syntax faults, repeated keys and too deep nesting give a line and
// column, both counted from 1; faults of the contents give the path to the value, such as
// /issues/0/read, or "top level". The column is that of the offending character, for a number its
// last one, for a repeated key its closing quote, and for an input that ends early the position
// just after the end. In CutShort the third line has 13 characters, so the place is column 14.
std::vector<BadCase> badCases() {
  // The IFC Guid cases follow from its size: 22 characters of six bits hold 132 bits, four more
  // than a Guid has, so the first character carries only two bits and must be 0 to 3. A first
  // character of 4 is refused although it belongs to the alphabet. Control characters taken from
  // the file appear as '?' in a message, and a long number is cut after 48 characters.
  return {
      {"NotJsonAtAll", [] { return std::string("issues: none"); }, "line 1, column 1", "invalid literal"},
      {"Empty", [] { return std::string(); }, "line 1, column 1", "unexpected end of input"},
      {"CutShort", [] { return std::string("{\n  \"format\": \"qor-issue-log\",\n  \"version\": "); },
       "line 3, column 14", "unexpected end of input"},
      {"TrailingComma", [] { return std::string("{\"format\": \"qor-issue-log\",}"); }, "line 1, column 28",
       "expected string literal"},
      {"NumberTooLarge", [] { return std::string("{\n\"version\": 1e999}"); }, "line 2, column 16",
       "number overflow"},
      {"BinaryBytes", [] { return std::string("\xff\xfe\x00\x01", 4); }, "line 1, column 1",
       "invalid literal"},
      {"NestedTooDeep", [] { return std::string(1000, '['); }, "line 1, column 65",
       "nested more than 64 deep"},
      {"TopLevelList", [] { return std::string("[]"); }, "top level", "expected an object at the top level"},
      {"OtherFormat", [] { return with([](Json& d) { d["format"] = "clash-report"; }); }, "/format",
       "not an issue-log project file"},
      {"UnknownVersion", [] { return with([](Json& d) { d["version"] = 2; }); }, "/version",
       "only version 1"},
      {"FlagIsText", [] { return with([](Json& d) { d["issues"][0]["read"] = "yes"; }); }, "/issues/0/read",
       "expected true or false, found a text"},
      {"NameIsNumber", [] { return with([](Json& d) { d["objects"][1]["name"] = 5; }); }, "/objects/1/name",
       "expected a text, found a number"},
      {"SectionIsObject", [] { return with([](Json& d) { d["issues"] = Json::object(); }); }, "/issues",
       "expected a list, found an object"},
      {"EntryIsText", [] { return with([](Json& d) { d["models"][0] = "HVAC"; }); }, "/models/0",
       "expected an object, found a text"},
      {"NotificationIsFraction", [] { return with([](Json& d) { d["issues"][0]["notification"] = 2.5; }); },
       "/issues/0/notification", "expected a whole number"},
      {"NotificationOutOfRange",
       [] { return with([](Json& d) { d["issues"][0]["notification"] = std::int64_t{1} << 40; }); },
       "/issues/0/notification", "out of range"},
      {"MissingText", [] { return with([](Json& d) { d["issues"][0].erase("text"); }); }, "/issues/0/text",
       "required but missing"},
      {"MissingModelOfSystem", [] { return with([](Json& d) { d["systems"][0].erase("model"); }); },
       "/systems/0/model", "required but missing"},
      {"MissingGuid", [] { return with([](Json& d) { d["messages"][0].erase("guid"); }); },
       "/messages/0/guid", "required but missing"},
      {"IfcGuidTooShort",
       [] { return with([](Json& d) { d["objects"][1]["ifcGuid"] = "0KkZ20so9BsO1d1hFcfLO"; }); },
       "/objects/1/ifcGuid", "\"0KkZ20so9BsO1d1hFcfLO\" is not an IFC Guid"},
      {"IfcGuidOutsideTheAlphabet",
       [] { return with([](Json& d) { d["objects"][1]["ifcGuid"] = "0KkZ20so9BsO1d1hFcfL-l"; }); },
       "/objects/1/ifcGuid", "is not an IFC Guid: expected 22 characters"},
      {"IfcGuidBeyondOneHundredTwentyEightBits",
       [] { return with([](Json& d) { d["objects"][1]["ifcGuid"] = "4KkZ20so9BsO1d1hFcfLOl"; }); },
       "/objects/1/ifcGuid", "the first 0 to 3"},
      {"IfcGuidAsCanonicalGuid", [] { return with([](Json& d) { d["objects"][1]["ifcGuid"] = kPipe; }); },
       "/objects/1/ifcGuid", "is not an IFC Guid"},
      {"IfcGuidIsNumber", [] { return with([](Json& d) { d["objects"][1]["ifcGuid"] = 7; }); },
       "/objects/1/ifcGuid", "expected a text, found a number"},
      {"UnknownIssueType", [] { return with([](Json& d) { d["issues"][0]["type"] = "critical"; }); },
       "/issues/0/type", "unknown issue type \"critical\""},
      {"IssueTypeWithControlCharacters",
       [] { return with([](Json& d) { d["issues"][0]["type"] = "bad\ntype"; }); }, "/issues/0/type",
       "unknown issue type \"bad?type\""},
      {"MalformedGuid", [] { return with([](Json& d) { d["issues"][0]["guid"] = "1234-5678"; }); },
       "/issues/0/guid", "malformed Guid \"1234-5678\""},
      {"NullGuid",
       [] { return with([](Json& d) { d["actions"][0]["guid"] = "00000000-0000-0000-0000-000000000000"; }); },
       "/actions/0/guid", "the null Guid names nothing"},
      {"DuplicateGuid", [] { return with([](Json& d) { d["issues"][0]["guid"] = kPipe; }); },
       "/issues/0/guid",
       "duplicate Guid 11111111-0000-4000-8000-000000000006, already used at /objects/0/guid"},
      {"DuplicateClashGuid",
       [] { return with([](Json& d) { d["collisionDetection"]["runs"][0]["clashes"][0]["guid"] = kRun; }); },
       "/collisionDetection/runs/0/clashes/0/guid", "duplicate Guid"},
      {"UndefinedObject", [] { return with([](Json& d) { d["issues"][0]["objects"][0] = kStranger; }); },
       "/issues/0/objects/0", "an object with the Guid 99999999-0000-4000-8000-000000000000 is not defined"},
      {"UndefinedMessage", [] { return with([](Json& d) { d["issues"][0]["message"] = kStranger; }); },
       "/issues/0/message", "a message with the Guid 99999999-0000-4000-8000-000000000000 is not defined"},
      {"MessageNamingAnObject", [] { return with([](Json& d) { d["issues"][0]["message"] = kPipe; }); },
       "/issues/0/message", "names an object (/objects/0/guid), not a message"},
      {"IssueOfTheClashAction", [] { return with([](Json& d) { d["issues"][0]["action"] = kClashAction; }); },
       "/issues/0/action", "is not defined in this file"},
      {"ObjectListedTwice", [] { return with([](Json& d) { d["issues"][0]["objects"].push_back(kPipe); }); },
       "/issues/0/objects/1", "listed twice"},
      {"ImpossibleTime",
       [] { return with([](Json& d) { d["issues"][0]["time"] = "2023-02-29T10:00:00Z"; }); },
       "/issues/0/time", "expected a UTC time"},
      {"LeapDayOfACenturyThatIsNoLeapYear",
       [] { return with([](Json& d) { d["issues"][0]["time"] = "1900-02-29T10:00:00Z"; }); },
       "/issues/0/time", "expected a UTC time"},
      {"ClashOfOneObject",
       [] {
         // Takes out the second object, the pipe, so that the clash is left with the duct alone.
         return with([](Json& d) { d["collisionDetection"]["runs"][0]["clashes"][0]["objects"].erase(1); });
       },
       "/collisionDetection/runs/0/clashes/0/objects", "at least two objects"},
      // A key given twice is refused where the second one ends, also inside fields the reader
      // does not know.
      {"KeyTwiceAtTheTopLevel", [] { return topLevel(",\n \"issues\": [],\n \"issues\": []"); },
       "line 3, column 9", "the key \"issues\" is given twice in this object"},
      {"KeyTwiceInAnIssue", [] { return replaced("\"read\": true", "\"read\": true, \"read\": false"); },
       "line 39, column 23", "the key \"read\" is given twice"},
      {"KeyTwiceInAnUnknownField", [] { return topLevel(R"(, "extra": [{"a": 1, "b": {"c": 2, "c": 3}}])"); },
       "line 1, column 95", "the key \"c\" is given twice"},
      {"UnknownKeyTwice", [] { return topLevel(R"(, "extra": 1, "extra": 2)"); }, "line 1, column 78",
       "the key \"extra\" is given twice"},
      // Numbers are named as written.
      {"VersionOfSixtyFourBits",
       [] { return replaced("\"version\": 1", "\"version\": 18446744073709551615"); }, "/version",
       "only version 1 is understood, found 18446744073709551615"},
      {"VersionBeyondSixtyFourBits",
       [] { return replaced("\"version\": 1", "\"version\": 18446744073709551617"); }, "/version",
       "only version 1 is understood, found 18446744073709551617"},
      {"VersionAsFraction", [] { return replaced("\"version\": 1", "\"version\": 1.0"); }, "/version",
       "only version 1 is understood, found 1.0"},
      {"VersionOfEightyDigitsIsCut",
       [] { return replaced("\"version\": 1", "\"version\": " + std::string(80, '7')); }, "/version",
       "found " + std::string(48, '7') + "..."},
      {"NumberJustBeyondTheRangeOfADouble", [] { return topLevel(R"(, "extra": 1.7976931348623159e308)"); },
       "line 1, column 90", "number overflow parsing '1.7976931348623159e308'"},
      {"LongWholeNumberBeyondTheRangeOfADouble",
       [] { return topLevel(R"(, "extra": -)" + std::string(310, '9')); }, "line 1, column 379",
       "number overflow"},
      {"NotificationWithExponent", [] { return replaced("\"notification\": 2", "\"notification\": 1e26"); },
       "/issues/0/notification", "expected a whole number of 32 bits, found 1e26"},
      {"NotificationJustBelowThirtyTwoBits",
       [] { return replaced("\"notification\": 2", "\"notification\": -2147483649"); },
       "/issues/0/notification", "the number -2147483649 is out of range"},
      {"NotificationOfSixtyFourBits",
       [] { return replaced("\"notification\": 2", "\"notification\": 18446744073709551615"); },
       "/issues/0/notification", "the number 18446744073709551615 is out of range"},
      {"NotificationAsText", [] { return with([](Json& d) { d["issues"][0]["notification"] = "2"; }); },
       "/issues/0/notification", "expected a whole number of 32 bits, found a text"},
      // The file is refused for the fault a reader meets first taking the sections in order,
      // whatever their order in the file (the document's keys are written sorted: issues before
      // models).
      {"TheFirstFaultInSectionOrder",
       [] {
         // Both values have the wrong type, so they differ only in where they stand; the fault in
         // the section that comes first in the text is not the one expected.
         return with([](Json& d) {
           d["issues"][0]["text"] = 1;
           d["models"][0]["name"] = 1;
         });
       },
       "/models/0/name", "expected a text"},
      {"TheFirstFaultInFieldOrder",
       [] {
         // Two faults in the same entry: the message reference is checked before the time, so the
         // time's fault goes unmentioned.
         return with([](Json& d) {
           d["issues"][0]["message"] = "not a Guid";
           d["issues"][0]["time"] = "soon";
         });
       },
       "/issues/0/message", "malformed Guid \"not a Guid\""},
      {"ReferenceBeforeALaterFieldFault",
       [] {
         // The system's Guid is well formed but undefined, while the time is malformed. The
         // reference is expected to be reported, so undefined references cannot be left to a pass
         // that runs after the form of all fields has been checked.
         return with([](Json& d) {
           d["issues"][0]["system"] = kStranger;
           d["issues"][0]["time"] = "soon";
         });
       },
       "/issues/0/system", "a system with the Guid 99999999-0000-4000-8000-000000000000 is not defined"},
      {"EscapedControlCharacterInAText",
       [] { return replaced("\"type\": \"warning\"", "\"type\": \"warn\\u001b[2Jing\""); }, "/issues/0/type",
       "unknown issue type \"warn?[2Jing\""},
      {"BrokenEscape", [] { return topLevel(R"(, "extra": "\x")"); }, "line 1, column 71",
       "forbidden character after backslash"},
      {"LoneSurrogate", [] { return topLevel(R"(, "extra": "\udc00")"); }, "line 1, column 75", "surrogate"},
      {"BrokenUtf8", [] { return topLevel(", \"extra\": \"\xc3(\""); }, "line 1, column 71",
       "ill-formed UTF-8"},
      {"RawLineBreakInAText", [] { return topLevel(", \"extra\": \"a\nb\""); }, "line 1, column 71",
       "control character U+000A (LF) must be escaped to \\u000A or \\n"},
  };
}

// Adds nothing to the GoogleTest base class; it gives the suite its name and carries the BadCase
// parameter.
class ProjectFileBadInputTest : public ::testing::TestWithParam<BadCase> {};

// Besides the parts of the error, this pins how what() is put together: file name, place and
// detail, separated by ": ". It must stay on one line even when the refused value contains a line
// break, as "bad\ntype" does. An exception of another type is not caught here and so fails the
// test.
TEST_P(ProjectFileBadInputTest, NamesTheFileThePlaceAndTheFault) {
  BadCase const& bad = GetParam();
  try {
    (void)parsed(bad.text());
    FAIL() << "accepted";
  } catch (ProjectFileError const& error) {
    EXPECT_EQ(error.fileName(), "plant.json");
    EXPECT_EQ(error.place(), bad.place);
    EXPECT_THAT(error.detail(), HasSubstr(bad.detail));
    EXPECT_EQ(std::string(error.what()), "plant.json: " + bad.place + ": " + error.detail());
    EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
  }
}

// The last argument names each instance after its case instead of its index, so that a single case
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectFileBadInputTest, ::testing::ValuesIn(badCases()),
                         [](auto const& testInfo) { return testInfo.param.name; });

// A file in the temporary folder, removed at the end of the test.
class TemporaryFile {
 public:
  // The process id keeps test programs that run at the same time apart, and the counter keeps
  // apart the files of one process.
  explicit TemporaryFile(std::string const& text)
      : m_path(std::filesystem::temp_directory_path() / ("qor-loader-test-" + std::to_string(::getpid()) +
                                                         "-" + std::to_string(s_count++) + ".json")) {
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before a test reads it. Binary mode and the length held by the string
    // let line breaks and NUL bytes through unchanged.
    std::ofstream(m_path, std::ios::binary) << text;
  }
  ~TemporaryFile() { std::filesystem::remove(m_path); }
  // A copy would remove the same file when it ends, while the other object still needs it.
  TemporaryFile(TemporaryFile const&) = delete;
  TemporaryFile& operator=(TemporaryFile const&) = delete;
  [[nodiscard]] std::filesystem::path const& path() const { return m_path; }

 private:
  // Shared by the objects of this class and never reset, so a name is not used again within a run.
  static inline int s_count = 0;
  std::filesystem::path m_path;
};

// Turns the outcome of a load into one string, so that two loads can be compared with a single
// expectation. The file name is left out because it differs between a file and a text in memory.
// An error without a place leaves the string ending in " @ ". Exceptions other than
// ProjectFileError pass through to the test.
std::string refusal(std::function<void()> const& load) {
  try {
    load();
  } catch (ProjectFileError const& error) {
    return error.detail() + " @ " + error.place();
  }
  return "accepted";
}

// Read from a file in chunks as small as one byte, every token meets the end of a chunk somewhere:
// the answers must be those for the text in memory.
TEST(ProjectFileLoaderTest, AFileReadInSmallChunksGivesTheSameAnswers) {
  // With one byte per chunk each token of two or more bytes is split; with three, a word such as
  // "true" can never lie in one chunk.
  for (std::size_t const chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{4096}}) {
    ProjectFileLoadOptions options;
    options.chunkBytes = chunk;
    for (BadCase const& bad : badCases()) {
      std::string const text = bad.text();
      TemporaryFile const file(text);
      EXPECT_EQ(refusal([&] { (void)loadProjectFile(file.path(), options); }),
                refusal([&] { (void)parsed(text); }))
          << bad.name << ", chunks of " << chunk;
    }
    // A valid project as well, since the table above holds only refused ones. With 300 issues,
    // each with a Guid of 36 characters, the text has over 10000 bytes and needs several chunks
    // even at 4096.
    GeneratorOptions generator;
    generator.issues = 300;
    std::string const text = generated(generator);
    TemporaryFile const file(text);
    ProjectFile const fromFile = loadProjectFile(file.path(), options);
    ProjectFile const fromText = parsed(text);
    // Stops the test if the counts differ, because the loop below indexes both lists by the size
    // of one.
    ASSERT_EQ(fromFile.issues.size(), fromText.issues.size());
    for (std::size_t i = 0; i < fromText.issues.size(); ++i) {
      EXPECT_EQ(fromFile.issues[i].guid, fromText.issues[i].guid);
      EXPECT_EQ(fromFile.issues[i].text, fromText.issues[i].text);
      EXPECT_EQ(fromFile.issues[i].objects, fromText.issues[i].objects);
      EXPECT_EQ(fromFile.issues[i].solvers, fromText.issues[i].solvers);
    }
    ASSERT_EQ(fromFile.objects.size(), fromText.objects.size());
    EXPECT_EQ(fromFile.objects.back().name, fromText.objects.back().name);
  }
}

// Faults of the JSON text come before faults of its contents, wherever they stand.
TEST(ProjectFileLoaderTest, ASyntaxFaultAfterAContentFaultIsTheOneReported) {
  // The wrong format alone would be refused at /format. As the missing brace is at the very end,
  // the loader has to get through the syntax of the whole text before it may report a fault of the
  // contents.
  std::string text = with([](Json& d) { d["format"] = "clash-report"; });
  text.pop_back();  // the closing brace
  EXPECT_THAT(refusal([&] { (void)parsed(text); }), HasSubstr("unexpected end of input"));
}

// A file that cannot be read is refused for that, with the system's reason, not as a syntax fault.
TEST(ProjectFileLoaderTest, ReadErrorsAreNamedWithTheSystemsReason) {
  // On Linux this file can be opened, but nothing is mapped at address zero, so the first read
  // fails with EIO. The place is empty, hence the bare " @ " at the end.
  EXPECT_EQ(refusal([] { (void)loadProjectFile("/proc/self/mem"); }),
            std::string("cannot read the file: ") + std::strerror(EIO) + " @ ");
  EXPECT_EQ(refusal([] { (void)loadProjectFile(std::filesystem::temp_directory_path()); }),
            "this is a folder, not a project file @ ");
  // A pipe with no writer would block a reader forever.
  std::filesystem::path const pipe =
      std::filesystem::temp_directory_path() / ("qor-loader-test-pipe-" + std::to_string(::getpid()));
  // The test stops here if the pipe cannot be made; otherwise the next line would report a missing
  // file instead of the pipe.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(refusal([&] { (void)loadProjectFile(pipe); }), "this is not a regular file @ ");
  std::filesystem::remove(pipe);
}

// Running out of memory anywhere while the entries pile up (the document has ten) is one refusal
// like any other.
TEST(ProjectFileLoaderTest, RunningOutOfMemoryIsARefusalNamingTheFile) {
  std::string const text = validDocument().dump();
  // The ten entries are one model, system type, system, action, message, issue, run and clash, and
  // two objects. The numbers tried are the first two and the last two, so the shortage is met at
  // both ends of the load.
  for (std::size_t const entry : {1, 2, 9, 10}) {
    ProjectFileLoadOptions options;
    options.runOutOfMemoryAtEntry = entry;
    try {
      (void)parseProjectFile(text, "plant.json", options);
      ADD_FAILURE() << "accepted at entry " << entry;
    } catch (ProjectFileError const& error) {
      // This error has no place, so what() goes straight from the file name to the detail, without
      // a second ": " in between.
      EXPECT_STREQ(error.what(), "plant.json: there is not enough memory to load this project");
    }
  }
  ProjectFileLoadOptions options;
  // Beyond the tenth entry, so the simulated shortage is never reached and the load must succeed.
  // The run with 5 then shows that loading from a file gives the same refusal as parsing from
  // memory.
  options.runOutOfMemoryAtEntry = 100;
  TemporaryFile const file(text);
  EXPECT_NO_THROW((void)loadProjectFile(file.path(), options));
  options.runOutOfMemoryAtEntry = 5;
  EXPECT_EQ(refusal([&] { (void)loadProjectFile(file.path(), options); }),
            "there is not enough memory to load this project @ ");
}

TEST(ProjectFileLoaderTest, AMissingFileIsAProjectFileErrorNamingIt) {
  std::filesystem::path const missing = std::filesystem::temp_directory_path() / "qor-no-such-project.json";
  try {
    (void)loadProjectFile(missing);
    FAIL() << "accepted";
  } catch (ProjectFileError const& error) {
    // When loading from disk, the error carries the whole path as its file name.
    EXPECT_EQ(error.fileName(), missing.string());
    EXPECT_THAT(error.what(), HasSubstr("cannot open the file"));
  }
  EXPECT_THROW((void)loadProjectFile(std::filesystem::temp_directory_path()), ProjectFileError);
  // A device would never end.
  EXPECT_THROW((void)loadProjectFile("/dev/zero"), ProjectFileError);
}

TEST(ProjectFileLoaderTest, TheSampleLoadsWithEveryKindOfIssue) {
  ProjectFile const file = loadProjectFile(QOR_ISSUE_LOG_SAMPLE);
  // Only the number of distinct types is used below; the counts per type are a by-product.
  std::map<log::issue::Category::Type, int> types;
  int read = 0;
  int notified = 0;
  int solvable = 0;
  for (auto const& issue : file.issues) {
    ++types[issue.type];
    read += issue.read ? 1 : 0;
    notified += issue.notificationKind == 2 ? 1 : 0;
    solvable += issue.solvers.empty() ? 0 : 1;
  }
  // Most of these are lower bounds, so the sample may gain issues and runs without a change here.
  // It must keep all three issue types and at least one issue that is read, one with notification
  // kind 2 and one with solvers.
  EXPECT_GE(file.issues.size(), 200U);
  EXPECT_EQ(types.size(), 3U);
  EXPECT_GT(read, 0);
  EXPECT_GT(notified, 0);
  EXPECT_GT(solvable, 0);
  ASSERT_TRUE(file.collisionDetection.has_value());
  EXPECT_GE(file.collisionDetection->runs.size(), 2U);
}

TEST(ProjectFileLoaderTest, AGeneratedProjectLoadsWithItsIssuesAndTheSameSeedGivesTheSameBytes) {
  GeneratorOptions options;
  options.issues = 2500;
  options.seed = 11;
  options.readFraction = 0.25;
  options.clashes = 7;
  std::string const text = generated(options);
  ProjectFile const file = parsed(text);
  ASSERT_EQ(file.issues.size(), 2500U);
  std::size_t read = 0;
  std::set<log::issue::Category::Type> types;
  for (auto const& issue : file.issues) {
    read += issue.read ? 1 : 0;
    types.insert(issue.type);
  }
  // With 2500 issues the tolerance allows 525 to 725 read ones. If each were marked independently,
  // the standard deviation would be about 0.0087, so 0.04 is more than four of them; and as the
  // seed is fixed, the result does not vary from run to run.
  EXPECT_NEAR(static_cast<double>(read) / 2500.0, 0.25, 0.04);
  EXPECT_EQ(types.size(), 3U);
  ASSERT_TRUE(file.collisionDetection.has_value());
  // The option sets the total, so the clashes are added up over the runs, however they are spread.
  std::size_t clashes = 0;
  for (auto const& run : file.collisionDetection->runs) {
    clashes += run.clashes.size();
  }
  EXPECT_EQ(clashes, 7U);

  EXPECT_EQ(generated(options), text);
  options.seed = 12;
  EXPECT_NE(generated(options), text);
  // No clashes means that the whole section is missing, not that it has empty runs; a project
  // without issues is still a valid file.
  options.clashes = 0;
  options.issues = 0;
  ProjectFile const empty = parsed(generated(options));
  EXPECT_TRUE(empty.issues.empty());
  EXPECT_FALSE(empty.collisionDetection.has_value());
}

// Damaged copies of a valid file and plain noise: either a checked file or a ProjectFileError,
// never another exception and never a crash (the sanitizers watch).
TEST(ProjectFileLoaderTest, DamagedInputOnlyEverFailsWithProjectFileError) {
  std::string const valid = validDocument().dump(1);
  // A fixed seed gives the same inputs in each run, so a failing round can be repeated. The same
  // holds for the random test below.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::string text = valid;
    // One round in four is pure noise of 0 to 299 bytes; the others damage the valid text.
    if (round % 4 == 3) {
      text.assign(static_cast<std::size_t>(random() % 300), '\0');
      for (char& c : text) {
        c = static_cast<char>(random());
      }
    } else {
      // Replaces one to three bytes with any value, NUL and broken UTF-8 included. Round 10, for
      // example, changes 1 + 10 % 3 = 2 bytes and, being divisible by five, then also cuts the
      // text at a random length, possibly to nothing.
      for (int flips = 1 + round % 3; flips > 0; --flips) {
        text[random() % text.size()] = static_cast<char>(random());
      }
      if (round % 5 == 0) {
        text.resize(random() % text.size());
      }
    }
    try {
      (void)parsed(text);
    } catch (ProjectFileError const&) {
    } catch (...) {
      // Records the failure and carries on with the next round. PrintToString escapes unprintable
      // bytes, so the input can be copied from the log.
      ADD_FAILURE() << "another exception for input " << ::testing::PrintToString(text);
    }
  }
}

// Where the JSON library refuses the syntax of a text, so do we, at the same byte; where it takes
// the text, we never refuse it for its syntax. (Left out: texts with a NUL byte, which the library
// takes for the end of the input, and keys given twice, which it lets pass.)
TEST(ProjectFileLoaderTest, SyntaxFaultsAreFoundWhereTheJsonLibraryFindsThem) {
  std::string const valid = validDocument().dump(1);
  // Pieces likely to break the syntax in different ways: brackets and separators out of place,
  // unfinished words, numbers and escapes, half a surrogate pair, a lone UTF-8 lead byte, a raw
  // line break and a number too large for a double.
  static constexpr std::string_view kInserts[] = {"\"", "{",   "}",       "[",    "]",  ",",   ":",  "1e999",
                                                  "-",  "\\u", "\\ud800", "\xc3", "\n", "tru", "1.", "0x1"};
  std::mt19937 random(11);
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text = valid;
    for (int changes = 1 + round % 3; changes > 0; --changes) {
      std::size_t const at = random() % text.size();
      // Even rounds overwrite characters with codes 32 to 127, odd ones insert a piece and shift
      // the rest; one to three changes are made in each.
      if (round % 2 == 0) {
        text[at] = static_cast<char>(random() % 96 + 32);
      } else {
        text.insert(at, kInserts[random() % std::size(kInserts)]);
      }
    }
    if (text.find('\0') != std::string::npos) {
      continue;
    }
    // What the library made of the text: a byte number if it refused the syntax, the flag if a
    // number was too large, neither if it took the text. The two are kept apart because its
    // out_of_range error does not say where the number stands.
    std::optional<std::size_t> libraryByte;
    bool overflow = false;
    try {
      Json const document = Json::parse(text);
      (void)document;
    } catch (Json::parse_error const& error) {
      libraryByte = error.byte;
    } catch (Json::out_of_range const&) {
      overflow = true;
    }
    try {
      (void)parsed(text);
      // Reached when the loader accepted the text, in which case the library must have accepted it
      // too.
      EXPECT_FALSE(libraryByte || overflow) << ::testing::PrintToString(text);
    } catch (ProjectFileError const& error) {
      // Skipped even if the library found a syntax fault: the repeated key may stand before that
      // fault, and then the two readers rightly stop at different bytes.
      if (error.detail().find("given twice") != std::string::npos) {
        continue;
      }
      if (overflow) {
        EXPECT_THAT(error.detail(), HasSubstr("number overflow")) << ::testing::PrintToString(text);
      } else if (libraryByte) {
        ++refused;
        // The library counts the bytes read up to and including the offending one.
        std::size_t const offset = *libraryByte == 0 ? 0 : *libraryByte - 1;
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t k = 0; k < std::min(offset, text.size()); ++k) {
          if (text[k] == '\n') {
            ++line;
            lineStart = k + 1;
          }
        }
        std::size_t const column = offset - lineStart + 1;
        EXPECT_EQ(error.place(), "line " + std::to_string(line) + ", column " + std::to_string(column))
            << error.detail() << " in " << ::testing::PrintToString(text);
      } else {
        // The library took the text, so a refusal must be about the contents. Such errors carry a
        // path as their place and no line.
        EXPECT_FALSE(error.line().has_value()) << error.what() << " in " << ::testing::PrintToString(text);
      }
    }
  }
  // Guards the test itself: if the changes seldom broke the syntax, the comparison of places above
  // would hardly be exercised and the test would pass without showing much.
  EXPECT_GT(refused, 200);  // the changes mostly break the syntax
}

}  // namespace
}  // namespace qor::issuelog

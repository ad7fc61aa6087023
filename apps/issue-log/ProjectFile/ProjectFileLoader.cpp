#include "ProjectFile/ProjectFileLoader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace qor::issuelog {

namespace {

using Json = nlohmann::json;
using log::issue::Category;

// Deeper nesting than any project file needs; refusing it early keeps a hostile file from
// costing stack or time anywhere later.
constexpr std::size_t kMaxNesting = 64;
// Larger files are refused before they are read into memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} * 1024 * 1024;
// Texts of the file quoted in a message, and the JSON library's own descriptions, are cut here.
constexpr std::size_t kMaxQuotedCodePoints = 48;
constexpr std::size_t kMaxDetailCodePoints = 240;

// One printable line from text of the file: valid UTF-8 letters stay, control characters and
// broken sequences become '?', and long texts are cut.
std::string printable(std::string_view text, std::size_t maxCodePoints = kMaxQuotedCodePoints) {
  std::string out;
  std::size_t codePoints = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (codePoints == maxCodePoints) {
      out += "...";
      break;
    }
    auto const byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (byte < 0x80) {
      length = 1;
      codePoint = byte;
    } else if ((byte & 0xE0U) == 0xC0U) {
      length = 2;
      codePoint = byte & 0x1FU;
    } else if ((byte & 0xF0U) == 0xE0U) {
      length = 3;
      codePoint = byte & 0x0FU;
    } else if ((byte & 0xF8U) == 0xF0U) {
      length = 4;
      codePoint = byte & 0x07U;
    }
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto const next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0U) == 0x80U;
      codePoint = (codePoint << 6) | (next & 0x3FU);
    }
    static constexpr std::array<std::uint32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    valid = valid && codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
            (codePoint < 0xD800 || codePoint > 0xDFFF);
    bool const control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
    if (!valid || control) {
      out += '?';
      i += valid ? length : 1;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
    ++codePoints;
  }
  return out;
}

std::string quotedText(std::string_view text) {
  return "\"" + printable(text) + "\"";
}

// Line and column (both from 1, the column in bytes) of the byte at `offset`.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, offset - lineStart + 1};
}

[[noreturn]] void failAt(std::string const& fileName, std::string_view text, std::size_t offset,
                         std::string const& detail) {
  auto const [line, column] = lineAndColumn(text, offset);
  throw ProjectFileError(fileName, line, column, detail);
}

// Refuses nesting deeper than kMaxNesting before the JSON parser sees the text.
void checkNesting(std::string_view text, std::string const& fileName) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) {
        failAt(fileName, text, i,
               "lists and objects are nested more than " + std::to_string(kMaxNesting) + " deep");
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

// The DOM builder of the JSON library, with the position of a syntax error kept instead of
// thrown, so the message can name line and column also for faults the library reports without
// a position (number overflow).
class PositionKeepingDomBuilder {
 public:
  explicit PositionKeepingDomBuilder(Json& result) : m_dom(result, false) {}

  bool null() { return m_dom.null(); }
  bool boolean(bool value) { return m_dom.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return m_dom.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return m_dom.number_unsigned(value); }
  bool number_float(Json::number_float_t value, Json::string_t const& text) {
    return m_dom.number_float(value, text);
  }
  bool string(Json::string_t& value) { return m_dom.string(value); }
  bool binary(Json::binary_t& value) { return m_dom.binary(value); }
  bool start_object(std::size_t elements) { return m_dom.start_object(elements); }
  bool key(Json::string_t& value) { return m_dom.key(value); }
  bool end_object() { return m_dom.end_object(); }
  bool start_array(std::size_t elements) { return m_dom.start_array(elements); }
  bool end_array() { return m_dom.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t position, std::string const& /*lastToken*/, Exception const& exception) {
    m_errorPosition = position;
    m_errorMessage = exception.what();
    return false;
  }

  [[nodiscard]] std::size_t errorPosition() const { return m_errorPosition; }
  [[nodiscard]] std::string const& errorMessage() const { return m_errorMessage; }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> m_dom;
  std::size_t m_errorPosition = 0;
  std::string m_errorMessage;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." without
// the library's prefix and position (the message names the place itself).
std::string syntaxDetail(std::string message) {
  if (message.rfind("[json.exception.", 0) == 0) {
    if (std::size_t const end = message.find("] "); end != std::string::npos) {
      message.erase(0, end + 2);
    }
  }
  if (message.rfind("parse error", 0) == 0) {
    if (std::size_t const colon = message.find(": "); colon != std::string::npos) {
      message.erase(0, colon + 2);
    }
  }
  return printable(message.empty() ? "not valid JSON" : message, kMaxDetailCodePoints);
}

Json parseJson(std::string_view text, std::string const& fileName) {
  checkNesting(text, fileName);
  Json document;
  PositionKeepingDomBuilder builder(document);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    // The library counts the bytes read up to and including the offending one.
    std::size_t const position = builder.errorPosition();
    failAt(fileName, text, position == 0 ? 0 : position - 1, syntaxDetail(builder.errorMessage()));
  }
  return document;
}

std::string describeType(Json const& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

enum class Kind {
  Model,
  SystemType,
  System,
  Action,
  Message,
  Object,
  Issue,
  CollisionAction,
  ClashRun,
  Clash
};

std::string kindName(Kind kind) {
  switch (kind) {
    case Kind::Model:
      return "a model";
    case Kind::SystemType:
      return "a system type";
    case Kind::System:
      return "a system";
    case Kind::Action:
      return "an action";
    case Kind::Message:
      return "a message";
    case Kind::Object:
      return "an object";
    case Kind::Issue:
      return "an issue";
    case Kind::CollisionAction:
      return "the collision-detection action";
    case Kind::ClashRun:
      return "a clash run";
    case Kind::Clash:
      return "a clash";
  }
  return "something";
}

// Seconds since 1970-01-01 of a proleptic Gregorian date (days-from-civil).
double secondsSinceEpoch(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                         unsigned second) {
  int const y = year - (month <= 2 ? 1 : 0);
  int const era = (y >= 0 ? y : y - 399) / 400;
  auto const yearOfEra = static_cast<unsigned>(y - era * 400);
  unsigned const dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  double const days = static_cast<double>(era) * 146097.0 + static_cast<double>(dayOfEra) - 719468.0;
  return days * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "2024-05-14T09:30:00Z"; empty when the text is not exactly that form of a real time.
std::optional<double> parseUtcTime(std::string const& text) {
  static constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kPattern.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool const digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) {
      return std::nullopt;
    }
  }
  auto number = [&text](std::size_t at, std::size_t digits) {
    unsigned value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      value = value * 10 + static_cast<unsigned>(text[at + i] - '0');
    }
    return value;
  };
  int const year = static_cast<int>(number(0, 4));
  unsigned const month = number(5, 2);
  unsigned const day = number(8, 2);
  unsigned const hour = number(11, 2);
  unsigned const minute = number(14, 2);
  unsigned const second = number(17, 2);
  static constexpr std::array<unsigned, 12> kDaysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  unsigned const daysInMonth = kDaysInMonth[month - 1] + (month == 2 && isLeapYear(year) ? 1U : 0U);
  if (day < 1 || day > daysInMonth) {
    return std::nullopt;
  }
  return secondsSinceEpoch(year, month, day, hour, minute, second);
}

// Walks the document section by section, in an order in which every reference points to an
// entry already read: models, system types, systems, actions, messages, objects, issues,
// collision detection.
class Reader {
 public:
  explicit Reader(std::string fileName) : m_fileName(std::move(fileName)) {}

  ProjectFile read(Json const& document) {
    ProjectFile file;
    file.fileName = m_fileName;
    if (!document.is_object()) {
      fail("", "expected an object at the top level, found " + describeType(document));
    }
    std::string const format = text(required(document, "", "format"), "/format");
    if (format != "qor-issue-log") {
      fail("/format",
           "this is not an issue-log project file: expected \"qor-issue-log\", found " + quotedText(format));
    }
    Json const& version = required(document, "", "version");
    if (!version.is_number_integer() || version.get<std::int64_t>() != 1) {
      fail("/version", "only version 1 is understood, found " +
                           (version.is_number_integer() ? std::to_string(version.get<std::int64_t>())
                                                        : describeType(version)));
    }
    file.name = text(required(document, "", "name"), "/name");

    forEach(document, "models", [&](Json const& entry, std::string const& path) {
      file.models.push_back(
          {define(entry, path, Kind::Model), text(required(entry, path, "name"), path + "/name")});
    });
    forEach(document, "systemTypes", [&](Json const& entry, std::string const& path) {
      ProjectFile::SystemType type;
      type.guid = define(entry, path, Kind::SystemType);
      type.name = text(required(entry, path, "name"), path + "/name");
      if (Json const* icon = optional(entry, "icon")) {
        type.icon = text(*icon, path + "/icon");
      }
      file.systemTypes.push_back(std::move(type));
    });
    forEach(document, "systems", [&](Json const& entry, std::string const& path) {
      ProjectFile::System system;
      system.guid = define(entry, path, Kind::System);
      system.name = text(required(entry, path, "name"), path + "/name");
      system.systemType =
          reference(required(entry, path, "systemType"), path + "/systemType", Kind::SystemType);
      system.model = reference(required(entry, path, "model"), path + "/model", Kind::Model);
      file.systems.push_back(std::move(system));
    });
    forEach(document, "actions", [&](Json const& entry, std::string const& path) {
      file.actions.push_back(
          {define(entry, path, Kind::Action), text(required(entry, path, "name"), path + "/name")});
    });
    forEach(document, "messages", [&](Json const& entry, std::string const& path) {
      file.messages.push_back(
          {define(entry, path, Kind::Message), text(required(entry, path, "text"), path + "/text")});
    });
    forEach(document, "objects", [&](Json const& entry, std::string const& path) {
      ProjectFile::Object object;
      object.guid = define(entry, path, Kind::Object);
      object.name = text(required(entry, path, "name"), path + "/name");
      object.kind = text(required(entry, path, "kind"), path + "/kind");
      object.model = reference(required(entry, path, "model"), path + "/model", Kind::Model);
      if (Json const* system = optional(entry, "system")) {
        object.system = reference(*system, path + "/system", Kind::System);
      }
      if (Json const* profession = optional(entry, "profession")) {
        object.profession = text(*profession, path + "/profession");
      }
      file.objects.push_back(std::move(object));
    });
    forEach(document, "issues", [&](Json const& entry, std::string const& path) {
      file.issues.push_back(readIssue(entry, path));
    });
    if (Json const* active = optional(document, "activeModel")) {
      file.activeModel = reference(*active, "/activeModel", Kind::Model);
    }
    if (Json const* collision = optional(document, "collisionDetection")) {
      file.collisionDetection = readCollisionDetection(*collision, "/collisionDetection");
    }
    return file;
  }

 private:
  struct Definition {
    Kind kind;
    std::string path;
  };

  [[noreturn]] void fail(std::string const& path, std::string const& detail) const {
    throw ProjectFileError(m_fileName, path.empty() ? std::string("top level") : path, detail);
  }

  Json const& required(Json const& object, std::string const& path, char const* key) const {
    auto const it = object.find(key);
    if (it == object.end()) {
      fail(path + "/" + key, "this field is required but missing");
    }
    return *it;
  }

  // Null when the key is absent; an explicit null counts as absent too.
  static Json const* optional(Json const& object, char const* key) {
    auto const it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
  }

  std::string text(Json const& value, std::string const& path) const {
    if (!value.is_string()) {
      fail(path, "expected a text, found " + describeType(value));
    }
    return value.get<std::string>();
  }

  bool flag(Json const& value, std::string const& path) const {
    if (!value.is_boolean()) {
      fail(path, "expected true or false, found " + describeType(value));
    }
    return value.get<bool>();
  }

  std::int32_t int32(Json const& value, std::string const& path) const {
    bool inRange = false;
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
      auto const unsignedValue = value.get<std::uint64_t>();
      inRange = unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
      number = inRange ? static_cast<std::int64_t>(unsignedValue) : 0;
    } else if (value.is_number_integer()) {
      number = value.get<std::int64_t>();
      inRange = number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max();
    } else {
      fail(path, "expected a whole number, found " + describeType(value));
    }
    if (!inRange) {
      fail(path, "the number is out of range");
    }
    return static_cast<std::int32_t>(number);
  }

  Json const& list(Json const& value, std::string const& path) const {
    if (!value.is_array()) {
      fail(path, "expected a list, found " + describeType(value));
    }
    return value;
  }

  Guid guid(Json const& value, std::string const& path) const {
    std::string const guidText = text(value, path);
    Guid parsed;
    try {
      parsed = Guid::parse(guidText);
    } catch (std::invalid_argument const&) {
      fail(path, "malformed Guid " + quotedText(guidText) +
                     ": expected the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx");
    }
    if (parsed.isNull()) {
      fail(path, "the null Guid names nothing");
    }
    return parsed;
  }

  // Reads the entry's "guid" and records what it defines; a Guid defines one thing per file.
  Guid define(Json const& entry, std::string const& path, Kind kind) {
    if (!entry.is_object()) {
      fail(path, "expected an object, found " + describeType(entry));
    }
    std::string const guidPath = path + "/guid";
    Guid const id = guid(required(entry, path, "guid"), guidPath);
    auto const [it, inserted] = m_definitions.emplace(id, Definition{kind, guidPath});
    if (!inserted) {
      fail(guidPath, "duplicate Guid " + id.toString() + ", already used at " + it->second.path);
    }
    return id;
  }

  Guid reference(Json const& value, std::string const& path, Kind kind) const {
    Guid const id = guid(value, path);
    auto const it = m_definitions.find(id);
    if (it == m_definitions.end()) {
      fail(path, kindName(kind) + " with the Guid " + id.toString() + " is not defined in this file");
    }
    if (it->second.kind != kind) {
      fail(path, "the Guid " + id.toString() + " names " + kindName(it->second.kind) + " (" +
                     it->second.path + "), not " + kindName(kind));
    }
    return id;
  }

  std::vector<Guid> objectReferences(Json const& value, std::string const& path) const {
    std::vector<Guid> objects;
    std::set<Guid> seen;
    std::size_t index = 0;
    for (Json const& item : list(value, path)) {
      std::string const itemPath = path + "/" + std::to_string(index++);
      Guid const object = reference(item, itemPath, Kind::Object);
      if (!seen.insert(object).second) {
        fail(itemPath, "the object " + object.toString() + " is listed twice");
      }
      objects.push_back(object);
    }
    return objects;
  }

  template <class Function>
  void forEach(Json const& document, char const* section, Function&& function) {
    Json const* const entries = optional(document, section);
    if (entries == nullptr) {
      return;
    }
    std::string const path = std::string("/") + section;
    std::size_t index = 0;
    for (Json const& entry : list(*entries, path)) {
      function(entry, path + "/" + std::to_string(index++));
    }
  }

  ProjectFile::Issue readIssue(Json const& entry, std::string const& path) {
    ProjectFile::Issue issue;
    issue.guid = define(entry, path, Kind::Issue);
    std::string const type = text(required(entry, path, "type"), path + "/type");
    if (type == "error") {
      issue.type = Category::Type::Error;
    } else if (type == "warning") {
      issue.type = Category::Type::Warning;
    } else if (type == "message") {
      issue.type = Category::Type::Message;
    } else {
      fail(path + "/type",
           "unknown issue type " + quotedText(type) + ": expected \"error\", \"warning\" or \"message\"");
    }
    issue.system = reference(required(entry, path, "system"), path + "/system", Kind::System);
    if (Json const* action = optional(entry, "action")) {
      issue.action = reference(*action, path + "/action", Kind::Action);
    }
    issue.message = reference(required(entry, path, "message"), path + "/message", Kind::Message);
    issue.objects = objectReferences(required(entry, path, "objects"), path + "/objects");
    issue.text = text(required(entry, path, "text"), path + "/text");
    if (Json const* read = optional(entry, "read")) {
      issue.read = flag(*read, path + "/read");
    }
    if (Json const* notification = optional(entry, "notification")) {
      issue.notificationKind = int32(*notification, path + "/notification");
    }
    if (Json const* solvers = optional(entry, "solvers")) {
      std::size_t index = 0;
      for (Json const& solver : list(*solvers, path + "/solvers")) {
        issue.solvers.push_back(text(solver, path + "/solvers/" + std::to_string(index++)));
      }
    }
    if (Json const* withoutModel = optional(entry, "solversWithoutActiveModel")) {
      issue.solversWithoutActiveModel = flag(*withoutModel, path + "/solversWithoutActiveModel");
    }
    if (Json const* time = optional(entry, "time")) {
      std::string const timeText = text(*time, path + "/time");
      std::optional<double> const seconds = parseUtcTime(timeText);
      if (!seconds) {
        fail(path + "/time",
             "expected a UTC time such as \"2024-05-14T09:30:00Z\", found " + quotedText(timeText));
      }
      issue.time = *seconds;
    }
    return issue;
  }

  ProjectFile::CollisionDetection readCollisionDetection(Json const& section, std::string const& path) {
    if (!section.is_object()) {
      fail(path, "expected an object, found " + describeType(section));
    }
    ProjectFile::CollisionDetection collision;
    std::string const actionPath = path + "/action";
    collision.action = guid(required(section, path, "action"), actionPath);
    if (auto const [it, inserted] =
            m_definitions.emplace(collision.action, Definition{Kind::CollisionAction, actionPath});
        !inserted) {
      fail(actionPath,
           "duplicate Guid " + collision.action.toString() + ", already used at " + it->second.path);
    }
    collision.name = text(required(section, path, "name"), path + "/name");
    std::size_t runIndex = 0;
    for (Json const& runEntry : list(required(section, path, "runs"), path + "/runs")) {
      std::string const runPath = path + "/runs/" + std::to_string(runIndex++);
      ProjectFile::ClashRun run;
      run.guid = define(runEntry, runPath, Kind::ClashRun);
      run.name = text(required(runEntry, runPath, "name"), runPath + "/name");
      std::size_t clashIndex = 0;
      for (Json const& clashEntry : list(required(runEntry, runPath, "clashes"), runPath + "/clashes")) {
        std::string const clashPath = runPath + "/clashes/" + std::to_string(clashIndex++);
        ProjectFile::Clash clash;
        clash.guid = define(clashEntry, clashPath, Kind::Clash);
        clash.text = text(required(clashEntry, clashPath, "text"), clashPath + "/text");
        clash.objects = objectReferences(required(clashEntry, clashPath, "objects"), clashPath + "/objects");
        if (clash.objects.size() < 2) {
          fail(clashPath + "/objects", "a clash needs at least two objects");
        }
        if (Json const* read = optional(clashEntry, "read")) {
          clash.read = flag(*read, clashPath + "/read");
        }
        run.clashes.push_back(std::move(clash));
      }
      collision.runs.push_back(std::move(run));
    }
    return collision;
  }

  std::string m_fileName;
  std::map<Guid, Definition> m_definitions;
};

}  // namespace

ProjectFile parseProjectFile(std::string_view text, std::string const& fileName) {
  try {
    Json const document = parseJson(text, fileName);
    return Reader(fileName).read(document);
  } catch (ProjectFileError const&) {
    throw;
  } catch (std::exception const& exception) {
    // Nothing else is expected here (the JSON library reports through the builder, lookups are
    // checked); should anything slip through, the caller still gets the one documented error.
    throw ProjectFileError(
        fileName, "", std::string("cannot be read: ") + printable(exception.what(), kMaxDetailCodePoints));
  }
}

ProjectFile loadProjectFile(std::filesystem::path const& path) {
  std::string const fileName = path.string();
  std::string content;
  try {
    std::error_code error;
    std::filesystem::file_status const status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
      throw ProjectFileError(fileName, "", "this is a folder, not a project file");
    }
    // A device or a pipe could be read forever.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      throw ProjectFileError(fileName, "", "this is not a regular file");
    }
    std::uintmax_t const size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxFileBytes) {
      throw ProjectFileError(fileName, "",
                             "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
      int const code = errno;
      throw ProjectFileError(fileName, "", std::string("cannot open the file: ") + std::strerror(code));
    }
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    if (stream.bad()) {
      throw ProjectFileError(fileName, "", "cannot read the file");
    }
    content = std::move(buffer).str();
  } catch (ProjectFileError const&) {
    throw;
  } catch (std::exception const& exception) {
    throw ProjectFileError(fileName, "", std::string("cannot read the file: ") + printable(exception.what()));
  }
  return parseProjectFile(content, fileName);
}

}  // namespace qor::issuelog

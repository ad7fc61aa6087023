/*
 * Turns a project file, from disk or from a text in memory, into a checked ProjectFile or one
 * ProjectFileError. Both entry functions hand a pull parser to readProject, which runs a Reader
 * and translates what it throws. The Reader first streams the entries into its ProjectFile,
 * holding on to the content fault that comes earliest in a fixed order, then walks the entries
 * again in that order and looks up their Guids in a DefinitionTable. Syntax faults and repeated
 * keys are thrown at once. With an issue feed, another thread sees the issues during the first
 * pass, and the Reader closes the feed before the list can go.
 */
#include "ProjectFile/ProjectFileLoader.h"

#include "ProjectFile/JsonPullParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qor::issuelog {

namespace {

using log::issue::Category;
using Value = JsonPullParser::Value;

// Bounds the text of an unexpected exception in readProject, which may run longer than the names
// and values quoted elsewhere.
constexpr std::size_t kMaxDetailCodePoints = 240;
// Larger than a real list position in a Key, so a fault about a list as a whole sorts after the
// faults of its items.
constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();

std::string quotedText(std::string_view text) {
  return "\"" + ProjectFileError::printable(text) + "\"";
}

// Words a found value for the "expected ..., found ..." messages. True and false share one
// wording, because a message needs the kind of value and not which of the two it was.
std::string describe(Value value) {
  switch (value) {
    case Value::Null:
      return "null";
    case Value::Object:
      return "an object";
    case Value::Array:
      return "a list";
    case Value::String:
      return "a text";
    case Value::True:
    case Value::False:
      return "true or false";
    case Value::Number:
      return "a number";
  }
  return "something else";
}

// The canonical Guid text, read without building anything: 8-4-4-4-12 hexadecimal digits.
constexpr std::array<std::int8_t, 256> kHex = [] {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) {
    // -1 has its sign bit set, which survives the OR in parseGuid; a digit gives 0 to 15 and
    // leaves that bit clear.
    entry = -1;
  }
  for (int c = '0'; c <= '9'; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  }
  for (int c = 'a'; c <= 'f'; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    table[static_cast<std::size_t>(c - 'a' + 'A')] = static_cast<std::int8_t>(c - 'a' + 10);
  }
  return table;
}();

// Where the two digits of each of the 16 bytes stand in the canonical text.
constexpr std::array<std::uint8_t, 16> kByteAt{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

// Takes the 36-character form, with or without braces, in either letter case. A wrong length, a
// misplaced dash or a character that is no hexadecimal digit gives none. The null Guid passes
// here; Reader::guid refuses it.
std::optional<Guid> parseGuid(std::string_view text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    // 38 characters less the two braces leave the 36 that the fixed positions below count on.
    text = text.substr(1, 36);
  }
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    return std::nullopt;
  }
  std::array<std::uint8_t, 16> bytes{};
  // Collects the sign of the looked-up digits, so one test after the loop replaces two per byte. A
  // "g" in the text looks up as -1 and makes this negative for good; the bytes built meanwhile are
  // then thrown away.
  int bad = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    int const high = kHex[static_cast<unsigned char>(text[kByteAt[i]])];
    int const low = kHex[static_cast<unsigned char>(text[kByteAt[i] + 1U])];
    bad |= high | low;
    // "a7" gives high 10 and low 7, so 10 * 16 + 7 = 167.
    bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 0xF));
  }
  if (bad < 0) {
    return std::nullopt;
  }
  Guid guid;
  // The bytes stand in text order, most significant first, and are put together by shifts, so
  // "00112233" becomes 0x00112233 whatever the byte order of the machine.
  guid.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
               (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::copy(bytes.begin() + 8, bytes.end(), guid.data4.begin());
  return guid;
}

// What a Guid in the file names. DefinitionTable packs the value into four bits of a slot, so no
// value may exceed 15.
enum class Kind : std::uint8_t {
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
  // Counts the year from March, which puts the leap day at its end: January and February belong to
  // the year before.
  int const y = year - (month <= 2 ? 1 : 0);
  // Rounds down for a negative year too. January of year 0 has y = -1, so era is (-1 - 399) / 400
  // = -1 and the year of the era is 399, not a negative number.
  int const era = (y >= 0 ? y : y - 399) / 400;
  auto const yearOfEra = static_cast<unsigned>(y - era * 400);
  // Day of the year that starts on 1 March, from 0. For 1 January 1970 it is (153 * 10 + 2) / 5 +
  // 1 - 1 = 306.
  unsigned const dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. 1 January 1970 has era 4 and day 135080 of it: 584388 +
  // 135080 - 719468 = 0, the start of the epoch.
  double const days = static_cast<double>(era) * 146097.0 + static_cast<double>(dayOfEra) - 719468.0;
  return days * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "2024-05-14T09:30:00Z"; empty when the text is not exactly that form of a real time.
std::optional<double> parseUtcTime(std::string_view text) {
  // "d" stands for a digit, and the other characters for themselves. A fraction of a second, an
  // offset such as "+02:00" or a lower-case "z" therefore does not match.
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
  // Reads digits without checking them, which is sound only after the pattern has matched.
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
  // The month is tested before it becomes an index into kDaysInMonth. A second of 60 is refused,
  // so a leap second cannot be written.
  if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  // February gets its 29th day only in a leap year: 2024-02-29 passes and 2023-02-29 does not.
  unsigned const daysInMonth = kDaysInMonth[month - 1] + (month == 2 && isLeapYear(year) ? 1U : 0U);
  if (day < 1 || day > daysInMonth) {
    return std::nullopt;
  }
  return secondsSinceEpoch(year, month, day, hour, minute, second);
}

// Where a check stands in the order in which faults are reported: the section (0 for the top
// level itself, then format, version, name, the lists, the active model and the collision
// detection), then entry, field, list item and step, compared left to right. Faults found while
// streaming the file are kept only when they come earlier in this order than the one in hand, so
// the file is refused for the same fault whatever the order of its sections.
using Key = std::array<std::uint32_t, 8>;

// The first position of a Key. Apart from TopLevel, each value is the index of the same field in
// kTopFields plus one, and readTopLevel casts between the two, so both must keep the same order.
// Moving one also changes which fault is reported first.
enum Section : std::uint32_t {
  TopLevel,
  Format,
  Version,
  Name,
  Models,
  SystemTypes,
  Systems,
  Actions,
  Messages,
  Objects,
  Issues,
  ActiveModel,
  CollisionDetection
};

// One field of a JSON object. Its position in the arrays below is the field number that the
// readers switch on, and that position plus one goes into the Key, in checkReferences as a
// written-out number.
struct Field {
  std::string_view name;
  bool required;
};

constexpr std::array<Field, 12> kTopFields{{{"format", true},
                                            {"version", true},
                                            {"name", true},
                                            {"models", false},
                                            {"systemTypes", false},
                                            {"systems", false},
                                            {"actions", false},
                                            {"messages", false},
                                            {"objects", false},
                                            {"issues", false},
                                            {"activeModel", false},
                                            {"collisionDetection", false}}};
// Also used for actions, which have the same two fields. Where guid and name stand first, as here,
// readNamed can read them as fields 0 and 1.
constexpr std::array<Field, 2> kModelFields{{{"guid", true}, {"name", true}}};
constexpr std::array<Field, 3> kSystemTypeFields{{{"guid", true}, {"name", true}, {"icon", false}}};
constexpr std::array<Field, 4> kSystemFields{
    {{"guid", true}, {"name", true}, {"systemType", true}, {"model", true}}};
constexpr std::array<Field, 2> kMessageFields{{{"guid", true}, {"text", true}}};
// checkReferences counts these from 1: model, at index 3, is field 4 in its keys, and system is
// field 5. Putting a field in between means changing those numbers and the switch in readTopLevel.
constexpr std::array<Field, 7> kObjectFields{{{"guid", true},
                                              {"name", true},
                                              {"kind", true},
                                              {"model", true},
                                              {"system", false},
                                              {"profession", false},
                                              {"ifcGuid", false}}};

// The 22-character IFC form of a Guid: base-64 digits "0-9A-Za-z_$" of a 128-bit number, so the
// first digit carries two bits and is "0" to "3".
bool isIfcGuid(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  // The length is tested first, since front() of an empty view is undefined.
  return text.size() == 22 && text.front() >= '0' && text.front() <= '3' &&
         text.find_first_not_of(kDigits) == std::string_view::npos;
}

// The switch in readIssue goes by these indexes, and checkReferences by index plus one: system 3,
// action 4, message 5, objects 6. readObject keeps one bit per field in 32 bits, which limits a
// list like this to 32 fields.
constexpr std::array<Field, 12> kIssueFields{{{"guid", true},
                                              {"type", true},
                                              {"system", true},
                                              {"action", false},
                                              {"message", true},
                                              {"objects", true},
                                              {"text", true},
                                              {"read", false},
                                              {"notification", false},
                                              {"solvers", false},
                                              {"solversWithoutActiveModel", false},
                                              {"time", false}}};
constexpr std::array<Field, 3> kCollisionFields{{{"action", true}, {"name", true}, {"runs", true}}};
constexpr std::array<Field, 3> kRunFields{{{"guid", true}, {"name", true}, {"clashes", true}}};
constexpr std::array<Field, 4> kClashFields{
    {{"guid", true}, {"text", true}, {"objects", true}, {"read", false}}};

// Every Guid the file defines, by where it is defined: open addressing over 8-byte slots (a
// part of the hash and the kind, and the entry's number within its kind); the Guid itself is
// compared in the entry.
class DefinitionTable {
 public:
  // Where an entry stands. The ordinal is its index in the section of its kind; for clashes it
  // counts on through the runs, and clashAt turns it back into run and index.
  struct Place {
    Kind kind;
    std::uint32_t ordinal;
  };

  // `count` must be no less than the number of Guids inserted later, because the table does not
  // grow. The capacity is a power of two, so that the mask can replace a division, and at least
  // one and a half times the count: 100 Guids need 150 and get 256 slots. The slots left empty are
  // what ends a search in insert and find.
  template <class GuidOf>
  DefinitionTable(std::size_t count, GuidOf guidOf) : m_guidOf(std::move(guidOf)) {
    std::size_t capacity = 16;
    while (capacity < count + count / 2) {
      capacity *= 2;
    }
    m_slots.assign(capacity, Slot{0, kEmpty});
    m_mask = capacity - 1;
  }

  // The place already holding `guid`, or none after recording `place` for it.
  std::optional<Place> insert(Guid const& guid, Place place) {
    // The low bits of the hash choose the first slot, and a taken slot sends the search to the
    // next one, going round at the end of the table.
    std::size_t const hash = GuidHash{}(guid);
    std::uint32_t const tag = tagOf(hash, place.kind);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      Slot& slot = m_slots[i];
      // The ordinal marks an empty slot, since a tag of 0 can belong to a real entry.
      if (slot.ordinal == kEmpty) {
        slot = {tag, place.ordinal};
        return std::nullopt;
      }
      // Compares the hash part alone, without the kind, so one Guid used by a model and by an
      // object is still found as a duplicate. The Guid in the entry decides, as two Guids may
      // share a tag.
      if ((slot.tag >> 4) == (tag >> 4)) {
        Place const existing{static_cast<Kind>(slot.tag & 0xFU), slot.ordinal};
        if (m_guidOf(existing) == guid) {
          return existing;
        }
      }
    }
  }

  // Starts fetching the slot of `guid` from memory, for a look-up soon after.
  void prefetch(Guid const& guid) const { __builtin_prefetch(&m_slots[GuidHash{}(guid)&m_mask]); }

  [[nodiscard]] std::optional<Place> find(Guid const& guid) const {
    std::size_t const hash = GuidHash{}(guid);
    // The kind passed here does not matter: the shift drops the four bits that hold it. The caller
    // compares the kind of the place found.
    std::uint32_t const tag = tagOf(hash, Kind::Model) >> 4;
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      Slot const& slot = m_slots[i];
      if (slot.ordinal == kEmpty) {
        return std::nullopt;
      }
      if ((slot.tag >> 4) == tag) {
        Place const existing{static_cast<Kind>(slot.tag & 0xFU), slot.ordinal};
        if (m_guidOf(existing) == guid) {
          return existing;
        }
      }
    }
  }

 private:
  // Holds an ordinal instead of the Guid or a pointer, so a comparison goes back to the entry
  // through m_guidOf. The lists must keep their order and contents while the table is in use.
  struct Slot {
    std::uint32_t tag;
    std::uint32_t ordinal;
  };
  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

  // The upper 28 bits come from the high half of the hash, which the slot's position does not use
  // in a table of up to 2^32 slots. Needs a 64-bit size_t for the shift by 32.
  static std::uint32_t tagOf(std::size_t hash, Kind kind) {
    return (static_cast<std::uint32_t>(hash >> 32) & ~0xFU) | static_cast<std::uint32_t>(kind);
  }

  std::function<Guid const&(Place)> m_guidOf;
  std::vector<Slot> m_slots;
  std::size_t m_mask = 0;
};

// Reads the file in one pass, keeping the entries, then checks every reference in the order of
// the sections (an entry refers only to entries of sections before its own).
class Reader {
 public:
  // `expectedBytes`: the size of the file when known, for reserving room for its issues.
  Reader(JsonPullParser& parser, std::string fileName, ProjectFileLoadOptions const& options,
         std::uint64_t expectedBytes)
      : m_parser(parser),
        m_fileName(std::move(fileName)),
        m_options(options),
        m_expectedBytes(expectedBytes) {}
  // The feed's reader must be done with the issues before they can go.
  ~Reader() {
    // The body of the destructor runs before the members go, so close() can wait for the feed's
    // reader while m_file still stands. It runs on a throw out of read() as well.
    if (m_options.issueFeed != nullptr) {
      m_options.issueFeed->close();
    }
  }
  Reader(Reader const&) = delete;
  Reader& operator=(Reader const&) = delete;

  // Runs both passes; call it once, as it moves the result out. A syntax fault leaves the parser
  // as an exception straight away, so it wins over a content fault already in hand: a file with an
  // unknown issue type that is also cut off in the middle is refused for the cut.
  ProjectFile read() {
    m_file.fileName = m_fileName;
    readTopLevel();
    m_parser.finish();
    // Runs even with a fault in hand, because a bad reference may come earlier in the order than
    // that fault.
    checkReferences();
    // The second pass may end without meeting the fault. A malformed active model, for example, is
    // not stored, so in a file without collision detection no later check comes across it.
    if (m_fault) {
      throw ProjectFileError(m_fileName, m_fault->path, m_fault->detail);
    }
    // Moving the file hands over the buffer of the issue list without moving the issues, so a
    // batch that the feed's reader still holds stays valid until the destructor has closed the
    // feed.
    return std::move(m_file);
  }

 private:
  // A content fault held back until no earlier one can turn up. Path and detail are finished
  // texts, since the entry and the scratch text they came from may be gone or overwritten by then.
  struct Fault {
    Key key;
    std::string path;
    std::string detail;
  };

  // Strictly before: of two faults with the same key, the first found stays. Callers also ask this
  // before reading a value, and skip it when nothing in it could replace the fault in hand.
  [[nodiscard]] bool wanted(Key const& key) const { return !m_fault || key < m_fault->key; }

  // Keeps the fault if it comes before the one in hand; path and detail are made only then.
  template <class Path, class Detail>
  void fault(Key const& key, Path&& path, Detail&& detail) {
    if (wanted(key)) {
      std::string place = path();
      // The path of the top-level object is empty, which in a ProjectFileError means the file as a
      // whole, so the place gets a name here.
      m_fault = Fault{key, place.empty() ? std::string("top level") : std::move(place), detail()};
    }
  }

  // A check of the second pass: a fault found earlier in the order ends it.
  void reached(Key const& key) const {
    // Equal keys count as reached, so the fault of the first pass wins. This also keeps the second
    // pass away from entries that the first left incomplete or skipped, because those lie at or
    // after the fault.
    if (m_fault && !(key < m_fault->key)) {
      throw ProjectFileError(m_fileName, m_fault->path, m_fault->detail);
    }
  }
  template <class Path, class Detail>
  [[noreturn]] void failNow(Key const& key, Path&& path, Detail&& detail) {
    // Keeps the earlier of this fault and the one in hand, so m_fault is set afterwards and the
    // throw names the right one.
    fault(key, path, detail);
    throw ProjectFileError(m_fileName, m_fault->path, m_fault->detail);
  }

  // Called before an entry is stored, for entries of sections, clash runs and clashes alike. With
  // the option at 3, the third entry of the file throws, and readProject reports it like a real
  // lack of memory.
  void keepEntry() {
    ++m_entries;
    if (m_options.runOutOfMemoryAtEntry && m_entries >= *m_options.runOutOfMemoryAtEntry) {
      throw std::bad_alloc();
    }
  }

  // Gives a copy of the key with one position filled. Positions count from 1, which leaves 0 for
  // the thing itself, so it sorts before its parts: with(Key{Issues}, 1, 5) is {10, 5, 0, ...},
  // the issue at index 4.
  static Key with(Key key, std::size_t at, std::uint32_t value) {
    key[at] = value;
    return key;
  }

  // Reads an object whose known fields are `fields`: `onField(index, key)` reads the value of
  // field `index` (its key is `base` with the field's number at `at`); unknown fields are
  // skipped, null counts as absent for optional fields, a key given twice is refused, and a
  // missing required field is a fault. False when the value is not an object.
  template <std::size_t N, class Path, class OnField>
  bool readObject(Key const& base, std::size_t at, Path&& path, std::array<Field, N> const& fields,
                  OnField&& onField) {
    Value const value = m_parser.peekValue();
    if (value != Value::Object) {
      fault(base, path, [&] {
        return (at == 0 ? "expected an object at the top level, found " : "expected an object, found ") +
               describe(value);
      });
      // The value must be consumed even when it is of the wrong kind, or the parser would stand at
      // the wrong place for what follows. The other readers below do the same.
      m_parser.skipValue();
      return false;
    }
    m_parser.beginObject();
    // `keys` marks the fields whose key was seen, `present` those that also had a value. An
    // optional field given as null is in the first alone, so giving it a second time is still
    // refused.
    std::uint32_t keys = 0;
    std::uint32_t present = 0;
    // Holds the names that are not in `fields`, so an object with known fields alone puts nothing
    // in it.
    std::unordered_set<std::string> unknownKeys;
    std::size_t next = 0;  // files mostly list the fields in this order: look there first
    while (m_parser.nextKey(m_key)) {
      std::size_t index = N;
      for (std::size_t tried = 0; tried < N; ++tried) {
        // Searches in a ring from the expected field. After field 3 of 12 the first try is 4;
        // after the last field, `next` is 12 and the remainder brings it back to 0.
        std::size_t const candidate = (next + tried) % N;
        if (fields[candidate].name == m_key) {
          index = candidate;
          break;
        }
      }
      next = index + 1;
      if (index == N) {
        next = 0;
        // The set copies the name before skipValue goes on, so a later repeat is recognised.
        if (!unknownKeys.insert(m_key).second) {
          m_parser.failDuplicateKey(m_key);
        }
        m_parser.skipValue();
        continue;
      }
      std::uint32_t const bit = std::uint32_t{1} << index;
      if ((keys & bit) != 0) {
        m_parser.failDuplicateKey(m_key);
      }
      keys |= bit;
      // For a required field null is not skipped: its reader gets it and reports, for example,
      // "expected a text, found null".
      if (!fields[index].required && m_parser.peekValue() == Value::Null) {
        m_parser.readLiteral();
        continue;
      }
      // Set before the value is checked, so a value of the wrong kind is reported as that and not
      // as a missing field.
      present |= bit;
      Key const key = with(base, at, static_cast<std::uint32_t>(index + 1));
      // Nothing in this value can be reported before the fault in hand. Skipping it still checks
      // its grammar.
      if (!wanted(key)) {
        m_parser.skipValue();
        continue;
      }
      onField(index, key);
    }
    // Fields may come in any order, so a missing one is known only at the end of the object. Its
    // key is the one a bad value of the field would have, which puts both in the same place of the
    // order.
    for (std::size_t index = 0; index < N; ++index) {
      if (fields[index].required && (present & (std::uint32_t{1} << index)) == 0) {
        fault(
            with(base, at, static_cast<std::uint32_t>(index + 1)),
            [&] { return path() + "/" + std::string(fields[index].name); },
            [] { return std::string("this field is required but missing"); });
      }
    }
    return true;
  }

  // A list of values: `onItem(index)` reads each. False when the value is not a list.
  template <class Path, class OnItem>
  bool readList(Key const& key, Path&& path, OnItem&& onItem) {
    Value const value = m_parser.peekValue();
    if (value != Value::Array) {
      fault(key, path, [&] { return "expected a list, found " + describe(value); });
      m_parser.skipValue();
      return false;
    }
    m_parser.beginArray();
    std::uint32_t index = 0;
    while (m_parser.nextItem()) {
      // Counts skipped items too, so the index in a path is the position in the file.
      onItem(index++);
    }
    return true;
  }

  // False means that a fault was offered and the value skipped; `out` then keeps what it had. An
  // empty text is accepted.
  template <class Path>
  bool text(Key const& key, Path&& path, std::string& out) {
    Value const value = m_parser.peekValue();
    if (value != Value::String) {
      fault(key, path, [&] { return "expected a text, found " + describe(value); });
      m_parser.skipValue();
      return false;
    }
    m_parser.readString(out);
    return true;
  }

  // A text that is given must have the form, even an empty one; to have none, the field is left
  // out or null.
  template <class Path>
  void ifcGuid(Key const& key, Path&& path, std::string& out) {
    if (text(key, path, out) && !isIfcGuid(out)) {
      fault(key, path, [&] {
        return quotedText(out) +
               " is not an IFC Guid: expected 22 characters of 0-9, A-Z, a-z, _ and $, the first 0 to 3";
      });
    }
  }

  template <class Path>
  bool flag(Key const& key, Path&& path, bool& out) {
    Value const value = m_parser.peekValue();
    if (value != Value::True && value != Value::False) {
      fault(key, path, [&] { return "expected true or false, found " + describe(value); });
      m_parser.skipValue();
      return false;
    }
    m_parser.readLiteral();
    // readLiteral answers nothing, so the kind peeked before it says which of the two it was.
    out = value == Value::True;
    return true;
  }

  // Leaves `out` alone unless it returns true. The text goes through m_scratch, and the messages
  // quote it at once, before another read can overwrite it.
  template <class Path>
  bool guid(Key const& key, Path&& path, Guid& out) {
    if (!text(key, path, m_scratch)) {
      return false;
    }
    std::optional<Guid> const parsed = parseGuid(m_scratch);
    if (!parsed) {
      fault(key, path, [&] {
        return "malformed Guid " + quotedText(m_scratch) +
               ": expected the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
      });
      return false;
    }
    // In an issue the null Guid stands for "no action", so a written one would pass for a missing
    // field. To leave the action out, a file omits the field or gives null.
    if (parsed->isNull()) {
      fault(key, path, [] { return std::string("the null Guid names nothing"); });
      return false;
    }
    out = *parsed;
    return true;
  }

  // A list of object Guids; `items` counts the list's items.
  template <class Path>
  void guidList(Key const& key, std::size_t itemAt, Path&& path, std::vector<Guid>& out, std::size_t& items) {
    readList(key, path, [&](std::uint32_t index) {
      // Counted before anything can be refused or skipped, so a caller that needs a least number
      // of items sees what the file holds, not what was kept.
      ++items;
      Key const itemKey = with(key, itemAt, index + 1);
      if (!wanted(itemKey)) {
        m_parser.skipValue();
        return;
      }
      Guid id;
      if (guid(
              itemKey, [&] { return path() + "/" + std::to_string(index); }, id)) {
        out.push_back(id);
      }
    });
  }

  // Whole numbers as written; anything else is named as written in the message.
  template <class Path>
  bool int32(Key const& key, Path&& path, std::int32_t& out) {
    static constexpr char const* kExpected = "expected a whole number of 32 bits, found ";
    Value const value = m_parser.peekValue();
    if (value != Value::Number) {
      fault(key, path, [&] { return kExpected + describe(value); });
      m_parser.skipValue();
      return false;
    }
    JsonPullParser::Number const number = m_parser.readNumber();
    // 3.0 and 1e3 are refused here, although their values are whole.
    if (!number.whole) {
      fault(key, path, [&] { return kExpected + ProjectFileError::printable(number.text); });
      return false;
    }
    // The negative side reaches one further: -2147483648 is accepted, while 2147483648 is out of
    // range.
    std::uint64_t const limit = number.negative
                                    ? std::uint64_t{1} << 31
                                    : static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (!number.fits || number.magnitude > limit) {
      fault(key, path, [&] {
        return "the number " + ProjectFileError::printable(number.text) +
               " is out of range: expected a whole number of 32 bits";
      });
      return false;
    }
    // Negated in 64 bits, because the magnitude 2147483648 does not fit an int32 before it has its
    // sign.
    out = number.negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(number.magnitude))
                          : static_cast<std::int32_t>(number.magnitude);
    return true;
  }

  // Makes a path that is put together only when a fault needs it. The pointer is kept and the text
  // is not copied, so `name` must outlive the result; the callers pass literals.
  static auto rootPath(char const* name) {
    return [name] { return std::string("/") + name; };
  }

  void readTopLevel() {
    readObject(
        Key{TopLevel}, 0, [] { return std::string(); }, kTopFields,
        [&](std::size_t index, Key const& key) {
          // Index 0 is "format" and Section counts it as 1, so the cast needs the plus one. The
          // key passed in already carries the same number in its first position.
          switch (static_cast<Section>(index + 1)) {
            case Format: {
              std::string format;
              // A wrong format is noted, not thrown. Its key comes before those of the other
              // fields, so the rest of the file is then skipped with its grammar checked, and a
              // syntax fault further on would still be reported instead.
              if (text(key, rootPath("format"), format) && format != "qor-issue-log") {
                fault(key, rootPath("format"), [&] {
                  return "this is not an issue-log project file: expected \"qor-issue-log\", found " +
                         quotedText(format);
                });
              }
              break;
            }
            case Version:
              readVersion(key);
              break;
            case Name:
              text(key, rootPath("name"), m_file.name);
              break;
            case Models:
              readSection(key, "models", m_file.models,
                          [&](ProjectFile::Model& model, Key const& entry, auto path) {
                            // In the key of an entry, position 0 is the section, 1 the entry and 2
                            // the field. Lists inside an entry use position 3 for their items.
                            readObject(entry, 2, path, kModelFields, [&](std::size_t field, Key const& k) {
                              readNamed(field, k, path, model.guid, model.name);
                            });
                          });
              break;
            case SystemTypes:
              readSection(key, "systemTypes", m_file.systemTypes,
                          [&](ProjectFile::SystemType& type, Key const& entry, auto path) {
                            readObject(entry, 2, path, kSystemTypeFields,
                                       [&](std::size_t field, Key const& k) {
                                         if (field == 2) {
                                           text(k, sub(path, "icon"), type.icon);
                                         } else {
                                           readNamed(field, k, path, type.guid, type.name);
                                         }
                                       });
                          });
              break;
            case Systems:
              readSection(key, "systems", m_file.systems,
                          [&](ProjectFile::System& system, Key const& entry, auto path) {
                            readObject(entry, 2, path, kSystemFields, [&](std::size_t field, Key const& k) {
                              if (field == 2) {
                                guid(k, sub(path, "systemType"), system.systemType);
                              } else if (field == 3) {
                                guid(k, sub(path, "model"), system.model);
                              } else {
                                readNamed(field, k, path, system.guid, system.name);
                              }
                            });
                          });
              break;
            case Actions:
              readSection(key, "actions", m_file.actions,
                          [&](ProjectFile::Action& action, Key const& entry, auto path) {
                            readObject(entry, 2, path, kModelFields, [&](std::size_t field, Key const& k) {
                              readNamed(field, k, path, action.guid, action.name);
                            });
                          });
              break;
            case Messages:
              readSection(key, "messages", m_file.messages,
                          [&](ProjectFile::Message& message, Key const& entry, auto path) {
                            readObject(entry, 2, path, kMessageFields, [&](std::size_t field, Key const& k) {
                              if (field == 0) {
                                guid(k, sub(path, "guid"), message.guid);
                              } else {
                                text(k, sub(path, "text"), message.text);
                              }
                            });
                          });
              break;
            case Objects:
              readSection(key, "objects", m_file.objects,
                          [&](ProjectFile::Object& object, Key const& entry, auto path) {
                            readObject(entry, 2, path, kObjectFields, [&](std::size_t field, Key const& k) {
                              switch (field) {
                                case 2:
                                  text(k, sub(path, "kind"), object.kind);
                                  break;
                                case 3:
                                  guid(k, sub(path, "model"), object.model);
                                  break;
                                case 4: {
                                  Guid system;
                                  // Read into a local first, so the optional stays empty when the
                                  // Guid is refused.
                                  if (guid(k, sub(path, "system"), system)) {
                                    object.system = system;
                                  }
                                  break;
                                }
                                case 5:
                                  text(k, sub(path, "profession"), object.profession);
                                  break;
                                case 6:
                                  ifcGuid(k, sub(path, "ifcGuid"), object.ifcGuid);
                                  break;
                                default:
                                  readNamed(field, k, path, object.guid, object.name);
                              }
                            });
                          });
              break;
            case Issues:
              // Must come before the first issue is added: reserving moves the list, and from then
              // on the feed may have told its reader where the list is.
              reserveIssues();
              readSection(key, "issues", m_file.issues,
                          [&](ProjectFile::Issue& issue, Key const& entry, auto path) {
                            readIssue(issue, entry, path);
                          });
              break;
            case ActiveModel: {
              Guid model;
              if (guid(key, rootPath("activeModel"), model)) {
                m_file.activeModel = model;
              }
              break;
            }
            case CollisionDetection:
              readCollisionDetection(key);
              break;
            case TopLevel:
              break;
          }
        });
  }

  // Room for the issues a file of this size may hold, so that the list does not grow by copying
  // (which for a large file briefly needs its size again). An issue takes 400 bytes of file and
  // more; the room for more than there are is address space only, never touched.
  void reserveIssues() {
    // Below the real size of an issue on purpose, so the estimate is rather too high than too low:
    // a file of 1 MiB gets room for 1048576 / 256 = 4096 issues.
    constexpr std::uint64_t kLeastBytesPerIssue = 256;
    constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 26;
    std::uint64_t const issues = std::min(m_expectedBytes / kLeastBytesPerIssue, kMostReserved);
    // Files under about 256 KiB go without, since growing a short list costs little.
    if (issues > 1024) {
      try {
        // With this room, IssueFeed::add appends without waiting for its reader, who may be
        // holding a batch.
        m_file.issues.reserve(static_cast<std::size_t>(issues));
      } catch (std::bad_alloc const&) {
        // The list grows as it goes.
      }
    }
  }

  // Adds a field name to a path, again only when a fault asks for it. It keeps a reference to
  // `path`, so give it a named path that outlives the result, not a temporary.
  template <class Path>
  static auto sub(Path const& path, char const* name) {
    return [&path, name] { return path() + "/" + name; };
  }

  // guid (field 0) or name (field 1) of an entry.
  template <class Path>
  void readNamed(std::size_t field, Key const& key, Path const& path, Guid& id, std::string& name) {
    if (field == 0) {
      guid(key, sub(path, "guid"), id);
    } else {
      text(key, sub(path, "name"), name);
    }
  }

  // Accepts the whole number 1 and nothing else: 1.0 counts as not whole, and "1" in quotes is a
  // text.
  void readVersion(Key const& key) {
    Value const value = m_parser.peekValue();
    if (value != Value::Number) {
      fault(key, rootPath("version"),
            [&] { return "only version 1 is understood, found " + describe(value); });
      m_parser.skipValue();
      return;
    }
    JsonPullParser::Number const number = m_parser.readNumber();
    if (!number.whole || number.negative || !number.fits || number.magnitude != 1) {
      fault(key, rootPath("version"), [&] {
        return "only version 1 is understood, found " + ProjectFileError::printable(number.text);
      });
    }
  }

  // A list of entries at the top level: `readEntry(entry, key, path)` reads each one kept.
  template <class Entry, class ReadEntry>
  void readSection(Key const& key, char const* name, std::vector<Entry>& entries, ReadEntry&& readEntry) {
    readList(key, rootPath(name), [&](std::uint32_t index) {
      Key const entryKey = with(key, 1, index + 1);
      // Entries are left out only after a fault in hand, and that fault can only move forward in
      // the order. Those kept are thus an unbroken front part of the list, and their index in the
      // vector equals the one in the file, which the second pass and pathOf rely on.
      if (!wanted(entryKey)) {
        m_parser.skipValue();
        return;
      }
      keepEntry();
      auto const path = [name, index] { return std::string("/") + name + "/" + std::to_string(index); };
      if constexpr (std::is_same_v<Entry, ProjectFile::Issue>) {
        if (m_options.issueFeed != nullptr) {
          // The issue is read in place at the back of the list and published afterwards, because
          // the reader on the other thread must not see it half filled. It may get issues of a
          // file that is refused later, as the references are checked only after the whole file is
          // read.
          readEntry(m_options.issueFeed->add(entries), entryKey, path);
          m_options.issueFeed->published(entries);
          return;
        }
      }
      entries.emplace_back();
      readEntry(entries.back(), entryKey, path);
    });
  }

  // Fills an issue that already has its defaults: a field left out keeps them, such as time 0 or a
  // null action. categoryNumber is not set here and stays 0, for unknown.
  template <class Path>
  void readIssue(ProjectFile::Issue& issue, Key const& entry, Path const& path) {
    readObject(entry, 2, path, kIssueFields, [&](std::size_t field, Key const& k) {
      switch (field) {
        case 0:
          guid(k, sub(path, "guid"), issue.guid);
          break;
        case 1:
          if (text(k, sub(path, "type"), m_scratch)) {
            if (m_scratch == "error") {
              issue.type = Category::Type::Error;
            } else if (m_scratch == "warning") {
              issue.type = Category::Type::Warning;
            } else if (m_scratch == "message") {
              issue.type = Category::Type::Message;
            } else {
              fault(k, sub(path, "type"), [&] {
                return "unknown issue type " + quotedText(m_scratch) +
                       ": expected \"error\", \"warning\" or \"message\"";
              });
            }
          }
          break;
        case 2:
          guid(k, sub(path, "system"), issue.system);
          break;
        case 3:
          guid(k, sub(path, "action"), issue.action);
          break;
        case 4:
          guid(k, sub(path, "message"), issue.message);
          break;
        case 5: {
          // Issues have no least number of objects, so the count is not looked at; the list must
          // be there but may be empty.
          std::size_t items = 0;
          guidList(k, 3, sub(path, "objects"), issue.objects, items);
          break;
        }
        case 6:
          text(k, sub(path, "text"), issue.text);
          break;
        case 7:
          flag(k, sub(path, "read"), issue.read);
          break;
        case 8:
          int32(k, sub(path, "notification"), issue.notificationKind);
          break;
        case 9: {
          // Needs a name, since the item paths below refer to it while the list is read.
          auto const solversPath = sub(path, "solvers");
          readList(k, solversPath, [&](std::uint32_t index) {
            Key const itemKey = with(k, 3, index + 1);
            if (!wanted(itemKey)) {
              m_parser.skipValue();
              return;
            }
            // Added before its text is read, so a refused item leaves an empty name behind; the
            // file is refused then anyway.
            issue.solvers.emplace_back();
            text(
                itemKey, [&] { return solversPath() + "/" + std::to_string(index); }, issue.solvers.back());
          });
          break;
        }
        case 10:
          flag(k, sub(path, "solversWithoutActiveModel"), issue.solversWithoutActiveModel);
          break;
        case 11:
          if (text(k, sub(path, "time"), m_scratch)) {
            std::optional<double> const seconds = parseUtcTime(m_scratch);
            if (!seconds) {
              fault(k, sub(path, "time"), [&] {
                return "expected a UTC time such as \"2024-05-14T09:30:00Z\", found " + quotedText(m_scratch);
              });
            } else {
              issue.time = *seconds;
            }
          }
          break;
        default:
          break;
      }
    });
  }

  // Reads the deepest part of the file and is the reason for the eight positions in a Key:
  // section, field, run, field of the run, clash, field of the clash, object, step. The second
  // object of the first clash in the third run has {12, 3, 3, 3, 1, 3, 2, 0}.
  void readCollisionDetection(Key const& key) {
    auto const path = rootPath("collisionDetection");
    ProjectFile::CollisionDetection& collision = m_file.collisionDetection.emplace();
    // There is one collision detection and no list of them, so the field stands at position 1,
    // where other sections have the entry number.
    readObject(key, 1, path, kCollisionFields, [&](std::size_t field, Key const& k) {
      if (field == 0) {
        guid(k, sub(path, "action"), collision.action);
      } else if (field == 1) {
        text(k, sub(path, "name"), collision.name);
      } else {
        auto const runsPath = sub(path, "runs");
        readList(k, runsPath, [&](std::uint32_t runIndex) {
          Key const runKey = with(k, 2, runIndex + 1);
          if (!wanted(runKey)) {
            m_parser.skipValue();
            return;
          }
          keepEntry();
          // The reference stays valid while the run is read: only run.clashes grows meanwhile, and
          // the next run is added after this one is done.
          ProjectFile::ClashRun& run = collision.runs.emplace_back();
          auto const runPath = [&runsPath, runIndex] { return runsPath() + "/" + std::to_string(runIndex); };
          readObject(runKey, 3, runPath, kRunFields, [&](std::size_t runField, Key const& rk) {
            if (runField == 0) {
              guid(rk, sub(runPath, "guid"), run.guid);
            } else if (runField == 1) {
              text(rk, sub(runPath, "name"), run.name);
            } else {
              auto const clashesPath = sub(runPath, "clashes");
              readList(rk, clashesPath, [&](std::uint32_t clashIndex) {
                Key const clashKey = with(rk, 4, clashIndex + 1);
                if (!wanted(clashKey)) {
                  m_parser.skipValue();
                  return;
                }
                keepEntry();
                ProjectFile::Clash& clash = run.clashes.emplace_back();
                auto const clashPath = [&clashesPath, clashIndex] {
                  return clashesPath() + "/" + std::to_string(clashIndex);
                };
                readObject(clashKey, 5, clashPath, kClashFields, [&](std::size_t clashField, Key const& ck) {
                  switch (clashField) {
                    case 0:
                      guid(ck, sub(clashPath, "guid"), clash.guid);
                      break;
                    case 1:
                      text(ck, sub(clashPath, "text"), clash.text);
                      break;
                    case 2: {
                      std::size_t items = 0;
                      // Asked before guidList consumes the value. Something other than a list
                      // already has its own fault, and its count of 0 must not add a second one.
                      bool const isList = m_parser.peekValue() == Value::Array;
                      guidList(ck, 6, sub(clashPath, "objects"), clash.objects, items);
                      if (isList && items < 2) {
                        // Sorts after the items of the list. With a single object that is
                        // malformed or not defined, that fault is reported rather than the short
                        // list.
                        fault(with(ck, 6, kLast), sub(clashPath, "objects"),
                              [] { return std::string("a clash needs at least two objects"); });
                      }
                      break;
                    }
                    default:
                      flag(ck, sub(clashPath, "read"), clash.read);
                  }
                });
              });
            }
          });
        });
      }
    });
  }

  // The second pass: every Guid defined once, every reference to an entry of the right kind.
  void checkReferences() {
    // The 1 is for the collision-detection action, which is counted whether or not the file has
    // one; the table needs an upper bound, not the exact number.
    std::size_t count = m_file.models.size() + m_file.systemTypes.size() + m_file.systems.size() +
                        m_file.actions.size() + m_file.messages.size() + m_file.objects.size() +
                        m_file.issues.size() + 1;
    std::vector<std::uint32_t> clashStarts;  // ordinal of each run's first clash
    if (m_file.collisionDetection) {
      for (auto const& run : m_file.collisionDetection->runs) {
        // Runs with 2, 0 and 3 clashes start at 0, 2 and 2, and m_clashCount ends at 5.
        clashStarts.push_back(static_cast<std::uint32_t>(m_clashCount));
        m_clashCount += run.clashes.size();
      }
      count += m_file.collisionDetection->runs.size() + m_clashCount;
    }
    // Must be in place before the first insert, because comparing a clash in the table goes
    // through guidAt and clashAt.
    m_clashStarts = std::move(clashStarts);
    DefinitionTable table(count,
                          [this](DefinitionTable::Place place) -> Guid const& { return guidAt(place); });

    // Records a Guid, or refuses it if an earlier entry of whatever kind has it. The later entry
    // in the section order gets the blame, and the message names both places.
    auto define = [&](Guid const& id, Key const& key, Kind kind, std::size_t ordinal) {
      reached(key);
      DefinitionTable::Place const place{kind, static_cast<std::uint32_t>(ordinal)};
      if (std::optional<DefinitionTable::Place> const existing = table.insert(id, place)) {
        failNow(
            key, [&] { return pathOf(place); },
            [&] { return "duplicate Guid " + id.toString() + ", already used at " + pathOf(*existing); });
      }
    };
    // Finds only what define has recorded so far, so the entries referred to must be defined
    // first. A Guid of the wrong kind gets a message of its own, which says what it really names.
    auto reference = [&](Guid const& id, Key const& key, Kind kind, auto const& path) {
      reached(key);
      std::optional<DefinitionTable::Place> const found = table.find(id);
      if (!found) {
        failNow(key, path, [&] {
          return kindName(kind) + " with the Guid " + id.toString() + " is not defined in this file";
        });
      }
      if (found->kind != kind) {
        failNow(key, path, [&] {
          return "the Guid " + id.toString() + " names " + kindName(found->kind) + " (" + pathOf(*found) +
                 "), not " + kindName(kind);
        });
      }
    };
    // Builds keys that line up with those of the first pass, with `field` counted from 1. Faults
    // of the first pass have step 0, so a malformed value comes before step 1, the look-up, and
    // that before step 2, a repeat in a list.
    auto entryKey = [](Section section, std::size_t index, std::uint32_t field, std::uint32_t item,
                       std::uint32_t step) {
      return Key{section, static_cast<std::uint32_t>(index + 1), field, item, step};
    };
    auto path = [](char const* section, std::size_t index, char const* field) {
      // Copies what it captures, unlike sub(), because the arguments of the outer call are gone
      // when the path is put together.
      return [=] { return std::string("/") + section + "/" + std::to_string(index) + "/" + field; };
    };
    // Lists of object Guids: each defined, none twice (item by item, as a reader meets them).
    std::unordered_set<Guid, GuidHash> seen;
    // For each item the look-up comes before the test for a repeat, in the order of their steps.
    // `pathOf` is the parameter here and hides the member of that name.
    auto objectList = [&](std::vector<Guid> const& objects, auto keyOf, auto pathOf) {
      constexpr std::size_t kShortList = 16;
      // The set is shared by the lists, so objects of the one before would count as repeats if
      // they stayed.
      seen.clear();
      for (std::size_t i = 0; i < objects.size(); ++i) {
        reference(objects[i], keyOf(i, 1), Kind::Object, [&] { return pathOf(i); });
        // A short list is searched from its start up to the item itself, at most 0 + 1 + ... + 15
        // = 120 comparisons, without hashing or allocating. The search ends at item i exactly when
        // no earlier item is equal.
        bool const twice = objects.size() <= kShortList
                               ? std::find(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(i),
                                           objects[i]) != objects.begin() + static_cast<std::ptrdiff_t>(i)
                               : !seen.insert(objects[i]).second;
        if (twice) {
          failNow(
              keyOf(i, 2), [&] { return pathOf(i); },
              [&] { return "the object " + objects[i].toString() + " is listed twice"; });
        }
      }
    };

    // The loops from here on must keep the order of Section. It defines entries before others
    // refer to them, and it makes reached() stop at the right moment; a loop out of turn would
    // report a later fault first.
    for (std::size_t i = 0; i < m_file.models.size(); ++i) {
      define(m_file.models[i].guid, entryKey(Models, i, 1, 0, 1), Kind::Model, i);
    }
    for (std::size_t i = 0; i < m_file.systemTypes.size(); ++i) {
      define(m_file.systemTypes[i].guid, entryKey(SystemTypes, i, 1, 0, 1), Kind::SystemType, i);
    }
    for (std::size_t i = 0; i < m_file.systems.size(); ++i) {
      auto const& system = m_file.systems[i];
      define(system.guid, entryKey(Systems, i, 1, 0, 1), Kind::System, i);
      // Field 3 is systemType and field 4 model, their indexes in kSystemFields plus one.
      reference(system.systemType, entryKey(Systems, i, 3, 0, 1), Kind::SystemType,
                path("systems", i, "systemType"));
      reference(system.model, entryKey(Systems, i, 4, 0, 1), Kind::Model, path("systems", i, "model"));
    }
    for (std::size_t i = 0; i < m_file.actions.size(); ++i) {
      define(m_file.actions[i].guid, entryKey(Actions, i, 1, 0, 1), Kind::Action, i);
    }
    for (std::size_t i = 0; i < m_file.messages.size(); ++i) {
      define(m_file.messages[i].guid, entryKey(Messages, i, 1, 0, 1), Kind::Message, i);
    }
    for (std::size_t i = 0; i < m_file.objects.size(); ++i) {
      auto const& object = m_file.objects[i];
      define(object.guid, entryKey(Objects, i, 1, 0, 1), Kind::Object, i);
      reference(object.model, entryKey(Objects, i, 4, 0, 1), Kind::Model, path("objects", i, "model"));
      // Not in a system is allowed; a system that is given must be defined.
      if (object.system) {
        reference(*object.system, entryKey(Objects, i, 5, 0, 1), Kind::System, path("objects", i, "system"));
      }
    }
    // Issues are most of a large file and their Guids land anywhere in the table: the slots of an
    // issue a few places ahead are fetched while this one is checked.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < m_file.issues.size(); ++i) {
      if (i + kAhead < m_file.issues.size()) {
        auto const& ahead = m_file.issues[i + kAhead];
        table.prefetch(ahead.guid);
        // Fetches for the first object alone. A prefetch is a hint to the processor and changes no
        // result.
        if (!ahead.objects.empty()) {
          table.prefetch(ahead.objects.front());
        }
      }
      auto const& issue = m_file.issues[i];
      define(issue.guid, entryKey(Issues, i, 1, 0, 1), Kind::Issue, i);
      reference(issue.system, entryKey(Issues, i, 3, 0, 1), Kind::System, path("issues", i, "system"));
      // Null here means that the file gave none, since guid() refuses a written null Guid.
      if (!issue.action.isNull()) {
        reference(issue.action, entryKey(Issues, i, 4, 0, 1), Kind::Action, path("issues", i, "action"));
      }
      reference(issue.message, entryKey(Issues, i, 5, 0, 1), Kind::Message, path("issues", i, "message"));
      objectList(
          issue.objects,
          [&](std::size_t item, std::uint32_t step) {
            return entryKey(Issues, i, 6, static_cast<std::uint32_t>(item + 1), step);
          },
          [&](std::size_t item) {
            return "/issues/" + std::to_string(i) + "/objects/" + std::to_string(item);
          });
    }
    if (m_file.activeModel) {
      // The 1 in the second position plays the part of the step, since this section has no
      // entries: it puts the look-up after a fault in reading the value.
      reference(*m_file.activeModel, Key{ActiveModel, 1}, Kind::Model, rootPath("activeModel"));
    }
    if (m_file.collisionDetection) {
      auto const& collision = *m_file.collisionDetection;
      // The action of the collision detection is defined here, not looked up among the actions, so
      // a Guid already used in that list is refused as a duplicate.
      define(collision.action, Key{CollisionDetection, 1, 0, 0, 0, 0, 0, 1}, Kind::CollisionAction, 0);
      // Counts on from run to run, to match the starts computed above.
      std::size_t clashOrdinal = 0;
      for (std::size_t r = 0; r < collision.runs.size(); ++r) {
        auto const run = static_cast<std::uint32_t>(r + 1);
        define(collision.runs[r].guid, Key{CollisionDetection, 3, run, 1, 0, 0, 0, 1}, Kind::ClashRun, r);
        auto const& clashes = collision.runs[r].clashes;
        for (std::size_t c = 0; c < clashes.size(); ++c, ++clashOrdinal) {
          auto const clash = static_cast<std::uint32_t>(c + 1);
          define(clashes[c].guid, Key{CollisionDetection, 3, run, 3, clash, 1, 0, 1}, Kind::Clash,
                 clashOrdinal);
          objectList(
              clashes[c].objects,
              [&](std::size_t item, std::uint32_t step) {
                return Key{
                    CollisionDetection, 3, run, 3, clash, 3, static_cast<std::uint32_t>(item + 1), step};
              },
              [&](std::size_t item) {
                return "/collisionDetection/runs/" + std::to_string(r) + "/clashes/" + std::to_string(c) +
                       "/objects/" + std::to_string(item);
              });
        }
      }
    }
  }

  // The run of a clash by its ordinal over all runs, and its index in that run.
  [[nodiscard]] std::pair<std::size_t, std::size_t> clashAt(std::uint32_t ordinal) const {
    // Finds the last run that starts at or before the ordinal. With starts 0, 2 and 2, ordinal 2
    // gives run 2 and index 0, so the empty run 1 is passed over. The ordinal must belong to a
    // clash; the first start is 0, so there is a run to step back to.
    auto const next = std::upper_bound(m_clashStarts.begin(), m_clashStarts.end(), ordinal);
    auto const run = static_cast<std::size_t>(next - m_clashStarts.begin()) - 1;
    return {run, ordinal - m_clashStarts[run]};
  }

  // Lets the table compare Guids without storing them. The reference points into m_file and holds
  // as long as its lists stay as they are. Places of the collision-detection kinds are made only
  // when the file has that section, so the optional is read without a test.
  [[nodiscard]] Guid const& guidAt(DefinitionTable::Place place) const {
    switch (place.kind) {
      case Kind::Model:
        return m_file.models[place.ordinal].guid;
      case Kind::SystemType:
        return m_file.systemTypes[place.ordinal].guid;
      case Kind::System:
        return m_file.systems[place.ordinal].guid;
      case Kind::Action:
        return m_file.actions[place.ordinal].guid;
      case Kind::Message:
        return m_file.messages[place.ordinal].guid;
      case Kind::Object:
        return m_file.objects[place.ordinal].guid;
      case Kind::Issue:
        return m_file.issues[place.ordinal].guid;
      case Kind::CollisionAction:
        return m_file.collisionDetection->action;
      case Kind::ClashRun:
        return m_file.collisionDetection->runs[place.ordinal].guid;
      case Kind::Clash: {
        auto const [run, index] = clashAt(place.ordinal);
        return m_file.collisionDetection->runs[run].clashes[index].guid;
      }
    }
    return m_file.collisionDetection->action;
  }

  // The JSON path of an entry's Guid, for the message about a duplicate. The ordinal serves as the
  // index in the file, except for a clash, which needs its run worked out first.
  [[nodiscard]] std::string pathOf(DefinitionTable::Place place) const {
    auto const entry = [&](char const* section) {
      return std::string("/") + section + "/" + std::to_string(place.ordinal) + "/guid";
    };
    switch (place.kind) {
      case Kind::Model:
        return entry("models");
      case Kind::SystemType:
        return entry("systemTypes");
      case Kind::System:
        return entry("systems");
      case Kind::Action:
        return entry("actions");
      case Kind::Message:
        return entry("messages");
      case Kind::Object:
        return entry("objects");
      case Kind::Issue:
        return entry("issues");
      case Kind::CollisionAction:
        return "/collisionDetection/action";
      case Kind::ClashRun:
        return "/collisionDetection/runs/" + std::to_string(place.ordinal) + "/guid";
      case Kind::Clash: {
        auto const [run, index] = clashAt(place.ordinal);
        return "/collisionDetection/runs/" + std::to_string(run) + "/clashes/" + std::to_string(index) +
               "/guid";
      }
    }
    return {};
  }

  JsonPullParser& m_parser;
  std::string m_fileName;
  // Kept by reference, like the parser: both must outlive the Reader, whose destructor still uses
  // the issue feed.
  ProjectFileLoadOptions const& m_options;
  ProjectFile m_file;
  // The earliest content fault so far in the order of the keys; empty while the file is good.
  std::optional<Fault> m_fault;
  // The key read last. Objects inside a value overwrite it, so readObject is done with it before
  // it reads the value.
  std::string m_key;
  // Shared by the texts that are not kept as such (Guids, issue types, times), to save an
  // allocation for each.
  std::string m_scratch;
  std::uint64_t m_expectedBytes;
  std::size_t m_entries = 0;
  std::size_t m_clashCount = 0;
  // Ascending, with equal neighbours where a run has no clashes; empty during the first pass.
  std::vector<std::uint32_t> m_clashStarts;
};

// A file read with read(2) in chunks; a failing read is a refusal with the system's reason.
class FileSource : public JsonPullParser::Source {
 public:
  // Takes over the descriptor and closes it at the end. Copying is forbidden because the second
  // copy would close the same number again.
  FileSource(int descriptor, std::string fileName)
      : m_descriptor(descriptor), m_fileName(std::move(fileName)) {}
  ~FileSource() override { ::close(m_descriptor); }
  FileSource(FileSource const&) = delete;
  FileSource& operator=(FileSource const&) = delete;

  std::size_t read(char* into, std::size_t capacity) override {
    for (;;) {
      ssize_t const count = ::read(m_descriptor, into, capacity);
      if (count >= 0) {
        // May be less than asked for; 0 means the end of the file, as Source requires.
        return static_cast<std::size_t>(count);
      }
      // A signal that interrupts the call is no failure, so the read is tried again.
      if (errno != EINTR) {
        // Saved first, because building the strings may change errno.
        int const code = errno;
        throw ProjectFileError(m_fileName, "", std::string("cannot read the file: ") + std::strerror(code));
      }
    }
  }

 private:
  int m_descriptor;
  std::string m_fileName;
};

// The one place where the exceptions of a read become a ProjectFileError. The handlers go from
// special to general: ProjectFileError is itself a std::exception, so without the first one it
// would be wrapped again and lose its place.
ProjectFile readProject(JsonPullParser& parser, std::string const& fileName,
                        ProjectFileLoadOptions const& options, std::uint64_t expectedBytes) {
  try {
    // The Reader is a temporary, so on return and on a throw alike it is destroyed, and the feed
    // closed, before the caller goes on.
    return Reader(parser, fileName, options, expectedBytes).read();
  } catch (ProjectFileError const&) {
    throw;
  } catch (std::bad_alloc const&) {
    // Everything read so far is released by now, so the message itself finds memory.
    throw ProjectFileError(fileName, "", "there is not enough memory to load this project");
  } catch (std::exception const& exception) {
    // Nothing else is expected here; should anything slip through, the caller still gets the one
    // documented error.
    throw ProjectFileError(fileName, "",
                           std::string("cannot be read: ") +
                               ProjectFileError::printable(exception.what(), kMaxDetailCodePoints));
  }
}

}  // namespace

// The text is read in place and must stay alive during the call. Nothing is opened or read in
// chunks, so options.chunkBytes has no effect here.
ProjectFile parseProjectFile(std::string_view text, std::string const& fileName,
                             ProjectFileLoadOptions const& options) {
  JsonPullParser parser(text, fileName);
  return readProject(parser, fileName, options, text.size());
}

ProjectFile loadProjectFile(std::filesystem::path const& path, ProjectFileLoadOptions const& options) {
  std::string const fileName = path.string();
  // Without blocking, so that a pipe put where the file was is refused below instead of waited
  // for; the checks are made on what was opened.
  int const descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    // Saved before the message is built, which may change errno.
    int const code = errno;
    throw ProjectFileError(fileName, "", std::string("cannot open the file: ") + std::strerror(code));
  }
  try {
    // Owns the descriptor from here on, so the throws below close it. Made before the parser, it
    // is also destroyed after it.
    FileSource source(descriptor, fileName);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
      int const code = errno;
      throw ProjectFileError(fileName, "", std::string("cannot read the file: ") + std::strerror(code));
    }
    // Opening a folder for reading succeeds, so it is caught here with a message of its own.
    if (S_ISDIR(info.st_mode)) {
      throw ProjectFileError(fileName, "", "this is a folder, not a project file");
    }
    // A device or a pipe could be read forever.
    if (!S_ISREG(info.st_mode)) {
      throw ProjectFileError(fileName, "", "this is not a regular file");
    }
    (void)::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    (void)::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    JsonPullParser parser(source, fileName, options.chunkBytes);
    // The size only serves to reserve room for the issues; reading goes on to the real end of the
    // file.
    return readProject(parser, fileName, options, static_cast<std::uint64_t>(info.st_size));
  } catch (std::bad_alloc const&) {
    // For memory that runs out outside readProject, such as for the parser's own buffer.
    throw ProjectFileError(fileName, "", "there is not enough memory to load this project");
  }
}

}  // namespace qor::issuelog

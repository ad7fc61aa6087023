/*
 * Writes a made-up building project as JSON to a stream, drawing its variable content from one
 * seeded random sequence. The work runs in two phases: systems, objects and guids are first built
 * in memory, then the JSON sections are written in an order where the guids they refer to are
 * already known. Issues and clashes are not stored; each is drawn and written at once through a
 * buffer that is emptied in large pieces. The rule table ties the phases together: it decides
 * which objects an issue names, its text, its type and its solvers. Since everything shares one
 * generator, the order of the draws is part of the result.
 */
#include "Generator/ProjectGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::issuelog {

namespace {

// splitmix64: small, fast, and the same sequence everywhere (the standard distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}

  // Steps the state by a fixed amount and returns a scrambled copy of it. The state itself is
  // never scrambled, and unsigned arithmetic wraps, so a seed of 0 works like any other.
  std::uint64_t next() {
    std::uint64_t value = (m_state += 0x9e3779b97f4a7c15ULL);
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
  }
  // 0 <= result < count (count > 0).
  std::size_t below(std::size_t count) { return static_cast<std::size_t>(next() % count); }
  // lowest <= result <= highest.
  int between(int lowest, int highest) {
    // The + 1 makes `highest` reachable: between(5, 120) asks for below(116), which is 0 to 115,
    // and so gives 5 to 120. `highest` must not be less than `lowest`, as a count of 0 would
    // divide by zero in below().
    return lowest + static_cast<int>(below(static_cast<std::size_t>(highest - lowest + 1)));
  }
  // True with the probability `p`, 0 to 1.
  bool chance(double p) { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
  // Returns a reference into `items`, so the container must outlive the use of the result. It must
  // not be empty, because below() needs a count above 0.
  template <class Container>
  auto const& choice(Container const& items) {
    return items[below(items.size())];
  }

 private:
  // Each draw moves this on. Adding, removing or reordering a draw anywhere changes all the values
  // drawn after it, so the same seed then gives a different project.
  std::uint64_t m_state;
};

// Pads with zeros to at least `width` characters and never cuts: number(7, 3) is "007",
// number(165, 2) is "165". The length comes from snprintf, which reports what it wanted to write,
// so `width` has to stay below the buffer's 32 characters.
std::string number(int value, int width = 0) {
  std::array<char, 32> buffer{};
  int const length = std::snprintf(buffer.data(), buffer.size(), "%0*d", width, value);
  return {buffer.data(), static_cast<std::size_t>(length)};
}

// A decimal between lowest and highest, given in units of the last digit (`digits` after the
// point): decimal(r, 16, 28, 1) is 1.6 to 2.8. Written without the locale's decimal point.
std::string decimal(Random& random, int lowest, int highest, int digits) {
  // The draw is an integer and the point is set afterwards. With digits = 2 a draw of 8 gives
  // scale 100, then 8 / 100 = 0 and 8 % 100 = 8 padded to "08", so "0.08". Without the padding it
  // would read "0.8". This holds for values from 0 up.
  int const value = random.between(lowest, highest);
  int scale = 1;
  for (int i = 0; i < digits; ++i) {
    scale *= 10;
  }
  return number(value / scale) + "." + number(value % scale, digits);
}

// Takes two draws and overwrites the bits that mark a random (version 4) guid. The remaining bits
// stay as drawn; nothing checks for duplicates.
std::string guidText(Random& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Clears and sets bits 12 to 15, which come out as the first digit of the third group, so that
  // digit is always 4.
  std::uint64_t const high = (random.next() & ~0xf000ULL) | 0x4000ULL;             // version 4
  // The two top bits become 10, so the first digit of the fourth group is 8, 9, a or b.
  std::uint64_t const low = (random.next() & ~(0xc0ULL << 56)) | (0x80ULL << 56);  // variant 10
  std::string text;
  text.reserve(36);
  for (int shift = 60; shift >= 0; shift -= 4) {
    text.push_back(kDigits[(high >> shift) & 0xfU]);
    // Shifts 60 to 32 have written eight digits and shifts 28 to 16 four more, which puts the
    // dashes of the 8-4-4-4-12 form after them. The dash between the two halves follows the loop.
    if (shift == 32 || shift == 16) {
      text.push_back('-');
    }
  }
  text.push_back('-');
  for (int shift = 60; shift >= 0; shift -= 4) {
    text.push_back(kDigits[(low >> shift) & 0xfU]);
    if (shift == 48) {
      text.push_back('-');
    }
  }
  return text;
}

// "2024-05-13T07:00:00Z" for seconds since 1970 (civil-from-days).
std::string utcText(std::int64_t seconds) {
  // Division rounds toward zero, so `seconds` must not be negative. For 1715583600 this gives day
  // 19856 and 25200 seconds into it, which is 07:00:00.
  std::int64_t const days = seconds / 86400;
  std::int64_t const ofDay = seconds % 86400;
  // Moves day 0 to 1 March of year 0. With years that start in March the leap day is the last day
  // of the year and needs no special case in the month arithmetic. Day 19856 becomes 739324.
  std::int64_t const z = days + 719468;
  // The calendar repeats after 400 years, or 146097 days. 739324 lies in era 5, at day 8839 of it.
  std::int64_t const era = z / 146097;
  std::int64_t const dayOfEra = z - era * 146097;
  // Takes out the leap days before dividing by 365: (8839 - 6 + 0 - 0) / 365 = 24, and the next
  // line leaves day 73 of that year.
  std::int64_t const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March = 0. Day 73 gives (365 + 2) / 153 = 2, which is May, and the next line
  // gives day 73 - 61 + 1 = 13.
  std::int64_t const monthIndex = (5 * dayOfYear + 2) / 153;
  std::int64_t const day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  std::int64_t const month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February belong to the March-based year that began before them, so they need one
  // year more. In the example the month is 5, so the year is 24 + 2000 = 2024.
  std::int64_t const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return number(static_cast<int>(year), 4) + "-" + number(static_cast<int>(month), 2) + "-" +
         number(static_cast<int>(day), 2) + "T" + number(static_cast<int>(ofDay / 3600), 2) + ":" +
         number(static_cast<int>(ofDay / 60 % 60), 2) + ":" + number(static_cast<int>(ofDay % 60), 2) + "Z";
}

// JSON text in quotes; the generated texts hold no quotes or control characters, but a name
// template may change.
void appendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char const c : text) {
    // A quote or backslash would end or distort the JSON string, so it gets a backslash in front.
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The escape takes six characters and the terminating zero, which fits in eight. The cast in
      // the condition matters where char is signed: bytes of UTF-8 text such as "×" or "°" would
      // be negative there and be escaped by mistake. As it is, they pass through unchanged.
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
      out.append(escape.data());
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

// The values are used as indexes into typeGuids and kProfessions in writeGeneratedProject(), so
// the order here must match the order of those lists.
enum class SystemKind { Heating, Ventilation, Sanitary };

// One system of a wing. `code` becomes part of the object names and also selects the special
// equipment a system gets; `model` is an index into modelGuids.
struct SystemTemplate {
  char const* code;
  char const* name;
  SystemKind kind;
  int model;  // 0: HVAC, 1: plumbing
};

// The order counts. The clash runs reach into a wing by position: 0 is the plant room supply, 4 to
// 7 are ventilation and 8 to 11 sanitary. Adding or moving an entry means adapting those offsets.
constexpr std::array<SystemTemplate, 12> kSystems{{
    {"HS01", "HS-01 Heating supply, plant room", SystemKind::Heating, 0},
    {"RCN", "RC-N Radiator circuit north", SystemKind::Heating, 0},
    {"RCS", "RC-S Radiator circuit south", SystemKind::Heating, 0},
    {"UFH2", "UFH-2 Underfloor heating, level 2", SystemKind::Heating, 0},
    {"AHU1S", "AHU-1 Supply air, wards", SystemKind::Ventilation, 0},
    {"AHU1E", "AHU-1 Exhaust air, wards", SystemKind::Ventilation, 0},
    {"AHU2S", "AHU-2 Supply air, operating theatres", SystemKind::Ventilation, 0},
    {"KEX", "KEX Kitchen extract", SystemKind::Ventilation, 0},
    {"DCW", "DCW Domestic cold water", SystemKind::Sanitary, 1},
    {"DHW", "DHW Domestic hot water", SystemKind::Sanitary, 1},
    {"DHWC", "DHWC Hot water circulation", SystemKind::Sanitary, 1},
    {"WW", "WW Waste water", SystemKind::Sanitary, 1},
}};

constexpr std::array<char const*, 8> kActions{
    "Pipe sizing",       "Duct sizing",      "Pressure loss calculation", "Hydraulic balancing",
    "Consistency check", "Insulation check", "Fire protection check",     "Hygiene check"};
// Names the positions in kActions, so both lists must be changed together. A rule's action is
// turned into a guid through this index.
enum ActionIndex { PipeSizing, DuctSizing, PressureLoss, Balancing, Consistency, Insulation, Fire, Hygiene };

constexpr std::array<char const*, 4> kLevels{"basement", "level 1", "level 2", "level 3"};
constexpr std::array<char const*, 8> kPipeSizes{"DN15", "DN20", "DN25", "DN32",
                                                "DN40", "DN50", "DN65", "DN80"};
constexpr std::array<char const*, 4> kWastePipeSizes{"DN50", "DN70", "DN100", "DN125"};
constexpr std::array<char const*, 7> kDuctSizes{"200×200", "300×200", "400×300", "500×300",
                                                "600×400", "800×400", "1000×500"};
constexpr std::array<char const*, 5> kRoundDucts{"Ø125", "Ø160", "Ø200", "Ø250", "Ø315"};

struct Object {
  std::string guid;
  std::string name;
  std::string kind;
};

// A system as it is written, together with the pools from which issues and clashes pick their
// objects.
struct System {
  std::string guid;
  std::string name;
  std::string code;
  SystemKind kind;
  int model;
  std::vector<std::vector<std::size_t>> objectsOfKind;  // indexes into the object list, by kind
};

// The position of a kind is its index in System::objectsOfKind. The names are also written as the
// "kind" of an object, and get an "s" appended in the text of a batch issue.
constexpr std::array<char const*, 10> kKinds{"pipe",   "duct",     "valve",    "pump", "fan",
                                             "damper", "radiator", "terminal", "tank", "fitting"};
// An unknown kind gives kKinds.size(), one past the last pool, and callers index with the result
// unchecked. Each kind used in a rule or for an object must therefore be listed in kKinds.
std::size_t kindIndex(std::string_view kind) {
  return static_cast<std::size_t>(std::find(kKinds.begin(), kKinds.end(), kind) - kKinds.begin());
}

using Names = std::vector<std::string> const&;
using Template = std::function<std::string(Random&, Names)>;

// One message a check can report, with what is needed to make an issue of it. `systems` and
// `kinds` decide where it can occur, and `textOf` draws the figures and builds the text around the
// object names.
struct Rule {
  char const* text;
  char const* type;
  ActionIndex action;
  // One entry for each object the issue names; `textOf` gets the names in this order. A kind
  // listed twice, such as {"pipe", "pipe"}, asks for two different objects.
  std::vector<char const*> kinds;
  // Suggested remedies, written with the issue. If this is empty, the issue has no "solvers"
  // field.
  std::vector<char const*> solvers;
  std::vector<SystemKind> systems;
  Template textOf;
};

// The position of a rule is also the index of its message guid, and writeGeneratedProject() refers
// to two rules by number, so new rules are best added at the end. The ranges drawn in the texts
// are chosen to agree with the limit each text states.
std::vector<Rule> rules() {
  using K = SystemKind;
  std::vector<K> const wet{K::Heating, K::Sanitary};
  return {
      {"Flow velocity exceeds the permitted maximum",
       "error",
       PipeSizing,
       {"pipe"},
       {"Increase the diameter", "Reduce the design flow"},
       wet,
       [](Random& r, Names o) {
         // Draws 16 to 28, shown as 1.6 to 2.8, so the velocity is above the stated limit of 1.5
         // in each case.
         return "Velocity " + decimal(r, 16, 28, 1) + " m/s in " + o[0] + ", limit 1.5 m/s";
       }},
      {"Flow velocity is close to the permitted maximum",
       "warning",
       PipeSizing,
       {"pipe"},
       {},
       wet,
       [](Random& r, Names o) {
         return "Velocity " + decimal(r, 135, 149, 2) + " m/s in " + o[0] + " (limit 1.50 m/s)";
       }},
      {"Oversized pipe: velocity below 0.3 m/s",
       "warning",
       PipeSizing,
       {"pipe"},
       {"Reduce the diameter"},
       wet,
       [](Random& r, Names o) { return o[0] + " carries only " + decimal(r, 8, 29, 2) + " m/s"; }},
      {"Pipe diameter smaller than the pipe upstream",
       "error",
       Consistency,
       {"pipe", "pipe"},
       {"Use the upstream diameter"},
       wet,
       [](Random&, Names o) { return o[0] + " follows the wider " + o[1]; }},
      {"Pipe is not connected at one end",
       "error",
       Consistency,
       {"pipe"},
       {"Connect to the nearest pipe"},
       wet,
       [](Random& r, Names o) { return "Open end of " + o[0] + " at " + r.choice(kLevels); }},
      {"Duct is not connected at one end",
       "error",
       Consistency,
       {"duct"},
       {"Connect to the nearest duct"},
       {K::Ventilation},
       [](Random& r, Names o) { return "Open end of " + o[0] + " at " + r.choice(kLevels); }},
      {"Air velocity exceeds the permitted maximum",
       "error",
       DuctSizing,
       {"duct"},
       {"Enlarge the duct", "Reduce the air flow"},
       {K::Ventilation},
       [](Random& r, Names o) { return decimal(r, 65, 95, 1) + " m/s in " + o[0] + ", limit 6.0 m/s"; }},
      {"Duct aspect ratio greater than 4:1",
       "warning",
       DuctSizing,
       {"duct"},
       {"Use a square section"},
       {K::Ventilation},
       [](Random& r, Names o) { return o[0] + " has the ratio " + decimal(r, 41, 60, 1) + ":1"; }},
      {"Noise at the air terminal may exceed 35 dB(A)",
       "warning",
       DuctSizing,
       {"terminal"},
       {},
       {K::Ventilation},
       [](Random& r, Names o) { return number(r.between(36, 44)) + " dB(A) expected at " + o[0]; }},
      {"Pressure loss exceeds the available pump head",
       "error",
       PressureLoss,
       {"pipe"},
       {"Recalculate the pump head"},
       {K::Heating},
       [](Random& r, Names o) {
         return "Critical path over " + o[0] + " needs " + number(r.between(62, 90)) +
                " kPa, pump gives 60 kPa";
       }},
      {"Pressure loss per metre above the recommended value",
       "warning",
       PressureLoss,
       {"pipe"},
       {},
       wet,
       [](Random& r, Names o) {
         return number(r.between(160, 260)) + " Pa/m in " + o[0] + " (recommended 150 Pa/m)";
       }},
      {"Fan pressure not sufficient for the index run",
       "error",
       PressureLoss,
       {"duct", "fan"},
       {},
       {K::Ventilation},
       [](Random& r, Names o) {
         // `o[0]` is the duct and `o[1]` the fan, following the order of the kinds above. The need
         // starts at 820 Pa and so exceeds the 800 Pa of the fan.
         return "Index run over " + o[0] + " needs " + number(r.between(820, 990)) + " Pa; " + o[1] +
                " gives 800 Pa";
       }},
      {"Valve authority below 0.3",
       "warning",
       Balancing,
       {"valve"},
       {"Choose a smaller valve"},
       {K::Heating},
       [](Random& r, Names o) { return "Authority " + decimal(r, 12, 29, 2) + " at " + o[0]; }},
      {"No valve setting reaches the design flow",
       "error",
       Balancing,
       {"valve"},
       {"Choose a larger valve"},
       {K::Heating},
       [](Random& r, Names o) {
         return o[0] + " stays " + number(r.between(8, 30)) + " % below the design flow";
       }},
      {"Valve preset calculated",
       "message",
       Balancing,
       {"valve"},
       {},
       {K::Heating},
       [](Random& r, Names o) { return o[0] + ": preset " + number(r.between(1, 6)); }},
      {"Insulation thickness below the required minimum",
       "error",
       Insulation,
       {"pipe"},
       {"Apply the required insulation"},
       wet,
       [](Random& r, Names o) {
         // The two thicknesses are drawn independently. Any pair is a shortfall because the
         // largest here, 19, is below the smallest one required, 20.
         static constexpr std::array<int, 3> kHas{9, 13, 19};
         static constexpr std::array<int, 3> kNeeds{20, 25, 30};
         return o[0] + " has " + number(r.choice(kHas)) + " mm, " + number(r.choice(kNeeds)) + " mm required";
       }},
      {"Cold water pipe without insulation in a heated room",
       "warning",
       Insulation,
       {"pipe"},
       {"Apply condensation insulation"},
       {K::Sanitary},
       [](Random& r, Names o) {
         // Builds a room number such as "2.07": the floor, a point, and the room padded to two
         // digits.
         return o[0] + " runs uninsulated through room " + number(r.between(1, 3)) + "." +
                number(r.between(1, 40), 2);
       }},
      {"Default insulation applied",
       "message",
       Insulation,
       {"pipe"},
       {},
       wet,
       [](Random&, Names o) { return o[0] + " insulated with 30 mm mineral wool"; }},
      {"Fire damper missing at a fire compartment boundary",
       "error",
       Fire,
       {"duct"},
       {"Insert a fire damper"},
       {K::Ventilation},
       [](Random& r, Names o) {
         return o[0] + " crosses compartment wall W-" + number(r.between(1, 3)) + "." +
                number(r.between(1, 20), 2) + " without damper";
       }},
      {"Fire damper has no access opening",
       "warning",
       Fire,
       {"damper"},
       {},
       {K::Ventilation},
       [](Random&, Names o) { return o[0] + " cannot be inspected"; }},
      {"Hot water temperature at the draw-off point below 55 °C",
       "error",
       Hygiene,
       {"pipe"},
       {"Insulate the branch", "Add circulation"},
       {K::Sanitary},
       [](Random& r, Names o) { return decimal(r, 490, 549, 1) + " °C at the end of " + o[0]; }},
      {"Dead leg longer than 3 m (legionella risk)",
       "warning",
       Hygiene,
       {"pipe"},
       {"Shorten the branch"},
       {K::Sanitary},
       [](Random& r, Names o) { return decimal(r, 32, 75, 1) + " m without flow behind " + o[0]; }},
      {"Stagnation expected: draw-off point rarely used",
       "message",
       Hygiene,
       {"valve"},
       {},
       {K::Sanitary},
       [](Random&, Names o) { return "Flushing plan recommended for " + o[0]; }},
      {"Minimum gradient not reached",
       "error",
       Consistency,
       {"pipe"},
       {"Set 1 % gradient"},
       {K::Sanitary},
       [](Random& r, Names o) { return o[0] + " falls " + decimal(r, 2, 9, 1) + " % (1 % required)"; }},
      {"Pipe diameter was increased",
       "message",
       PipeSizing,
       {"pipe"},
       {},
       wet,
       [](Random&, Names o) { return o[0] + " enlarged by one size"; }},
      {"Duct size adjusted to standard dimensions",
       "message",
       DuctSizing,
       {"duct"},
       {},
       {K::Ventilation},
       [](Random&, Names o) { return o[0] + " rounded to the next standard size"; }},
      {"Pump head recalculated",
       "message",
       PressureLoss,
       {"pump"},
       {},
       wet,
       [](Random& r, Names o) {
         return o[0] + ": " + number(r.between(35, 70)) + " kPa at " + decimal(r, 12, 90, 1) + " m³/h";
       }},
      {"Air terminal flow differs from the room's design flow",
       "warning",
       Consistency,
       {"terminal"},
       {"Adopt the room's design flow"},
       {K::Ventilation},
       [](Random& r, Names o) {
         // The ranges do not overlap: at most 160 supplied against at least 170 needed, so the two
         // flows always differ.
         return o[0] + " supplies " + number(r.between(90, 160)) + " m³/h, room needs " +
                number(r.between(170, 240)) + " m³/h";
       }},
      {"Radiator output below the room's heat load",
       "error",
       Consistency,
       {"radiator"},
       {"Choose the next larger radiator"},
       {K::Heating},
       [](Random& r, Names o) {
         return o[0] + " gives " + number(r.between(600, 900)) + " W, room needs " +
                number(r.between(950, 1300)) + " W";
       }},
      {"Storage volume checked",
       "message",
       Hygiene,
       {"tank"},
       {},
       wet,
       [](Random& r, Names o) {
         return o[0] + " holds enough for " + number(r.between(40, 95)) + " minutes of peak demand";
       }},
  };
}

// Collects the text and hands it to the stream in large pieces.
class Output {
 public:
  // The spare room lets the entry that crosses the limit fit without a new allocation, as long as
  // it is no longer than 4096 bytes. A longer one makes the string grow.
  explicit Output(std::ostream& out) : m_out(out) { m_buffer.reserve(kFlushAt + 4096); }

  // Callers append to this directly. The reference stays good across flush(), which empties the
  // string but does not replace it.
  std::string& text() { return m_buffer; }
  void flushIfFull() {
    if (m_buffer.size() >= kFlushAt) {
      flush();
    }
  }
  // Has to be called once at the end as well, since text below the limit stays in the buffer and
  // there is no destructor that writes it.
  void flush() {
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.clear();
  }

 private:
  static constexpr std::size_t kFlushAt = std::size_t{1} << 20;
  std::ostream& m_out;
  std::string m_buffer;
};

// `"key": "text"` at an indentation, with a comma unless it is the last field.
void field(std::string& out, int indent, std::string_view key, std::string_view text, bool last = false) {
  out.append(static_cast<std::size_t>(indent), ' ');
  appendQuoted(out, key);
  out += ": ";
  appendQuoted(out, text);
  out += last ? "\n" : ",\n";
}

// Like field(), but `value` goes out without quotes or escaping, so it must already be valid JSON,
// such as a number or true.
void rawField(std::string& out, int indent, std::string_view key, std::string_view value, bool last = false) {
  out.append(static_cast<std::size_t>(indent), ' ');
  appendQuoted(out, key);
  out += ": ";
  out += value;
  out += last ? "\n" : ",\n";
}

void textList(std::string& out, int indent, std::string_view key, std::vector<std::string> const& items,
              bool last) {
  out.append(static_cast<std::size_t>(indent), ' ');
  appendQuoted(out, key);
  out += ": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out.append(static_cast<std::size_t>(indent + 1), ' ');
    appendQuoted(out, items[i]);
    // JSON allows no comma after the last item, hence the test on the following index. An empty
    // list skips the loop and still gives a valid pair of brackets.
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  out.append(static_cast<std::size_t>(indent), ' ');
  out += last ? "]\n" : "],\n";
}

// A list of entries, each written by `entry(index, out)` as the fields at indentation 3.
template <class Entry>
void section(Output& output, std::string_view key, std::size_t count, Entry&& entry, bool last = false) {
  // Stays valid while flushIfFull() empties the buffer, so the same reference serves all entries.
  // `entry` has to pass `last` for its final field, or the object would end in a comma.
  std::string& out = output.text();
  out += " ";
  appendQuoted(out, key);
  out += count == 0 ? ": [" : ": [\n";
  for (std::size_t i = 0; i < count; ++i) {
    out += "  {\n";
    entry(i, out);
    out += i + 1 < count ? "  },\n" : "  }\n";
    // Looks at the size after each entry, which keeps memory bounded however many entries there
    // are.
    output.flushIfFull();
  }
  out += count == 0 ? "]" : " ]";
  out += last ? "\n" : ",\n";
}

}  // namespace

void writeGeneratedProject(std::ostream& stream, GeneratorOptions const& options) {
  Random random(options.seed ^ 0x51ed2701c0ffee00ULL);
  Output output(stream);
  std::vector<Rule> const allRules = rules();

  // A wing of twelve systems per 20,000 issues; objects grow with the issues per system, about one
  // object per six issues, and never fewer than the sample has.
  std::size_t const wings = std::max<std::size_t>(1, (options.issues + 19999) / 20000);
  // The divisor is 12 systems times 6 issues times 24 objects, or 1728 for each wing. 20,000
  // issues give one wing and 20000 / 1728 = 11; 20,001 issues give two wings and a scale of 5. Few
  // or no issues still give one wing at scale 1.
  std::size_t const scale = std::max<std::size_t>(1, options.issues / (wings * kSystems.size() * 6 * 24));

  // The elements of a braced list are evaluated from left to right, so the guids are drawn in a
  // fixed order.
  std::array<std::string, 2> const modelGuids{guidText(random), guidText(random)};
  std::array<std::string, 3> const typeGuids{guidText(random), guidText(random), guidText(random)};
  std::vector<System> systems;
  for (std::size_t wing = 1; wing <= wings; ++wing) {
    for (SystemTemplate const& system : kSystems) {
      // A single wing keeps the plain names. From two wings on, the name starts with "W02 " and
      // the code with "W02-", which keeps the systems of different wings apart.
      std::string const prefix = wings == 1 ? std::string() : "W" + number(static_cast<int>(wing), 2) + " ";
      std::string const code =
          wings == 1 ? system.code : "W" + number(static_cast<int>(wing), 2) + "-" + system.code;
      systems.push_back({guidText(random), prefix + system.name, code, system.kind, system.model,
                         std::vector<std::vector<std::size_t>>(kKinds.size())});
    }
  }
  std::vector<std::string> actionGuids;
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    actionGuids.push_back(guidText(random));
  }
  std::vector<std::string> messageGuids;
  for (std::size_t i = 0; i < allRules.size(); ++i) {
    messageGuids.push_back(guidText(random));
  }

  std::vector<Object> objects;
  for (std::size_t s = 0; s < systems.size(); ++s) {
    System& system = systems[s];
    auto add = [&](char const* kind, std::string name) {
      // The index is stored before the object is appended, so size() is the position the object is
      // about to take.
      system.objectsOfKind[kindIndex(kind)].push_back(objects.size());
      objects.push_back({guidText(random), std::move(name), kind});
    };
    // At least 14, so each system has a filled pool of pipes or ducts. The draws for batch issues
    // and clashes below depend on these pools not being empty.
    int const many = static_cast<int>(14 * scale);
    // The code without a wing prefix. system.code may be "W02-HS01", which would not match the
    // comparisons below; the systems were added wing by wing in table order, so the remainder
    // leads back to the template.
    std::string_view const template_ = kSystems[s % kSystems.size()].code;
    if (system.kind == SystemKind::Heating) {
      for (int i = 1; i <= many; ++i) {
        add("pipe", "Pipe " + system.code + "-" + number(i * 3, 3) + " " + random.choice(kPipeSizes));
      }
      static constexpr std::array<char const*, 3> kValves{"Balancing valve", "Thermostatic valve",
                                                          "Shut-off valve"};
      for (int i = 1; i <= static_cast<int>(4 * scale); ++i) {
        add("valve", std::string(random.choice(kValves)) + " " + system.code + "-V" + number(i, 2));
      }
      if (template_ == "HS01") {
        add("pump", "Pump PU-" + system.code + " circulation");
        add("tank", "Buffer tank BT-" + system.code + " 1500 l");
      } else if (template_ == "UFH2") {
        add("fitting", "Manifold M-2.1, 8 circuits, " + system.code);
        add("fitting", "Manifold M-2.2, 6 circuits, " + system.code);
      } else {
        for (int i = 1; i <= static_cast<int>(5 * scale); ++i) {
          add("radiator",
              "Radiator R-" + system.code + "-" + number(random.between(1, 3)) + "." + number(i * 2, 2));
        }
      }
    } else if (system.kind == SystemKind::Ventilation) {
      for (int i = 1; i <= many; ++i) {
        // Each third duct is round, the others rectangular.
        add("duct", "Duct " + system.code + "-" + number(i * 2, 3) + " " +
                        (i % 3 != 0 ? random.choice(kDuctSizes) : random.choice(kRoundDucts)));
      }
      static constexpr std::array<char const*, 2> kDampers{"Fire damper FD", "Control damper CD"};
      for (int i = 1; i <= static_cast<int>(3 * scale); ++i) {
        add("damper", std::string(random.choice(kDampers)) + " " + system.code + "-" +
                          number(random.between(1, 3)) + "." + number(i, 2));
      }
      // Among the ventilation codes, AHU1E and KEX end in these letters; they get exhaust
      // terminals and an extract fan.
      bool const exhaust = template_.back() == 'E' || template_.back() == 'X';
      for (int i = 1; i <= static_cast<int>(5 * scale); ++i) {
        add("terminal", std::string(exhaust ? "Exhaust terminal" : "Supply terminal") + " T-" + system.code +
                            "-" + number(random.between(1, 3)) + "." + number(i * 3, 2));
      }
      add("fan", std::string(exhaust ? "Extract" : "Supply") + " fan " + system.code);
    } else {
      for (int i = 1; i <= many; ++i) {
        add("pipe", "Pipe " + system.code + "-" + number(i * 4, 3) + " " +
                        (template_ == "WW" ? random.choice(kWastePipeSizes) : random.choice(kPipeSizes)));
      }
      static constexpr std::array<char const*, 3> kValves{"Shut-off valve", "Check valve",
                                                          "Thermostatic mixing valve"};
      for (int i = 1; i <= static_cast<int>(3 * scale); ++i) {
        add("valve", std::string(random.choice(kValves)) + " " + system.code + "-V" + number(i, 2));
      }
      if (template_ == "DHW") {
        add("tank", "Hot water cylinder " + system.code + " 800 l");
      } else if (template_ == "DHWC") {
        add("pump", "Circulation pump PU-" + system.code);
      }
    }
  }

  // The rules that can report on each system: its kind fits and it has the objects they name.
  std::vector<std::vector<std::size_t>> rulesOf(systems.size());
  for (std::size_t s = 0; s < systems.size(); ++s) {
    for (std::size_t r = 0; r < allRules.size(); ++r) {
      Rule const& rule = allRules[r];
      bool const fits =
          std::find(rule.systems.begin(), rule.systems.end(), systems[s].kind) != rule.systems.end() &&
          std::all_of(rule.kinds.begin(), rule.kinds.end(), [&](char const* kind) {
            // Counts how often the rule asks for this kind. A rule with {"pipe", "pipe"} fits only
            // where there are two pipes or more; the search for an unused object further down
            // relies on this to come to an end.
            auto const needed = std::count_if(rule.kinds.begin(), rule.kinds.end(), [&](char const* other) {
              return std::string_view(other) == kind;
            });
            return systems[s].objectsOfKind[kindIndex(kind)].size() >= static_cast<std::size_t>(needed);
          });
      if (fits) {
        rulesOf[s].push_back(r);
      }
    }
  }

  // The same buffer that section() writes to, so pieces written by hand and whole sections follow
  // each other in the right order.
  std::string& out = output.text();
  out += "{\n";
  field(out, 1, "format", "qor-issue-log");
  rawField(out, 1, "version", "1");
  field(out, 1, "name",
        wings == 1 ? "Hospital wing B" : "Hospital, " + number(static_cast<int>(wings)) + " wings");
  // Index 0 is the HVAC model, matching the `model` numbers in kSystems.
  field(out, 1, "activeModel", modelGuids[0]);
  static constexpr std::array<char const*, 2> kModelNames{"HVAC model", "Plumbing model"};
  section(output, "models", modelGuids.size(), [&](std::size_t i, std::string& o) {
    field(o, 3, "guid", modelGuids[i]);
    field(o, 3, "name", kModelNames[i], true);
  });
  static constexpr std::array<char const*, 3> kTypeNames{"Heating", "Ventilation", "Sanitary"};
  static constexpr std::array<char const*, 3> kIcons{"heating", "ventilation", "sanitary"};
  section(output, "systemTypes", typeGuids.size(), [&](std::size_t i, std::string& o) {
    field(o, 3, "guid", typeGuids[i]);
    field(o, 3, "name", kTypeNames[i]);
    field(o, 3, "icon", kIcons[i], true);
  });
  section(output, "systems", systems.size(), [&](std::size_t i, std::string& o) {
    field(o, 3, "guid", systems[i].guid);
    field(o, 3, "name", systems[i].name);
    field(o, 3, "systemType", typeGuids[static_cast<std::size_t>(systems[i].kind)]);
    field(o, 3, "model", modelGuids[static_cast<std::size_t>(systems[i].model)], true);
  });
  section(output, "actions", kActions.size(), [&](std::size_t i, std::string& o) {
    field(o, 3, "guid", actionGuids[i]);
    field(o, 3, "name", kActions[i], true);
  });
  section(output, "messages", allRules.size(), [&](std::size_t i, std::string& o) {
    field(o, 3, "guid", messageGuids[i]);
    field(o, 3, "text", allRules[i].text, true);
  });
  // The reverse of objectsOfKind: from an object back to its system. Each object was put into
  // exactly one pool, so each element gets set.
  std::vector<std::size_t> systemOfObject(objects.size());
  for (std::size_t s = 0; s < systems.size(); ++s) {
    for (auto const& ofKind : systems[s].objectsOfKind) {
      for (std::size_t const o : ofKind) {
        systemOfObject[o] = s;
      }
    }
  }
  static constexpr std::array<char const*, 3> kProfessions{"Heating", "Ventilation", "Plumbing"};
  section(output, "objects", objects.size(), [&](std::size_t i, std::string& o) {
    System const& system = systems[systemOfObject[i]];
    field(o, 3, "guid", objects[i].guid);
    field(o, 3, "name", objects[i].name);
    field(o, 3, "kind", objects[i].kind);
    field(o, 3, "model", modelGuids[static_cast<std::size_t>(system.model)]);
    field(o, 3, "system", system.guid);
    field(o, 3, "profession", kProfessions[static_cast<std::size_t>(system.kind)], true);
  });

  std::int64_t time = 1715583600;  // 2024-05-13T07:00:00Z
  // Declared outside the lambda and cleared for each issue, so their memory is reused.
  std::vector<std::size_t> chosen;
  std::vector<std::string> names;
  section(
      output, "issues", options.issues,
      [&](std::size_t, std::string& o) {
        std::size_t const s = random.below(systems.size());
        System const& system = systems[s];
        // Adds at least one second, so the times rise strictly in the order in which the issues
        // are written.
        time += random.between(1, 90);
        chosen.clear();
        names.clear();
        std::string text;
        std::size_t ruleIndex = 0;
        // Now and then a check reports one message on several objects of a run at once.
        if (random.below(100) == 0) {
          std::size_t const kind = kindIndex(system.kind == SystemKind::Ventilation ? "duct" : "pipe");
          // Positions in rules(), counted from 0: 25 is "Duct size adjusted to standard
          // dimensions", 17 is "Default insulation applied". Inserting a rule before them shifts
          // both. This branch does not consult rulesOf, so the two rules must suit the kind of
          // system they are used for.
          ruleIndex = system.kind == SystemKind::Ventilation ? 25 : 17;
          auto const& pool = system.objectsOfKind[kind];
          std::size_t const count = std::min<std::size_t>(pool.size(), 4);
          std::size_t const start = random.below(pool.size());
          for (std::size_t k = 0; k < count; ++k) {
            // Takes neighbours and wraps at the end: with 14 objects and a start of 12 these are
            // 12, 13, 0 and 1. They are all different because `count` is never more than the pool
            // holds.
            chosen.push_back(pool[(start + k) % pool.size()]);
          }
          text = number(static_cast<int>(count)) + " " + kKinds[kind] + "s updated in one step";
        } else {
          // The list is never empty: each system has pipes or ducts, and there are rules that need
          // just one of them.
          ruleIndex = random.choice(rulesOf[s]);
          for (char const* kind : allRules[ruleIndex].kinds) {
            auto const& pool = system.objectsOfKind[kindIndex(kind)];
            std::size_t pick = random.below(pool.size());
            // Moves on to the next free object if this one is already taken. `rulesOf` admits only
            // rules for which the pool holds enough objects, so a free one is found.
            while (std::find(chosen.begin(), chosen.end(), pool[pick]) != chosen.end()) {
              pick = (pick + 1) % pool.size();
            }
            chosen.push_back(pool[pick]);
            names.push_back(objects[pool[pick]].name);
          }
          text = allRules[ruleIndex].textOf(random, names);
        }
        Rule const& rule = allRules[ruleIndex];
        field(o, 3, "guid", guidText(random));
        field(o, 3, "type", rule.type);
        field(o, 3, "system", system.guid);
        field(o, 3, "action", actionGuids[static_cast<std::size_t>(rule.action)]);
        field(o, 3, "message", messageGuids[ruleIndex]);
        std::vector<std::string> objectGuids;
        for (std::size_t const index : chosen) {
          objectGuids.push_back(objects[index].guid);
        }
        textList(o, 3, "objects", objectGuids, false);
        field(o, 3, "text", text);
        // The values chance() compares lie from 0 up to just below 1, so a fraction of 0 marks no
        // issue as read and a fraction of 1 marks them all.
        bool const read = random.chance(options.readFraction);
        bool const notify = std::string_view(rule.type) == "error" && random.chance(0.14);
        bool const withoutModel = !rule.solvers.empty() && random.chance(0.3);
        // A batch issue leaves `names` empty while its rule names one kind, so the comparison
        // keeps solvers away from it.
        bool const hasSolvers = !rule.solvers.empty() && names.size() == rule.kinds.size();
        // The fields after "time" are optional, and the last one written must have no comma.
        // `more` says whether another follows and is worked out again at each step: with `read`
        // and solvers but no notification, "time" and "read" get a comma.
        bool more = read || notify || hasSolvers;
        field(o, 3, "time", utcText(time), !more);
        if (read) {
          more = notify || hasSolvers;
          rawField(o, 3, "read", "true", !more);
        }
        if (notify) {
          more = hasSolvers;
          rawField(o, 3, "notification", "2", !more);
        }
        if (hasSolvers) {
          textList(o, 3, "solvers", std::vector<std::string>(rule.solvers.begin(), rule.solvers.end()),
                   !withoutModel);
          if (withoutModel) {
            rawField(o, 3, "solversWithoutActiveModel", "true", true);
          }
        }
      },
      options.clashes == 0);

  if (options.clashes > 0) {
    static constexpr std::array<char const*, 3> kRunNames{"Ducts against pipes, level 2",
                                                          "Ventilation against sanitary, shafts",
                                                          "Heating against sanitary, plant room"};
    out += " \"collisionDetection\": {\n";
    // This guid is drawn here and does not appear in the "actions" section.
    field(out, 2, "action", guidText(random));
    field(out, 2, "name", "Collision detection");
    out += "  \"runs\": [\n";
    for (std::size_t run = 0; run < kRunNames.size(); ++run) {
      out += "   {\n";
      field(out, 4, "guid", guidText(random));
      field(out, 4, "name", kRunNames[run]);
      // Spreads the remainder over the first runs: 10 clashes become 4, 3 and 3.
      std::size_t const count = options.clashes / 3 + (run < options.clashes % 3 ? 1 : 0);
      // An empty list is closed on the same line, which is why the closing bracket after the loop
      // is written only for a count above 0.
      out += count == 0 ? "    \"clashes\": []\n" : "    \"clashes\": [\n";
      for (std::size_t c = 0; c < count; ++c) {
        // Ventilation (or, in the plant room, heating) against a wet system of the same wing.
        std::size_t const wing = random.below(wings) * kSystems.size();
        // Run 2 takes the first system of the wing, HS01, and its pipes; the other runs take one
        // of the ventilation systems at 4 to 7 and its ducts. The second system is one of the
        // sanitary ones at 8 to 11, so the two are never the same.
        std::size_t const first = wing + (run == 2 ? 0 : 4 + random.below(4));
        std::size_t const second = wing + 8 + random.below(4);
        auto const& pool1 = systems[first].objectsOfKind[kindIndex(run == 2 ? "pipe" : "duct")];
        auto const& pool2 = systems[second].objectsOfKind[kindIndex("pipe")];
        Object const& a = objects[random.choice(pool1)];
        Object const& b = objects[random.choice(pool2)];
        out += "     {\n";
        field(out, 6, "guid", guidText(random));
        field(out, 6, "text",
              a.name + " intersects " + b.name + " by " + number(random.between(5, 120)) + " mm");
        bool const read = random.chance(options.readFraction);
        textList(out, 6, "objects", {a.guid, b.guid}, !read);
        if (read) {
          rawField(out, 6, "read", "true", true);
        }
        out += c + 1 < count ? "     },\n" : "     }\n";
        // The clashes are not written through section(), so the buffer has to be checked here.
        output.flushIfFull();
      }
      if (count > 0) {
        out += "    ]\n";
      }
      out += run + 1 < kRunNames.size() ? "   },\n" : "   }\n";
    }
    out += "  ]\n }\n";
  }
  out += "}\n";
  // Hands over what is left in the buffer, including the closing brackets, before the stream
  // itself is flushed.
  output.flush();
  stream.flush();
}

}  // namespace qor::issuelog

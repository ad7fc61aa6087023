/*
 * Builds issue sets from a seeded random stream. generate first lays out one shared category per
 * combination of system, action and message, then draws each issue's numbers and hands them to
 * makeIssue, which picks the category by index and fills in objects, text, guid and time. All
 * draws advance the one state m_state, so adding or moving a draw shifts what later ones yield,
 * and a second generate on the same generator continues the stream instead of repeating the set.
 */
#include "Qor/Bench/IssueSetGenerator.h"

#include <array>

namespace qor::bench {

using log::issue::Category;
using log::issue::IssueInstance;

namespace {

constexpr std::array<char const*, 25> kPhrases{
    "Air velocity above limit",   "Pressure drop above limit", "Insulation missing",
    "Flow not balanced",          "Connector not connected",   "Slope below minimum",
    "Dimension not standard",     "Fire damper missing",       "Clearance too small",
    "Water velocity above limit", "Noise level above limit",   "Flow direction reversed",
    "Fitting not in catalogue",   "Segment too short",         "Hanger spacing too large",
    "Temperature outside range",  "Sizing not up to date",     "Open end",
    "Duplicate element",          "System not assigned",       "Heat loss above limit",
    "Pump head insufficient",     "Terminal flow not reached", "Valve authority too low",
    "Material not allowed"};

constexpr std::array<char const*, 8> kObjectKinds{"Duct segment", "Pipe",     "Valve", "Fan coil",
                                                  "Damper",       "Radiator", "Pump",  "Air terminal"};
// The order is shared with kProfessions and with the SA-, HW- and DW- prefixes in
// systemInstanceName: index 1 is heating water, Heating and HW- alike, so reorder them together.
constexpr std::array<char const*, IssueSetGenerator::kSystemTypes> kSystemTypeNames{
    "Supply air", "Heating water", "Domestic water"};
constexpr std::array<char const*, IssueSetGenerator::kSystemTypes> kProfessions{"Ventilation", "Heating",
                                                                                "Plumbing"};
constexpr std::array<char const*, IssueSetGenerator::kActions> kActionNames{
    "Sizing", "Pressure calculation", "Consistency check", "Insulation check"};

}  // namespace

IssueSetGenerator::IssueSetGenerator(std::uint64_t seed) : m_state(seed) {}

// The state wraps modulo 2^64. The shifts fold high bits into the low ones, which matters because
// below takes a remainder: below(4) keeps the low two bits alone.
std::uint64_t IssueSetGenerator::next() {
  // splitmix64: fast, and the same sequence on every platform.
  std::uint64_t value = (m_state += 0x9e3779b97f4a7c15ULL);
  value = (value ^ (value >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27U)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31U);
}

// Since 13 shares no factor with 10, an action's 50 messages hit each bucket five times, giving 10
// errors, 25 warnings and 15 messages. Action 1, message 2 gives 33 % 10 = 3, a warning.
Category::Type IssueSetGenerator::typeOf(std::uint32_t action, std::uint32_t message) {
  std::uint32_t const bucket = (action * 7 + message * 13) % 10;
  if (bucket < 2) {
    return Category::Type::Error;
  }
  return bucket < 7 ? Category::Type::Warning : Category::Type::Message;
}

std::string IssueSetGenerator::messageText(std::uint32_t action, std::uint32_t message) {
  // kMessages is twice the number of phrases, so the action drops out of the remainder and the
  // suffix keeps the two halves apart: action 2, message 30 gives 130 % 25 = 5, "Slope below
  // minimum (strict)".
  std::string text = kPhrases[(action * kMessages + message) % kPhrases.size()];
  if (message >= kPhrases.size()) {
    text += " (strict)";
  }
  return text;
}

std::string IssueSetGenerator::actionName(std::uint32_t action) {
  return kActionNames[action % kActionNames.size()];
}

// System 3 becomes "SA-04 Supply air": the number is one-based and padded to two digits, and the
// type comes from 3 % 3 = 0.
std::string IssueSetGenerator::systemInstanceName(std::uint32_t system) {
  std::string number = std::to_string(system + 1);
  return std::string(system % kSystemTypes == 0   ? "SA-"
                     : system % kSystemTypes == 1 ? "HW-"
                                                  : "DW-") +
         (number.size() < 2 ? "0" : "") + number + " " + kSystemTypeNames[systemTypeOf(system)];
}

std::string IssueSetGenerator::systemTypeName(std::uint32_t systemType) {
  return kSystemTypeNames[systemType % kSystemTypes];
}

std::string IssueSetGenerator::professionName(std::uint32_t systemType) {
  return kProfessions[systemType % kSystemTypes];
}

std::string IssueSetGenerator::objectName(std::uint32_t object) {
  return std::string(kObjectKinds[object % kObjectKinds.size()]) + " " + std::to_string(object);
}

std::shared_ptr<IssueInstance> IssueSetGenerator::makeIssue(
    std::vector<std::shared_ptr<Category const>> const& categories, std::uint32_t system,
    std::uint32_t action, std::uint32_t message, std::vector<std::uint32_t> const& objects, bool read,
    double time) {
  auto issue = std::make_shared<IssueInstance>();
  // The index must match the loop nesting in generate: system 2, action 1, message 5 is at (2 * 4
  // + 1) * 50 + 5 = 455.
  issue->category = categories[(system * kActions + action) * kMessages + message];
  issue->objects.reserve(objects.size());
  for (std::uint32_t const object : objects) {
    issue->objects.push_back({objectGuid(object), std::nullopt});
  }
  issue->text = messageText(action, message) + ": " + std::to_string(1 + below(20)) + " of " +
                std::to_string(20 + below(5));
  std::uint64_t const bits = next();
  issue->guid = Guid(static_cast<std::uint32_t>(bits), static_cast<std::uint16_t>(bits >> 32U),
                     static_cast<std::uint16_t>(0x4000U | ((bits >> 48U) & 0x0FFFU)),
                     {static_cast<std::uint8_t>(next()), 1, 2, 3, 4, 5, 6, 7});
  // The && stops early, so only errors spend a draw here; about one error in a hundred gets 2.
  issue->notificationKind = issue->category->type == Category::Type::Error && below(100) == 0 ? 2 : 0;
  issue->read = read;
  issue->timeStamp = datetime::DateTime(1.7e9 + time);
  return issue;
}

IssueSet IssueSetGenerator::generate(std::size_t count) {
  std::vector<std::shared_ptr<Category const>> categories;
  categories.reserve(static_cast<std::size_t>(kSystems) * kActions * kMessages);
  for (std::uint32_t system = 0; system < kSystems; ++system) {
    for (std::uint32_t action = 0; action < kActions; ++action) {
      for (std::uint32_t message = 0; message < kMessages; ++message) {
        auto category = std::make_shared<Category>();
        category->systemTypeGuid = systemTypeGuid(systemTypeOf(system));
        category->actionGuid = actionGuid(action);
        category->systemInstanceGuid = systemInstanceGuid(system);
        category->modelGuid = modelGuid();
        category->messageGuid = messageGuid(action, message);
        category->type = typeOf(action, message);
        categories.push_back(std::move(category));
      }
    }
  }

  IssueSet set;
  set.issues.reserve(count);
  set.originalRead.reserve(count);
  std::vector<std::vector<std::uint32_t>> objectsOfSystem(kSystems);
  std::uint32_t nextObject = 1;
  auto const sharedObject = [&](std::uint32_t system) {
    auto const& pool = objectsOfSystem[system];
    return pool[below(static_cast<std::uint32_t>(pool.size()))];
  };
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t const system = below(kSystems);
    std::uint32_t const action = below(kActions);
    std::uint32_t const message = below(kMessages);
    auto& pool = objectsOfSystem[system];
    std::vector<std::uint32_t> objects;
    // The empty check comes first because sharedObject would otherwise take a remainder by zero.
    if (pool.empty() || below(10) != 0) {
      objects.push_back(nextObject);
      pool.push_back(nextObject++);
    } else {
      objects.push_back(sharedObject(system));
    }
    // The pool holds at least one object by now. A partner equal to the issue's own object is
    // dropped, which is certain for a system's first issue, so slightly fewer than one in five
    // name two.
    if (below(5) == 0) {
      std::uint32_t const partner = sharedObject(system);
      if (partner != objects.front()) {
        objects.push_back(partner);
      }
    }
    bool const read = below(3) == 0;
    set.issues.push_back(
        makeIssue(categories, system, action, message, objects, read, static_cast<double>(i)));
    set.originalRead.push_back(read);
  }
  // Spares take new object numbers but do not enter the pools, are unread and continue the time
  // stamps after the last issue. They count in objectCount: generate(0) still yields 256.
  for (std::size_t i = 0; i < kSpares; ++i) {
    std::uint32_t const system = below(kSystems);
    set.spares.push_back(makeIssue(categories, system, below(kActions), below(kMessages), {nextObject++},
                                   false, static_cast<double>(count + i)));
  }
  set.objectCount = nextObject - 1;
  return set;
}

}  // namespace qor::bench

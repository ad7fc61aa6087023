/*
 * Turns BCF topics into systems, actions, messages, objects and issues of a project file. addTo
 * first collects the Guids the project already has, then derives each topic's entry Guids by
 * hashing descriptive names, adds the entries that are missing and appends one issue. Because the
 * hash is repeatable, a second run over the same project finds the issue Guids and skips those
 * topics. Topics are tied to project objects through ObjectNames, an index that addTo builds once
 * for all topics and objectsOf builds on each call.
 */
#include "Bcf/CoordinationTopics.h"

#include "QorIssueUi/Bcf/IfcGuid.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qor::issuelog {

namespace {

using Type = log::issue::Category::Type;

// 64-bit FNV-1a, then a SplitMix64 finaliser: two independent halves of a derived Guid.
std::uint64_t hashed(std::string_view text, std::uint64_t seed) {
  // The seed changes the starting state, so the same text gives different values for seeds 1 and
  // 2.
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ seed;
  for (char const character : text) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
    // derived Guids would differ between platforms.
    hash ^= static_cast<unsigned char>(character);
    hash *= 0x100000001b3ULL;
  }
  hash += 0x9e3779b97f4a7c15ULL;
  hash = (hash ^ (hash >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  hash = (hash ^ (hash >> 27U)) * 0x94d049bb133111ebULL;
  return hash ^ (hash >> 31U);
}

// A Guid named by `what` ("issue 5ed9...", "status Open"), shaped as a version 4 Guid.
Guid derived(std::string const& what) {
  // This prefix and the wording callers pass in are part of every derived Guid. Changing either
  // gives all entries new Guids, which no longer match the issue Guids that CoordinationImport has
  // put in a store.
  std::string const name = std::string("qor-issue-log coordination ") + what;
  std::uint64_t const high = hashed(name, 1);
  std::uint64_t const low = hashed(name, 2);
  Guid guid;
  guid.data1 = static_cast<std::uint32_t>(high >> 32U);
  guid.data2 = static_cast<std::uint16_t>(high >> 16U);
  // The low 12 bits are kept and the top four become the version digit: a `high` ending in 0xABCD
  // gives 0x4BCD.
  guid.data3 = static_cast<std::uint16_t>((high & 0x0FFFU) | 0x4000U);
  for (std::size_t i = 0; i < 8; ++i) {
    guid.data4[i] = static_cast<std::uint8_t>(low >> (8U * (7U - i)));
  }
  // Sets the top two bits to binary 10, the variant of a standard Guid, so 0xFF becomes 0xBF.
  guid.data4[0] = static_cast<std::uint8_t>((guid.data4[0] & 0x3FU) | 0x80U);
  return guid;
}

std::string lowered(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
  return text;
}

// What the panel's type filters and colours make of a topic's type.
Type typeOf(std::string const& topicType) {
  // Matches parts of the text in any case, and the error words win: "Clash warning" is an Error.
  std::string const type = lowered(topicType);
  if (type.find("error") != std::string::npos || type.find("clash") != std::string::npos) {
    return Type::Error;
  }
  if (type.find("warning") != std::string::npos) {
    return Type::Warning;
  }
  return Type::Message;
}

// Text of nothing but blanks counts as missing; other text is returned untrimmed.
std::string orUnnamed(std::string const& text, char const* fallback) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos ? std::string(fallback) : text;
}

double secondsOf(std::string const& date) {
  // "YYYY-MM-DDThh:mm:ss..." in UTC; the zone of another offset is not applied (the time only
  // orders the rows).
  if (date.size() < 19) {
    // A date too short to hold a time counts as the start of 1970.
    return 0.0;
  }
  auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      value = value * 10 + (date[at + i] - '0');
    }
    return value;
  };
  int year = number(0, 4);
  unsigned const month = static_cast<unsigned>(number(5, 2));
  unsigned const day = static_cast<unsigned>(number(8, 2));
  // Days from civil (proleptic Gregorian).
  year -= month <= 2 ? 1 : 0;
  // Subtracting 399 makes the division round down for negative years, so year -1 falls in era -1
  // and yearOfEra stays within 0 to 399.
  int const era = (year >= 0 ? year : year - 399) / 400;
  auto const yearOfEra = static_cast<unsigned>(year - era * 400);
  // Months count from March as 0, which puts the leap day at the end of the year; that is why
  // January and February were moved to the year before. April (1) gives 155 / 5 = 31 days before
  // it.
  unsigned const dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. That date gives era
  // 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
  double const days = static_cast<double>(era) * 146097.0 + static_cast<double>(dayOfEra) - 719468.0;
  return days * 86400.0 + number(11, 2) * 3600.0 + number(14, 2) * 60.0 + number(17, 2);
}

}  // namespace

// Depends on the topic's Guid alone, so a new title or status leaves the issue's identity
// unchanged.
Guid CoordinationTopics::issueOf(Guid const& topic) {
  return derived("issue " + topic.toString());
}

namespace {

// The project's objects by the names a component may give them, made once for all topics.
struct ObjectNames {
  // emplace keeps the first object when two share an IFC Guid. An object with its own `ifcGuid` is
  // not indexed under the form computed from its Guid.
  explicit ObjectNames(ProjectFile const& project) {
    for (auto const& object : project.objects) {
      byIfcGuid.emplace(object.ifcGuid.empty() ? bcf::IfcGuid::fromGuid(object.guid) : object.ifcGuid,
                        object.guid);
      known.insert(object.guid);
    }
  }
  std::unordered_map<std::string, Guid> byIfcGuid;
  std::unordered_set<Guid> known;
};

std::vector<Guid> selectedObjects(bcf::BcfTopic const& topic, ObjectNames const& names) {
  auto const& byIfcGuid = names.byIfcGuid;
  auto const& known = names.known;
  std::vector<Guid> result;
  auto take = [&](Guid const& object) {
    if (std::find(result.begin(), result.end(), object) == result.end()) {
      result.push_back(object);
    }
  };
  for (auto const& viewpoint : topic.viewpoints) {
    for (auto const& component : viewpoint.selection) {
      // The authoring tool's id is tried only when the IFC Guid matches nothing; a component that
      // neither identifies is passed over.
      if (auto const found = byIfcGuid.find(component.ifcGuid); found != byIfcGuid.end()) {
        take(found->second);
      } else if (auto const tool = Guid::tryParse(component.authoringToolId); tool && known.contains(*tool)) {
        take(*tool);
      }
    }
  }
  return result;
}

}  // namespace

std::vector<Guid> CoordinationTopics::objectsOf(bcf::BcfTopic const& topic, ProjectFile const& project) {
  return selectedObjects(topic, ObjectNames(project));
}

void CoordinationTopics::addTo(ProjectFile& project, std::vector<bcf::BcfTopic> const& topics,
                               std::function<bool(Guid const& topic)> const& isRead) {
  // Every open asks, most with no topic: the project's indexes below cost a later open at a
  // million issues a sixth of its time.
  if (topics.empty() || project.models.empty()) {
    return;
  }
  // value_or evaluates its argument even when an active model is set, so front() relies on the
  // check for empty models above.
  Guid const model = project.activeModel.value_or(project.models.front().guid);
  std::unordered_set<Guid> defined;
  // True only the first time a Guid is seen, which tells the caller to add the entry. One set
  // serves all kinds of entry because the derived names start with different words.
  auto defineOnce = [&](Guid const& guid) { return defined.insert(guid).second; };
  for (auto const& system : project.systems) {
    defined.insert(system.guid);
  }
  for (auto const& action : project.actions) {
    defined.insert(action.guid);
  }
  for (auto const& message : project.messages) {
    defined.insert(message.guid);
  }
  for (auto const& object : project.objects) {
    defined.insert(object.guid);
  }
  std::unordered_set<Guid> issues;
  for (auto const& issue : project.issues) {
    issues.insert(issue.guid);
  }

  // The project's own objects: those made here for topics of no object are no topic's selection.
  ObjectNames const names(project);
  Guid const systemType = derived("system type");
  // The system types were not collected into `defined`, so the list itself is searched too.
  if (defineOnce(systemType) &&
      std::none_of(project.systemTypes.begin(), project.systemTypes.end(),
                   [&](ProjectFile::SystemType const& entry) { return entry.guid == systemType; })) {
    project.systemTypes.push_back({systemType, kGroupName, "coordination"});
  }
  for (auto const& topic : topics) {
    Guid const issueGuid = issueOf(topic.guid);
    // The insert also catches a topic that occurs twice in `topics`.
    if (!issues.insert(issueGuid).second) {
      continue;
    }
    std::string const status = orUnnamed(topic.topicStatus, "No status");
    std::string const type = orUnnamed(topic.topicType, "No type");
    // Topics of equal status text share one system, and "Open" and "open" make two.
    Guid const system = derived("status " + status);
    if (defineOnce(system)) {
      project.systems.push_back({system, std::string(kGroupName) + " \u00B7 " + status, systemType, model});
    }
    Guid const action = derived("type " + type);
    if (defineOnce(action)) {
      project.actions.push_back({action, type});
    }
    std::vector<Guid> objects = selectedObjects(topic, names);
    std::string const title = orUnnamed(topic.title, "Untitled");
    Guid message;
    if (objects.empty()) {
      message = derived("not in this project");
      if (defineOnce(message)) {
        project.messages.push_back({message, kNotInProject});
      }
      Guid const own = derived("object " + topic.guid.toString());
      if (defineOnce(own)) {
        project.objects.push_back({own, title, "topic", model, system, {}, {}});
      }
      objects.push_back(own);
    } else {
      // Named by the topic's Guid rather than its title, so two topics with the same title keep
      // separate messages.
      message = derived("topic " + topic.guid.toString());
      if (defineOnce(message)) {
        project.messages.push_back({message, title});
      }
    }
    ProjectFile::Issue issue;
    issue.guid = issueGuid;
    issue.type = typeOf(topic.topicType);
    issue.system = system;
    issue.action = action;
    issue.message = message;
    issue.objects = std::move(objects);
    // The extra info box shows an issue's text: the topic's comments follow its description, a
    // line each.
    issue.text = topic.description.empty() ? title : topic.description;
    for (auto const& comment : topic.comments) {
      // Ten characters are the day: a comment of 2024-05-17T08:30:00Z without an author begins
      // "unknown, 2024-05-17: ". A shorter date is taken whole.
      issue.text += "\n" + orUnnamed(comment.author, "unknown") + ", " + comment.date.substr(0, 10) + ": " +
                    comment.text;
    }
    issue.time = secondsOf(topic.modifiedDate.empty() ? topic.creationDate : topic.modifiedDate);
    // `isRead` is tested first because calling an empty std::function throws.
    issue.read = isRead && isRead(topic.guid);
    project.issues.push_back(std::move(issue));
  }
}

}  // namespace qor::issuelog

/*
 * Builds a project whose text fields carry one given text, and compares two projects field by
 * field for the round-trip tests. The project starts as the parsed small project, so its guids,
 * references and flags stay valid while its texts are overwritten. For a comparison, both projects
 * are flattened into lines in the same fixed order, and the first pair of lines that differs
 * becomes the message. Escaping and cutting happen only in that message, never in the compared
 * lines.
 */
#include "HostileProject.h"

#include "ProjectFile/ProjectFileLoader.h"
#include "SmallProject.h"

#include <cstdio>
#include <sstream>

namespace qor::issuelog::test {

namespace {

// Works byte by byte, so a letter outside ASCII shows as its UTF-8 bytes: "é" becomes \xC3\xA9.
// The limit of 200 counts bytes before escaping, and a text of 250 ends in "... (250 bytes)".
std::string shown(std::string const& text) {
  std::string out;
  for (char const c : text.substr(0, 200)) {
    // Where char is signed, bytes from 0x80 up would be negative and print as more than two digits
    // without this cast.
    auto const byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + (text.size() > 200 ? "... (" + std::to_string(text.size()) + " bytes)" : "");
}

}  // namespace

ProjectFile HostileProject::with(std::string const& text) {
  ProjectFile file = parseProjectFile(SmallProject::json(), "small.json");
  file.name = text;
  for (auto& model : file.models) {
    model.name = text;
  }
  for (auto& type : file.systemTypes) {
    type.name = text;
    type.icon = text;
  }
  for (auto& system : file.systems) {
    system.name = text;
  }
  for (auto& action : file.actions) {
    action.name = text;
  }
  for (auto& message : file.messages) {
    message.text = text;
  }
  for (auto& object : file.objects) {
    object.name = text;
    object.kind = text;
    object.profession = text;
  }
  for (auto& issue : file.issues) {
    issue.text = text;
    // The plain solver between two copies shows whether a text spills into its neighbour or the
    // list is split or joined in the wrong place.
    issue.solvers = {text, "plain", text};
  }
  // Relies on the small project having a collision detection; there is no check here.
  file.collisionDetection->name = text;
  for (auto& run : file.collisionDetection->runs) {
    run.name = text;
    for (auto& clash : run.clashes) {
      clash.text = text;
    }
  }
  return file;
}

std::vector<std::string> HostileProject::fields(ProjectFile const& file) {
  std::vector<std::string> out;
  auto add = [&out](std::string const& path, std::string const& value) {
    // The value is added raw, so one entry may itself contain line feeds.
    out.push_back(path + ": " + value);
  };
  add("name", file.name);
  add("activeModel", file.activeModel ? file.activeModel->toString() : "none");
  for (std::size_t i = 0; i < file.models.size(); ++i) {
    add("models/" + std::to_string(i), file.models[i].guid.toString() + " " + file.models[i].name);
  }
  for (std::size_t i = 0; i < file.systemTypes.size(); ++i) {
    auto const& type = file.systemTypes[i];
    add("systemTypes/" + std::to_string(i), type.guid.toString() + " " + type.name);
    // Texts that could share a line get one each, so the path in a difference names the very
    // field.
    add("systemTypes/" + std::to_string(i) + "/icon", type.icon);
  }
  for (std::size_t i = 0; i < file.systems.size(); ++i) {
    auto const& system = file.systems[i];
    add("systems/" + std::to_string(i), system.guid.toString() + " " + system.systemType.toString() + " " +
                                            system.model.toString() + " " + system.name);
  }
  for (std::size_t i = 0; i < file.actions.size(); ++i) {
    add("actions/" + std::to_string(i), file.actions[i].guid.toString() + " " + file.actions[i].name);
  }
  for (std::size_t i = 0; i < file.messages.size(); ++i) {
    add("messages/" + std::to_string(i), file.messages[i].guid.toString() + " " + file.messages[i].text);
  }
  for (std::size_t i = 0; i < file.objects.size(); ++i) {
    auto const& object = file.objects[i];
    std::string const at = "objects/" + std::to_string(i);
    add(at, object.guid.toString() + " " + object.model.toString() + " " +
                (object.system ? object.system->toString() : "none"));
    add(at + "/name", object.name);
    add(at + "/kind", object.kind);
    add(at + "/profession", object.profession);
  }
  for (std::size_t i = 0; i < file.issues.size(); ++i) {
    auto const& issue = file.issues[i];
    std::string const at = "issues/" + std::to_string(i);
    std::ostringstream head;
    head << issue.guid.toString() << " type " << static_cast<int>(issue.type) << " "
         << issue.system.toString() << " " << issue.action.toString() << " " << issue.message.toString()
         << " read " << issue.read << " notification " << issue.notificationKind << " withoutModel "
         << issue.solversWithoutActiveModel << " time " << issue.time;
    // Objects are listed in their stored order, so a changed order counts as a difference.
    for (Guid const& object : issue.objects) {
      head << " " << object.toString();
    }
    add(at, head.str());
    add(at + "/text", issue.text);
    for (std::size_t s = 0; s < issue.solvers.size(); ++s) {
      add(at + "/solvers/" + std::to_string(s), issue.solvers[s]);
    }
  }
  // Without a collision detection no lines are added, so a project that lost it differs from one
  // that has it.
  if (file.collisionDetection) {
    add("collisionDetection",
        file.collisionDetection->action.toString() + " " + file.collisionDetection->name);
    for (std::size_t r = 0; r < file.collisionDetection->runs.size(); ++r) {
      auto const& run = file.collisionDetection->runs[r];
      std::string const at = "collisionDetection/runs/" + std::to_string(r);
      add(at, run.guid.toString() + " " + run.name);
      for (std::size_t c = 0; c < run.clashes.size(); ++c) {
        auto const& clash = run.clashes[c];
        std::string objects;
        for (Guid const& object : clash.objects) {
          objects += " " + object.toString();
        }
        add(at + "/clashes/" + std::to_string(c),
            clash.guid.toString() + " read " + std::to_string(clash.read) + objects + " " + clash.text);
      }
    }
  }
  return out;
}

std::string HostileProject::firstDifference(ProjectFile const& expected, ProjectFile const& actual) {
  std::vector<std::string> const want = fields(expected);
  std::vector<std::string> const got = fields(actual);
  // Runs to the end of the longer list, with "(none)" standing in for the shorter. Lines pair by
  // position and not by path: a second model in `actual` alone sets "models/1" against
  // "systemTypes/0".
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    std::string const a = i < want.size() ? want[i] : "(none)";
    std::string const b = i < got.size() ? got[i] : "(none)";
    // Whole lines are compared, so a difference after the 200th byte still counts.
    if (a != b) {
      return "expected " + shown(a) + "\n     got " + shown(b);
    }
  }
  return {};
}

}  // namespace qor::issuelog::test

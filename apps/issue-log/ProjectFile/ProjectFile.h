#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::issuelog {

// The contents of one issue-log project file (docs/issue-file.md), checked: every Guid is
// unique and not null, and every Guid an entry refers to names an entry of the right section.
// Sections keep the order of the file.
struct ProjectFile {
  struct Model {
    Guid guid;
    std::string name;
  };
  // Heating, ventilation, sanitary, ...; `icon` picks the tree icon of its systems.
  struct SystemType {
    Guid guid;
    std::string name;
    std::string icon;
  };
  // A system instance of a model.
  struct System {
    Guid guid;
    std::string name;
    Guid systemType;
    Guid model;
  };
  // A calculation or check of the application that reports issues.
  struct Action {
    Guid guid;
    std::string name;
  };
  struct Message {
    Guid guid;
    std::string text;
  };
  // A model object: a pipe, duct, valve, ... `kind` picks its icon; an unknown kind gets a
  // generic one.
  struct Object {
    Guid guid;
    std::string name;
    std::string kind;
    Guid model;
    std::optional<Guid> system;
    std::string profession;
    // The object's Guid in the IFC model other tools see, 22 characters of the IFC alphabet;
    // empty: that of `guid` (BCF topics name objects by it).
    std::string ifcGuid;
  };
  struct Issue {
    Guid guid;
    log::issue::Category::Type type = log::issue::Category::Type::Message;
    Guid system;
    Guid action;  // null: the issue has no action level
    Guid message;
    std::vector<Guid> objects;
    std::string text;
    bool read = false;
    std::int32_t notificationKind = 0;
    std::vector<std::string> solvers;  // display names
    bool solversWithoutActiveModel = false;
    double time = 0.0;  // seconds since 1970-01-01T00:00:00Z
    // What a reader may tell about the category (system, action, message, type) without its
    // Guids being hashed: the same number for every issue of one category in one read, 0 when
    // unknown. Not part of the file; a hint its users check against the Guids.
    std::uint32_t categoryNumber = 0;
  };
  // Two or more objects in the same space.
  struct Clash {
    Guid guid;
    std::string text;
    std::vector<Guid> objects;
    bool read = false;
  };
  // One run of the collision detection, for example "Ducts against pipes, level 2".
  struct ClashRun {
    Guid guid;
    std::string name;
    std::vector<Clash> clashes;
  };
  struct CollisionDetection {
    Guid action;
    std::string name;
    std::vector<ClashRun> runs;
  };

  std::string fileName;  // as given to the loader, for messages
  std::string name;      // the project's display name
  std::optional<Guid> activeModel;
  std::vector<Model> models;
  std::vector<SystemType> systemTypes;
  std::vector<System> systems;
  std::vector<Action> actions;
  std::vector<Message> messages;
  std::vector<Object> objects;
  std::vector<Issue> issues;
  std::optional<CollisionDetection> collisionDetection;
};

}  // namespace qor::issuelog

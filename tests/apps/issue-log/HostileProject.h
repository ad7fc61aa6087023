#pragma once

#include "ProjectFile/ProjectFile.h"

#include <string>
#include <vector>

namespace qor::issuelog::test {

// The small project with one text in every text field it has (names of the project, models,
// system types, systems, actions, objects and the collision detection's runs; icons, kinds and
// professions; message, issue and clash texts; solvers), and the fields of a project as
// "path: value" lines, for round trips that must give back every text as it went in.
class HostileProject {
 public:
  [[nodiscard]] static ProjectFile with(std::string const& text);
  [[nodiscard]] static std::vector<std::string> fields(ProjectFile const& file);
  // Empty when both have the same fields; else the first that differs, both values shown with
  // their control characters as escapes and cut to a readable length.
  [[nodiscard]] static std::string firstDifference(ProjectFile const& expected, ProjectFile const& actual);
};

}  // namespace qor::issuelog::test

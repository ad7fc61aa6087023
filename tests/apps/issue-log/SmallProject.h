#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <filesystem>
#include <string>

namespace qor::issuelog::test {

// A project small enough to know by heart, for the panel, command-line and window tests:
//   HS-01 (heating, HVAC model), action "Pipe sizing":
//     "Velocity too high": error I1 on Pipe P-1 (unread, notification, solver "Increase the
//                          diameter"), error I2 on Pipe P-2 (read)
//     "Preset calculated": message I3 on Valve V-1 (unread)
//   DCW (sanitary, Plumbing model), action "Hygiene check":
//     "Dead leg": warning I4 on Pipe W-1 and Pipe W-2 (unread)
//   Valve V-1 has no profession: its Profession column falls back to the system type.
//   Collision detection, run "Ducts against pipes": C1 "P-1 crosses W-1" (unread),
//     C2 "P-2 crosses W-2" and C3 "V-1 crosses W-2" (read). Two read and one unread, so read and
//     unread clashes counted the wrong way round show.
struct SmallProject {
  static std::string json();
  // Writes json() into a file of that name in the temporary folder; answers its path.
  static std::filesystem::path write(std::string const& fileName);

  static Guid guid(char const* text) { return Guid::parse(text); }
  static constexpr char const* kIssue1 = "22222222-0000-4000-8000-000000000001";
  static constexpr char const* kIssue2 = "22222222-0000-4000-8000-000000000002";
  static constexpr char const* kIssue3 = "22222222-0000-4000-8000-000000000003";
  static constexpr char const* kIssue4 = "22222222-0000-4000-8000-000000000004";
};

}  // namespace qor::issuelog::test

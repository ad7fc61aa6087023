#pragma once

#include <filesystem>
#include <iosfwd>

namespace qor::issuelog {

// What qor-issue-log does with its command line: loads the project file, applies
// --select-issue and --search, then prints the panel (--text), writes a snapshot (--snapshot)
// or opens the window. Faults of the user's input (options, project file, an unknown issue) are
// one line on `err` and exit code 2, before any window exists.
class IssueLogProgram {
 public:
  [[nodiscard]] static int run(int argc, char** argv, std::filesystem::path const& defaultFile,
                               std::ostream& out, std::ostream& err);
};

}  // namespace qor::issuelog

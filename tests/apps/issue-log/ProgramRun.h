#pragma once

#include <filesystem>
#include <string>

namespace qor::issuelog::test {

// What a program run by a test left: its exit code and both outputs.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line of the test's own with its standard output in `out` (or sent to
// `stdoutTo` when given; `out` then reads empty) and its error output in `err`. Both files are
// read back and removed.
ProgramRun runShell(std::string const& command, std::filesystem::path const& out,
                    std::filesystem::path const& err, std::string const& stdoutTo = "");

// The bytes of a file; empty when it cannot be read.
std::string contentOf(std::filesystem::path const& path);

}  // namespace qor::issuelog::test

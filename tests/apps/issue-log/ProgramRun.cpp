/*
 * Runs a command through the shell with its outputs sent to files, then gives back the exit code
 * and the bytes of those files.
 */
#include "ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qor::issuelog::test {

ProgramRun runShell(std::string const& command, std::filesystem::path const& out,
                    std::filesystem::path const& err, std::string const& stdoutTo) {
  // Leftovers must go first: with `stdoutTo` given, the command does not write `out`, and an old
  // file there would be read as its output.
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  std::string const line =
      command + " >'" + (stdoutTo.empty() ? out.string() : stdoutTo) + "' 2>'" + err.string() + "'";
  int const status = std::system(line.c_str());
  ProgramRun result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = contentOf(out);
  result.err = contentOf(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

std::string contentOf(std::filesystem::path const& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace qor::issuelog::test

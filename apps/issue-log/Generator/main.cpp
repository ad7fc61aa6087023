// qor-project-generate: writes a seeded project file of N issues (Generator/ProjectGenerator.h),
// for tests, benchmarks and trying the issue log on large projects.

#include "Generator/ProjectGenerator.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path const& target) {
    std::filesystem::path const folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int const descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
      throw std::runtime_error("cannot create a temporary file in " + folder.string() + ": " +
                               std::strerror(errno));
    }
    // mkstemp makes the file private; the target gets the permissions of any new file.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(descriptor, 0666 & ~mask);
    ::close(descriptor);
    m_path = pattern;
  }
  ~TemporaryFile() {
    if (!m_path.empty()) {
      std::error_code ignored;
      std::filesystem::remove(m_path, ignored);
    }
  }
  TemporaryFile(TemporaryFile const&) = delete;
  TemporaryFile& operator=(TemporaryFile const&) = delete;

  [[nodiscard]] std::filesystem::path const& path() const { return m_path; }

  // Flushes the bytes to the disk and renames the file to `target`, then flushes the folder.
  void commit(std::filesystem::path const& target) {
    int const descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
      int const code = errno;
      if (descriptor >= 0) {
        ::close(descriptor);
      }
      throw std::runtime_error("cannot flush " + target.string() + ": " + std::strerror(code));
    }
    ::close(descriptor);
    if (std::rename(m_path.c_str(), target.c_str()) != 0) {
      throw std::runtime_error("cannot rename the temporary file to " + target.string() + ": " +
                               std::strerror(errno));
    }
    m_path.clear();
    std::filesystem::path const folder = target.has_parent_path() ? target.parent_path() : ".";
    if (int const folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderDescriptor >= 0) {
      (void)::fsync(folderDescriptor);
      ::close(folderDescriptor);
    }
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace

int main(int argc, char** argv) {
  qor::issuelog::GeneratorOptions options;
  std::string out;
  CLI::App app("Writes a seeded issue-log project file; the same options give the same bytes.",
               "qor-project-generate");
  app.add_option("OUT", out, "The project file to write (replaced whole or not at all)")
      ->type_name("OUT.json")
      ->required();
  // Bounds keep a mistyped count from filling the memory or the disk.
  app.add_option("--issues", options.issues, "Number of issues")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{0}, std::size_t{20'000'000}))
      ->capture_default_str();
  app.add_option("--seed", options.seed, "Seed of the random choices")->type_name("S")->capture_default_str();
  app.add_option("--read-fraction", options.readFraction, "Share of issues and clashes marked read")
      ->type_name("F")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  app.add_option("--clashes", options.clashes, "Clashes of the collision detection (0: no such section)")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{0}, std::size_t{1'000'000}))
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (CLI::ParseError const& error) {
    // --help answers 0; a bad command line 2, as the issue log does.
    return app.exit(error) == 0 ? 0 : 2;
  }
  try {
    std::filesystem::path const target(out);
    TemporaryFile temporary(target);
    {
      std::ofstream stream(temporary.path(), std::ios::binary | std::ios::trunc);
      if (!stream) {
        throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(errno));
      }
      stream.exceptions(std::ios::badbit | std::ios::failbit);
      qor::issuelog::writeGeneratedProject(stream, options);
      stream.close();
    }
    temporary.commit(target);
  } catch (std::ios_base::failure const&) {
    std::cerr << "qor-project-generate: cannot write " << out << ": " << std::strerror(errno) << "\n";
    return 1;
  } catch (std::exception const& error) {
    std::cerr << "qor-project-generate: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

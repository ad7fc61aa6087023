/*
 * Measures elapsed milliseconds, parses size lists and writes generated project files for the
 * benchmark programs.
 */
#include "Qor/Bench/StoreBenchSupport.h"

#include "Generator/ProjectGenerator.h"

#include <fstream>
#include <sstream>

namespace qor::bench {

double msSince(StoreBenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(StoreBenchClock::now() - start).count();
}

std::vector<std::size_t> sizesOf(std::string const& text) {
  std::vector<std::size_t> sizes;
  std::stringstream stream(text);
  std::string item;
  // "10,20" gives two sizes and empty text none. An empty item, as in "10,,20", makes std::stoul
  // throw.
  while (std::getline(stream, item, ',')) {
    sizes.push_back(std::stoul(item));
  }
  return sizes;
}

void writeGeneratedProjectFile(std::filesystem::path const& path, std::size_t issues, std::uint64_t seed) {
  std::ofstream out(path, std::ios::binary);
  issuelog::GeneratorOptions options;
  options.issues = issues;
  options.seed = seed;
  issuelog::writeGeneratedProject(out, options);
}

}  // namespace qor::bench

#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace qor::issuelog {

// What a generated project file holds. The same options give the same bytes on every machine and
// in every build: the random numbers, the number formatting and the order are all our own.
struct GeneratorOptions {
  std::size_t issues = 1000;
  std::uint64_t seed = 1;
  // The share of issues (and clashes) marked read, 0 to 1.
  double readFraction = 0.3;
  // Clashes of the collision detection, spread over three runs; 0 leaves the section out.
  std::size_t clashes = 24;
};

// Writes a project file (docs/issue-file.md) shaped like the sample: a hospital wing (more wings
// for more issues) with heating, ventilation and sanitary systems, their objects, and `issues`
// findings of the design checks with texts of realistic length, in the sample's layout (one
// space of indentation per level, UTF-8). A million issues are roughly 450 MB. Throws
// std::ios_base::failure when the stream fails.
void writeGeneratedProject(std::ostream& out, GeneratorOptions const& options);

}  // namespace qor::issuelog

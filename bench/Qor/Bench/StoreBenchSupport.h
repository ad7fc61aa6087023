#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::bench {

// What the store benchmark programs (a file store, a server store) share: their clock, their
// list of sizes, and the generated project file each size starts from.
using StoreBenchClock = std::chrono::steady_clock;

[[nodiscard]] double msSince(StoreBenchClock::time_point start);

// The issue counts of a comma-separated argument ("10000,100000").
[[nodiscard]] std::vector<std::size_t> sizesOf(std::string const& text);

// Writes a generated project file of `issues` issues from `seed`.
void writeGeneratedProjectFile(std::filesystem::path const& path, std::size_t issues, std::uint64_t seed);

}  // namespace qor::bench

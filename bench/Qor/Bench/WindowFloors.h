#pragma once

#include <cstddef>
#include <filesystem>

namespace qor::bench {

// The floors the window benchmark sets its opens against: only the work the contract cannot
// avoid, with the fastest libraries for it, in the same process and run.
class WindowFloors {
 public:
  // A first open's floor: the project file read and walked with simdjson's On Demand parser,
  // every field of every issue taken (texts unescaped, numbers and flags converted, the object
  // and solver lists walked), and the issues' rows inserted into an empty SQLite table at
  // `scratch` in one transaction, with the settings the store's import uses. Answers the
  // milliseconds; `issues` receives the rows written.
  [[nodiscard]] static double firstOpenMs(std::filesystem::path const& projectFile,
                                          std::filesystem::path const& scratch, std::size_t& issues);
  // A later open's floor: sqlite3's own read of every column of every row of the store's issues
  // table. Answers the milliseconds; `issues` receives the rows read.
  [[nodiscard]] static double laterOpenMs(std::filesystem::path const& store, std::size_t& issues);
};

}  // namespace qor::bench

#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qor::bcf::test {

// The entries of a zip archive read back with the zip library, in the archive's order.
class BcfArchiveContents {
 public:
  // Throws std::runtime_error when the archive cannot be opened or an entry cannot be read.
  explicit BcfArchiveContents(std::filesystem::path const& archive);

  [[nodiscard]] std::vector<std::string> names() const;
  // The entry's bytes; throws std::out_of_range when there is none of that name.
  [[nodiscard]] std::string const& entry(std::string const& name) const;

 private:
  std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace qor::bcf::test

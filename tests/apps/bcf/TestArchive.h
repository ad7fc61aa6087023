#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qor::bcf::test {

// A zip archive made entry by entry for the reader's tests, hostile ones included: names are
// written as given, and an entry may be marked a symbolic link.
class TestArchive {
 public:
  TestArchive& add(std::string name, std::string content);
  TestArchive& addSymlink(std::string name, std::string target);
  // Writes the archive, deflated; throws std::runtime_error when the zip library refuses.
  void write(std::filesystem::path const& path) const;

 private:
  struct Entry {
    std::string name;
    std::string content;
    bool symlink = false;
  };
  std::vector<Entry> m_entries;
};

}  // namespace qor::bcf::test

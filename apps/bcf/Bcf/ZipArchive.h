#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qor::bcf {

// A zip archive assembled in memory: entries are added by name and the whole archive is produced
// at once, so nothing reaches the disk until the caller writes the finished bytes.
class ZipArchive {
 public:
  // `name` is the entry's path inside the archive ("folder/file"), `content` its bytes.
  void add(std::string name, std::string content);

  // The archive's bytes, entries deflated, in the order added. Throws std::runtime_error with
  // the zip library's message when the archive cannot be assembled.
  [[nodiscard]] std::string bytes() const;

 private:
  std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace qor::bcf

#pragma once

#include <stdexcept>
#include <string>

namespace qor::bcf {

// An archive refused by the reader: the one line says which archive, which entry (when the fault
// lies in one) and why.
class BcfArchiveError : public std::runtime_error {
 public:
  // "ARCHIVE: ENTRY: WHY", or "ARCHIVE: WHY" for an empty entry.
  BcfArchiveError(std::string archive, std::string entry, std::string const& why);

  [[nodiscard]] std::string const& archive() const { return m_archive; }
  [[nodiscard]] std::string const& entry() const { return m_entry; }

 private:
  std::string m_archive;
  std::string m_entry;
};

}  // namespace qor::bcf

/*
 * Reads a whole zip archive into memory, so that a test can look at names and bytes after the
 * archive has been closed again. The constructor does all the libzip work and throws at the first
 * entry it cannot read; the lookups afterwards walk the stored pairs.
 */
#include "BcfArchiveContents.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace qor::bcf::test {

namespace {

// Closes the archive without writing anything back, which is enough for one opened read-only.
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

BcfArchiveContents::BcfArchiveContents(std::filesystem::path const& archive) {
  int errorCode = 0;
  // ZIP_CHECKCONS adds stricter consistency checks, so an inconsistent archive already fails at
  // opening.
  std::unique_ptr<zip_t, ArchiveDiscard> zip{
      zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode)};
  if (!zip) {
    throw std::runtime_error("cannot open " + archive.string() + " (libzip error " +
                             std::to_string(errorCode) + ")");
  }
  zip_int64_t const count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    auto const entryIndex = static_cast<zip_uint64_t>(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), entryIndex, 0, &stat) != 0) {
      throw std::runtime_error("cannot stat entry " + std::to_string(index));
    }
    // Declared after zip, so it is closed before the archive it belongs to.
    std::unique_ptr<zip_file_t, FileClose> file{zip_fopen_index(zip.get(), entryIndex, 0)};
    if (!file) {
      throw std::runtime_error(std::string{"cannot open entry "} + stat.name);
    }
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    zip_int64_t const read = zip_fread(file.get(), content.data(), content.size());
    // A short read counts as a failure too: content would otherwise end in leftover zero bytes.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
      throw std::runtime_error(std::string{"cannot read entry "} + stat.name);
    }
    m_entries.emplace_back(stat.name, std::move(content));
  }
}

std::vector<std::string> BcfArchiveContents::names() const {
  std::vector<std::string> result;
  for (auto const& [name, content] : m_entries) {
    result.push_back(name);
  }
  return result;
}

// The reference points into m_entries and must not outlive this object.
std::string const& BcfArchiveContents::entry(std::string const& name) const {
  for (auto const& [entryName, content] : m_entries) {
    if (entryName == name) {
      return content;
    }
  }
  throw std::out_of_range("no entry " + name);
}

}  // namespace qor::bcf::test

/*
 * Builds a zip file from entries collected in memory. The add calls only queue entries and can be
 * chained; write then hands them to libzip in the order they were added, and can be repeated
 * because it leaves the queue unchanged.
 */
#include "TestArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>
#include <utility>

namespace qor::bcf::test {

TestArchive& TestArchive::add(std::string name, std::string content) {
  m_entries.push_back({std::move(name), std::move(content), false});
  return *this;
}

TestArchive& TestArchive::addSymlink(std::string name, std::string target) {
  m_entries.push_back({std::move(name), std::move(target), true});
  return *this;
}

void TestArchive::write(std::filesystem::path const& path) const {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    throw std::runtime_error("cannot create " + path.string());
  }
  for (Entry const& entry : m_entries) {
    // The last argument 0 leaves the buffer with the entry: libzip reads it as late as zip_close,
    // so m_entries must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    zip_int64_t const index =
        source == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive owns the source only after a successful add; until then it is freed here. A
      // null source is accepted.
      zip_source_free(source);
      // Copied first, because zip_discard frees the archive that holds the message.
      std::string const message = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error("cannot add " + entry.name + ": " + message);
    }
    if (entry.symlink) {
      zip_uint32_t const mode = S_IFLNK | 0777U;
      // Unix keeps the file mode in the upper 16 bits of the attributes: octal 120777 is hex A1FF,
      // stored as A1FF0000.
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       mode << 16U);
    }
  }
  // The file is written only here. A failed close leaves the archive open, so it still has to be
  // discarded.
  if (zip_close(archive) != 0) {
    std::string const message = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error("cannot write " + path.string() + ": " + message);
  }
}

}  // namespace qor::bcf::test

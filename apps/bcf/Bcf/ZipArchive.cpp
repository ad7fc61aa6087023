#include "QorIssueUi/Bcf/ZipArchive.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qor::bcf {

namespace {

struct SourceRelease {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceRelease>;
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

// For an error the archive or a source owns (they release it themselves).
[[noreturn]] void fail(std::string const& what, zip_error_t* error) {
  throw std::runtime_error(what + ": " + zip_error_strerror(error));
}

// For an error of our own, released here.
[[noreturn]] void failReleasing(std::string const& what, zip_error_t* error) {
  std::string message = what + ": " + zip_error_strerror(error);
  zip_error_fini(error);
  throw std::runtime_error(message);
}

// Reads the whole of an in-memory source after the archive was closed into it.
std::string sourceContents(zip_source_t* source) {
  if (zip_source_open(source) < 0) {
    fail("cannot read the assembled archive", zip_source_error(source));
  }
  std::string result;
  char buffer[16384];
  for (;;) {
    zip_int64_t const count = zip_source_read(source, buffer, sizeof buffer);
    if (count < 0) {
      zip_source_close(source);
      fail("cannot read the assembled archive", zip_source_error(source));
    }
    if (count == 0) {
      break;
    }
    result.append(buffer, static_cast<std::size_t>(count));
  }
  zip_source_close(source);
  return result;
}

}  // namespace

void ZipArchive::add(std::string name, std::string content) {
  m_entries.emplace_back(std::move(name), std::move(content));
}

std::string ZipArchive::bytes() const {
  zip_error_t error;
  zip_error_init(&error);
  SourcePtr target{zip_source_buffer_create(nullptr, 0, 0, &error)};
  if (!target) {
    failReleasing("cannot create the archive buffer", &error);
  }
  // The archive takes a reference and drops it when closed; this one keeps the buffer for reading.
  zip_source_keep(target.get());
  ArchivePtr archive{zip_open_from_source(target.get(), ZIP_CREATE | ZIP_TRUNCATE, &error)};
  if (!archive) {
    zip_source_free(target.get());  // the reference the failed open did not take over
    failReleasing("cannot create the archive", &error);
  }
  // The entry sources point into m_entries, which outlive zip_close below.
  for (auto const& [name, content] : m_entries) {
    zip_source_t* entry = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    if (entry == nullptr) {
      fail("cannot add " + name, zip_get_error(archive.get()));
    }
    if (zip_file_add(archive.get(), name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(entry);
      fail("cannot add " + name, zip_get_error(archive.get()));
    }
  }
  if (zip_close(archive.get()) < 0) {
    fail("cannot assemble the archive", zip_get_error(archive.get()));
  }
  (void)archive.release();  // zip_close freed it
  zip_error_fini(&error);
  return sourceContents(target.get());
}

}  // namespace qor::bcf

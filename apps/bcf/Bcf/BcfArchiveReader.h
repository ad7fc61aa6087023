#pragma once

#include "QorIssueUi/Bcf/BcfTopic.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::bcf {

// What one BCF archive holds, read whole: its version and its topics in the order of their
// folders' first entries.
struct BcfArchive {
  std::string version;  // the VersionId of bcf.version: "2.0", "2.1" or "3.0"
  std::vector<BcfTopic> topics;
};

// Reads BCF archives of 2.0, 2.1 and 3.0 that other tools wrote, refusing one that is not safe or
// not sound as a whole (BcfArchiveError, one line naming the archive and the entry): nothing of
// a refused archive is answered, and the archive is only read, never unpacked.
//
// Refused: what is not a zip archive or is cut short; an entry named with "..", an absolute path,
// a backslash or a drive letter, a symbolic link, two entries of one name; an entry whose size
// grows beyond kMostGrowth times its compressed size (from kSmallestChecked bytes on) or beyond
// kMostEntryBytes, as it claims or as it is read; an XML document beyond kMostXmlBytes (or
// documents beyond kMostXmlTotalBytes together, so that what is kept stays bounded), nested
// deeper than kMostDepth, not UTF-8, with a document type declaration (entities are never
// resolved); more than kMostTopics topics; a markup or viewpoint that breaks its schema where
// the reader looks (the message names the element: a required one missing, a Guid, a date, an
// IFC Guid or a colour malformed). Only bcf.version, the markups and the viewpoints they name
// are read; snapshots, documents and models are left unread.
class BcfArchiveReader {
 public:
  static constexpr std::uint64_t kMostEntryBytes = 512ULL << 20U;
  static constexpr std::uint64_t kMostGrowth = 100;
  static constexpr std::uint64_t kSmallestChecked = 64ULL << 10U;
  static constexpr std::uint64_t kMostXmlBytes = 16ULL << 20U;
  static constexpr std::uint64_t kMostXmlTotalBytes = 256ULL << 20U;
  static constexpr std::size_t kMostDepth = 64;
  static constexpr std::size_t kMostTopics = 10000;
  // Beyond this many entries an archive is refused before any is looked at (the zip library
  // holds the directory of what it opens, about 100 bytes an entry).
  static constexpr std::uint64_t kMostEntries = 200000;

  // Throws BcfArchiveError; the archive's name in messages is `archive` as given.
  [[nodiscard]] static BcfArchive read(std::filesystem::path const& archive);
  // The same for an archive held in memory (one kept in a project store, say), named `name` in
  // messages.
  [[nodiscard]] static BcfArchive readBytes(std::string const& name, std::string const& bytes);
};

}  // namespace qor::bcf

/*
 * Reads a BCF archive, from a path or from bytes in memory, into a BcfArchive, or throws
 * BcfArchiveError at the first fault. Opening it lists and checks the entries' headers before
 * anything is unpacked, and builds the index in which later steps look names up. Then bcf.version
 * is read, since it decides the layout the markups are read by, and each folder's markup.bcf gives
 * one topic, pulling in the viewpoint files it names. Every XML document takes the same route:
 * size limits, bounded unpacking, a UTF-8 check, parsing, then a walk that refuses document types
 * and deep nesting.
 */
#include "QorIssueUi/Bcf/BcfArchiveReader.h"

#include "QorIssueUi/Bcf/BcfArchiveError.h"
#include "QorIssueUi/Bcf/XmlText.h"

#include <sys/stat.h>
#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace qor::bcf {

namespace {

// Discarding closes the archive without trying to write anything back, which suits one opened
// read-only.
struct ArchiveClose {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveClose>;
using FilePtr = std::unique_ptr<zip_file_t, FileClose>;

// One entry as its header describes it. Both sizes are the archive's own claims, so readXmlEntry
// compares what it unpacks with `size`.
struct Entry {
  zip_uint64_t index = 0;
  std::string name;
  zip_uint64_t size = 0;
  zip_uint64_t compressedSize = 0;
};

// A name that stays inside the archive's own folder wherever it is unpacked.
std::optional<std::string> unsafeName(std::string_view name) {
  // Has to come first: front() below needs at least one character.
  if (name.empty()) {
    return "an entry without a name";
  }
  if (name.find('\\') != std::string_view::npos) {
    return "a backslash in an entry's name";
  }
  if (name.front() == '/') {
    return "an absolute path";
  }
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])) != 0) {
    return "a drive letter in an entry's name";
  }
  if (name.find('\0') != std::string_view::npos) {
    return "a NUL character in an entry's name";
  }
  // Compares whole parts between slashes, so "a/../b" is refused while "a..b" passes. Without a
  // further slash, `end` is the name's length and `start` moves past it, which ends the loop.
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t const end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") {
      return "\"..\" in an entry's name";
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool isUtf8(std::string_view text) {
  // Well-formed sequences only: no overlong forms, no surrogates, nothing beyond U+10FFFF.
  std::size_t index = 0;
  while (index < text.size()) {
    auto const lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    // The lead byte gives the length. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could
    // only start overlong forms, and 0xF5 upwards would lie beyond U+10FFFF, so all of these fall
    // to the last branch.
    if (lead < 0x80U) {
      length = 1;
    } else if (lead >= 0xC2U && lead <= 0xDFU) {
      length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
      length = 3;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
      length = 4;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text; without this the loop below would read past it.
    if (index + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      auto const byte = static_cast<unsigned char>(text[index + k]);
      unsigned char low = 0x80U;
      unsigned char high = 0xBFU;
      // Only the second byte's range depends on the lead. E0 80 would be overlong, ED A0 would
      // start the surrogate U+D800, F0 80 would be overlong and F4 90 would be U+110000; the
      // narrowed bounds shut out each of them.
      if (k == 1) {
        if (lead == 0xE0U) {
          low = 0xA0U;
        } else if (lead == 0xEDU) {
          high = 0x9FU;
        } else if (lead == 0xF0U) {
          low = 0x90U;
        } else if (lead == 0xF4U) {
          high = 0x8FU;
        }
      }
      if (byte < low || byte > high) {
        return false;
      }
    }
    index += length;
  }
  return true;
}

// Checks the length itself, so a caller may ask about a position near or past the end and simply
// gets false.
bool digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) {
    return false;
  }
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(at + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// xs:dateTime: YYYY-MM-DDThh:mm:ss, an optional fraction, an optional zone (Z or +hh:mm).
bool isDateTime(std::string_view text) {
  // The order matters: the length is tested before text[4] and the later separators are indexed,
  // and short-circuiting keeps those reads inside the text.
  if (!digits(text, 0, 4) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2) || text[7] != '-' ||
      !digits(text, 8, 2) || text[10] != 'T' || !digits(text, 11, 2) || text[13] != ':' ||
      !digits(text, 14, 2) || text[16] != ':' || !digits(text, 17, 2)) {
    return false;
  }
  // Reads two characters as a number without checking them; it may only be used on positions that
  // the test above found to be digits.
  auto number = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int const month = number(5);
  int const day = number(8);
  // Each field is held to its own range, whatever the month's length. Hour 24 is let through for
  // midnight at the end of a day, and second 60 for a leap second.
  if (month < 1 || month > 12 || day < 1 || day > 31 || number(11) > 24 || number(14) > 59 ||
      number(17) > 60) {
    return false;
  }
  // Position 19 is the first after the seconds. For "2024-05-01T10:00:00.5+02:00" the fraction
  // moves `at` to 21, and the zone's six characters then end exactly at the length, 27.
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::size_t const begin = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      ++at;
    }
    // A point must be followed by at least one digit.
    if (at == begin) {
      return false;
    }
  }
  if (at == text.size()) {
    return true;
  }
  if (text[at] == 'Z') {
    return at + 1 == text.size();
  }
  // The zone has to take up the whole rest: `at + 6 == text.size()` refuses trailing characters as
  // well as a short zone.
  return (text[at] == '+' || text[at] == '-') && at + 6 == text.size() && digits(text, at + 1, 2) &&
         text[at + 3] == ':' && digits(text, at + 4, 2);
}

// The length test comes before the parser: 32 hexadecimal digits and 4 hyphens make 36, while a
// form with braces would have 38. An absent attribute arrives as empty text and gives nullopt.
std::optional<Guid> bcfGuid(std::string_view text) {
  // The schemas' pattern: the canonical text without braces, in either case.
  if (text.size() != 36) {
    return std::nullopt;
  }
  return Guid::tryParse(text);
}

// Six or eight hexadecimal digits with nothing before them: "FF0000" and "80FF0000" pass,
// "#FF0000" does not.
bool isColor(std::string_view text) {
  return (text.size() == 6 || text.size() == 8) && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// One archive being read; every fault becomes a BcfArchiveError naming it.
class Reading {
 public:
  explicit Reading(std::filesystem::path const& path) : m_name(path.string()) {
    int error = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks while opening, so a damaged
    // archive tends to fail here instead of halfway through the topics.
    m_archive.reset(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!m_archive) {
      refuseOpen(error);
    }
    listEntries();
  }

  // `bytes` outlives the reading.
  Reading(std::string name, std::string const& bytes) : m_name(std::move(name)) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from `bytes` and makes no copy,
    // which is why `bytes` has to outlive the reading.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
      zip_error_fini(&error);
      fail({}, "cannot read the archive");
    }
    // The archive takes over the source only when opening succeeds. On failure the source is still
    // ours and must be freed, and the code must be taken out of `error` before that is released.
    m_archive.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!m_archive) {
      zip_source_free(source);
      int const code = zip_error_code_zip(&error);
      zip_error_fini(&error);
      refuseOpen(code);
    }
    zip_error_fini(&error);
    listEntries();
  }

  // Turns libzip's code into words for both constructors. The text is put together before
  // zip_error_fini because the string from zip_error_strerror belongs to the error object; fail()
  // then throws.
  [[noreturn]] void refuseOpen(int error) const {
    {
      zip_error_t zipError;
      zip_error_init_with_code(&zipError, error);
      std::string why;
      switch (error) {
        case ZIP_ER_NOZIP:
          why = "not a zip archive (or one cut short)";
          break;
        case ZIP_ER_INCONS:
          why = "a damaged or cut-short zip archive";
          break;
        default:
          why = std::string("cannot open the archive: ") + zip_error_strerror(&zipError);
      }
      zip_error_fini(&zipError);
      fail({}, why);
    }
  }

  // Runs once the constructor has listed the entries. The version comes first because it selects
  // the layout for every markup; the topics follow in the order of the archive's entries.
  BcfArchive read() {
    BcfArchive result;
    auto const version = m_entries.find("bcf.version");
    if (version == m_entries.end()) {
      fail("bcf.version", "missing: every BCF archive has one");
    }
    result.version = readVersion(version->second);
    bool const v3 = result.version == "3.0";

    // The markups are collected before any is parsed, so that too many topics are refused without
    // unpacking them. The pointers stay valid because m_ordered no longer grows after
    // construction.
    std::vector<Entry const*> markups;
    for (Entry const& entry : m_ordered) {
      std::size_t const slash = entry.name.find('/');
      // Only a markup exactly one folder deep counts: "a/markup.bcf" is taken, "markup.bcf" and
      // "a/b/markup.bcf" are passed over.
      if (slash != std::string::npos && entry.name.substr(slash + 1) == "markup.bcf") {
        markups.push_back(&entry);
      }
    }
    if (markups.size() > BcfArchiveReader::kMostTopics) {
      fail({}, std::to_string(markups.size()) + " topics, more than the " +
                   std::to_string(BcfArchiveReader::kMostTopics) + " an archive may hold here");
    }
    std::unordered_set<Guid> seen;
    for (Entry const* markup : markups) {
      BcfTopic topic = readMarkup(*markup, v3, result.version == "2.0");
      // Folder names differ between entries, but two folders can still carry the same Topic/@Guid.
      // insert() reports that, and the archive is refused instead of keeping one of the two.
      if (!seen.insert(topic.guid).second) {
        fail(markup->name, "Topic/@Guid: the topic " + topic.guid.toString() + " is in the archive twice");
      }
      result.topics.push_back(std::move(topic));
    }
    return result;
  }

 private:
  [[noreturn]] void fail(std::string const& entry, std::string const& why) const {
    throw BcfArchiveError(m_name, entry, why);
  }

  // Called by both constructors as soon as m_archive is set. It checks every entry by its header
  // alone, including those that are never unpacked, and fills m_entries and m_ordered.
  void listEntries() {
    zip_int64_t const count = zip_get_num_entries(m_archive.get(), 0);
    if (count < 0) {
      fail({}, "cannot list the archive's entries");
    }
    if (static_cast<zip_uint64_t>(count) > BcfArchiveReader::kMostEntries) {
      fail({}, std::to_string(count) + " entries, more than the " +
                   std::to_string(BcfArchiveReader::kMostEntries) + " an archive may hold here");
    }
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
      zip_stat_t stat;
      zip_stat_init(&stat);
      // The name is a pointer that is set only when its valid bit is, so the bit is tested before
      // a string is built from it.
      if (zip_stat_index(m_archive.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
        fail("entry " + std::to_string(index), "cannot read the entry's header");
      }
      Entry entry{index, stat.name, stat.size, stat.comp_size};
      if (auto const unsafe = unsafeName(entry.name)) {
        fail(entry.name, "refused: " + *unsafe);
      }
      // Archives made on Unix keep the file's mode in the upper 16 bits of the external
      // attributes. A link with mode 0120777 leaves 0120000 after the shift and mask, which is
      // S_IFLNK. For other systems these bits have no such meaning, hence the test of `system`.
      zip_uint8_t system = 0;
      zip_uint32_t attributes = 0;
      if (zip_file_get_external_attributes(m_archive.get(), index, 0, &system, &attributes) == 0 &&
          system == ZIP_OPSYS_UNIX && ((attributes >> 16U) & S_IFMT) == S_IFLNK) {
        fail(entry.name, "refused: a symbolic link");
      }
      checkGrowth(entry, entry.size);
      // A name ending in a slash is a folder. Folders pass the checks above but are not indexed,
      // so a repeated folder entry does no harm, while a repeated file name would leave open which
      // of the two is meant.
      bool const folder = entry.name.back() == '/';
      if (!folder && !m_entries.emplace(entry.name, entry).second) {
        fail(entry.name, "refused: two entries of this name");
      }
      if (!folder) {
        m_ordered.push_back(entry);
      }
    }
  }

  // Judges the claimed size before unpacking: first against a fixed limit, then against the packed
  // size. Entries below kSmallestChecked skip the ratio, since small repetitive files can pack
  // very tightly.
  void checkGrowth(Entry const& entry, zip_uint64_t size) const {
    if (size > BcfArchiveReader::kMostEntryBytes) {
      fail(entry.name, "refused: it unpacks to more than " +
                           std::to_string(BcfArchiveReader::kMostEntryBytes >> 20U) + " MiB");
    }
    // Dividing avoids the overflow that multiplying compressedSize could cause. Rounding down is
    // slightly lenient: were the limit 100, then 1000 packed bytes could claim up to 100099 and
    // would be refused from 100100.
    if (size >= BcfArchiveReader::kSmallestChecked &&
        size / BcfArchiveReader::kMostGrowth > entry.compressedSize) {
      fail(entry.name, "refused: it unpacks to more than " + std::to_string(BcfArchiveReader::kMostGrowth) +
                           " times its packed size");
    }
  }

  // The bytes of an XML entry, never more than kMostXmlBytes held.
  std::string readXmlEntry(Entry const& entry) const {
    // Tested on the header's size before anything is unpacked; it also bounds the reserve() below.
    if (entry.size > BcfArchiveReader::kMostXmlBytes) {
      fail(entry.name, "refused: an XML document of more than " +
                           std::to_string(BcfArchiveReader::kMostXmlBytes >> 20U) + " MiB");
    }
    // What is kept of the documents grows with what is read of them: the whole is bounded too.
    m_xmlBytes += entry.size;
    // The claimed size is added on every read, so a viewpoint file named by two markup entries
    // counts twice. The sum cannot wrap, since each addend has passed the limit above and the
    // first excess throws.
    if (m_xmlBytes > BcfArchiveReader::kMostXmlTotalBytes) {
      fail(entry.name, "refused: the archive's XML documents hold more than " +
                           std::to_string(BcfArchiveReader::kMostXmlTotalBytes >> 20U) + " MiB together");
    }
    FilePtr file{zip_fopen_index(m_archive.get(), entry.index, 0)};
    if (!file) {
      fail(entry.name, std::string("cannot be read: ") + zip_strerror(m_archive.get()));
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(entry.size));
    std::array<char, 65536> buffer{};
    // Reads on until libzip reports the end with 0 instead of stopping at the expected size: that
    // shows up surplus data, and lets libzip compare the checksum, which it does on reaching the
    // end.
    for (;;) {
      zip_int64_t const got = zip_fread(file.get(), buffer.data(), buffer.size());
      if (got < 0) {
        fail(entry.name, std::string("cannot be read (a damaged or cut-short archive): ") +
                             zip_file_strerror(file.get()));
      }
      if (got == 0) {
        break;
      }
      bytes.append(buffer.data(), static_cast<std::size_t>(got));
      // The header's size may lie: what is read counts.
      if (bytes.size() > entry.size || bytes.size() > BcfArchiveReader::kMostXmlBytes) {
        fail(entry.name, "refused: it unpacks to more than its header says");
      }
    }
    // Too many bytes were caught in the loop; this catches too few, so what is returned has
    // exactly the size the header gave.
    if (bytes.size() != entry.size) {
      fail(entry.name, "cannot be read: it is shorter than its header says");
    }
    return bytes;
  }

  // The one way from an entry to a document. Nodes and the strings they hand out belong to the
  // returned document, so callers keep it in a local for as long as they use them.
  pugi::xml_document parsedXml(Entry const& entry) const {
    std::string bytes = readXmlEntry(entry);
    // The byte order mark is dropped before parsing, so a byte offset in an error message counts
    // from the character after it.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
      bytes.erase(0, 3);
    }
    // pugixml is told the encoding and does not validate it, so malformed sequences have to be
    // stopped before they get into titles and comments.
    if (!isUtf8(bytes)) {
      fail(entry.name, "refused: the text is not UTF-8");
    }
    pugi::xml_document document;
    // parse_doctype keeps a document type declaration as a node, so that it can be refused; its
    // entities are never expanded (pugixml expands only the predefined ones and character
    // references).
    pugi::xml_parse_result const parsed = document.load_buffer(
        bytes.data(), bytes.size(), (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi,
        pugi::encoding_utf8);
    if (!parsed) {
      fail(entry.name, std::string("not well-formed XML (") + parsed.description() + " at byte " +
                           std::to_string(parsed.offset) + ")");
    }
    // Depth-first without recursion: a hostile document cannot use up the stack here.
    pugi::xml_node node = document.first_child();
    // The document's own children are at depth 1, and text counts as a node: in <a><b>t</b></a>
    // the "t" is at depth 3.
    std::size_t depth = 1;
    while (node) {
      if (node.type() == pugi::node_doctype) {
        fail(entry.name, "refused: a document type declaration (DOCTYPE), which BCF does not use");
      }
      if (depth > BcfArchiveReader::kMostDepth) {
        fail(entry.name,
             "refused: elements nested more than " + std::to_string(BcfArchiveReader::kMostDepth) + " deep");
      }
      // Goes down first and judges the child in the next round, so every node passes both tests
      // above.
      if (node.first_child()) {
        node = node.first_child();
        ++depth;
        continue;
      }
      // With no child left, climbs to the nearest ancestor that has a next sibling, taking one off
      // the depth at each step. Reaching the document itself means all is visited; the null node
      // then ends both loops.
      while (node && !node.next_sibling()) {
        node = node.parent();
        --depth;
        if (node == document) {
          node = pugi::xml_node();
        }
      }
      if (node) {
        node = node.next_sibling();
      }
    }
    return document;
  }

  // Accepts the three known versions by exact text, so "2.1.0" or " 3.0" is refused. read()
  // compares the returned text again to choose the layout.
  std::string readVersion(Entry const& entry) const {
    pugi::xml_document const document = parsedXml(entry);
    pugi::xml_node const root = document.child("Version");
    if (!root) {
      fail(entry.name, "schema: the Version element is missing");
    }
    std::string const id = root.attribute("VersionId").value();
    for (char const* known : {"2.0", "2.1", "3.0"}) {
      if (id == known) {
        return id;
      }
    }
    // The version is the archive's own text: cut to 20 bytes and sanitized before it goes into the
    // message.
    fail(entry.name, "Version/@VersionId: version " + XmlText::sanitized(id.substr(0, 20)) +
                         " is not read here (2.0, 2.1 and 3.0 are)");
  }

  // A null node yields empty text in pugixml, so an optional element that is absent reads as ""
  // and needs no test by the caller.
  static std::string text(pugi::xml_node node) { return XmlText::sanitized(node.child_value()); }
  static std::string text(pugi::xml_node node, char const* child) { return text(node.child(child)); }

  // `where` is the element's path, used only in the message. An absent attribute and a malformed
  // one are reported differently.
  Guid requiredGuid(Entry const& entry, pugi::xml_node node, std::string const& where) const {
    pugi::xml_attribute const attribute = node.attribute("Guid");
    if (!attribute) {
      fail(entry.name, "schema: " + where + "/@Guid is required");
    }
    auto const guid = bcfGuid(attribute.value());
    if (!guid) {
      fail(entry.name, "schema: " + where + "/@Guid is not a Guid");
    }
    return *guid;
  }

  // The element must be there in any case; `nonBlank` also demands visible content. Callers mostly
  // pass v3 for it, so an empty Title is accepted from 2.0 and 2.1 but not from 3.0.
  std::string requiredText(Entry const& entry, pugi::xml_node parent, char const* child,
                           std::string const& where, bool nonBlank) const {
    pugi::xml_node const node = parent.child(child);
    if (!node) {
      fail(entry.name, "schema: " + where + "/" + child + " is required");
    }
    std::string value = text(node);
    if (nonBlank && !XmlText::hasNonBlank(value)) {
      fail(entry.name, "schema: " + where + "/" + child + " is blank");
    }
    return value;
  }

  // `required` only decides about a missing element, which otherwise gives "". An element that is
  // present must hold a valid date even when it is optional, so an empty <DueDate/> is refused.
  // The text is returned as written, without conversion to another zone.
  std::string date(Entry const& entry, pugi::xml_node parent, char const* child, std::string const& where,
                   bool required) const {
    pugi::xml_node const node = parent.child(child);
    if (!node) {
      if (required) {
        fail(entry.name, "schema: " + where + "/" + child + " is required");
      }
      return {};
    }
    std::string const value = text(node);
    if (!isDateTime(value)) {
      fail(entry.name, "schema: " + where + "/" + child + " is not a date and time (xs:dateTime)");
    }
    return value;
  }

  BcfTopic::Comment readComment(Entry const& entry, pugi::xml_node node, std::string const& where,
                                bool v3) const {
    BcfTopic::Comment comment;
    comment.guid = requiredGuid(entry, node, where);
    comment.date = date(entry, node, "Date", where, true);
    comment.author = requiredText(entry, node, "Author", where, v3);
    // In 3.0 the text may be missing altogether, while before that the element has to exist,
    // though it may be empty.
    comment.text = v3 ? text(node, "Comment") : requiredText(entry, node, "Comment", where, false);
    // The reference is optional but needs a valid Guid once present. It is not matched with the
    // topic's viewpoints here, as readMarkup reads those after the comments.
    if (pugi::xml_node const viewpoint = node.child("Viewpoint")) {
      comment.viewpoint = requiredGuid(entry, viewpoint, where + "/Viewpoint");
    }
    comment.modifiedDate = date(entry, node, "ModifiedDate", where, false);
    comment.modifiedAuthor = text(node, "ModifiedAuthor");
    return comment;
  }

  BcfTopic::Component readComponent(Entry const& entry, pugi::xml_node node, std::string const& where) const {
    BcfTopic::Component component;
    // A component may lack an IfcGuid, and the field then keeps its default. Once the attribute is
    // present it must fit the pattern, so an empty one is refused as well.
    if (pugi::xml_attribute const ifc = node.attribute("IfcGuid")) {
      component.ifcGuid = ifc.value();
      // The schemas ask for 22 characters of the alphabet only; a first digit beyond "3" (more
      // than 128 bits) passes them and matches no object.
      if (component.ifcGuid.size() != 22 ||
          component.ifcGuid.find_first_not_of(
              "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$") != std::string::npos) {
        fail(entry.name,
             "schema: " + where + "/@IfcGuid is not an IFC Guid (22 characters of 0-9, A-Z, a-z, _, $)");
      }
    }
    component.originatingSystem = text(node, "OriginatingSystem");
    component.authoringToolId = text(node, "AuthoringToolId");
    return component;
  }

  // Passing a null `list` is fine: it has no children and gives an empty vector. The callers count
  // on this for absent Selection and Exceptions elements.
  std::vector<BcfTopic::Component> components(Entry const& entry, pugi::xml_node list,
                                              std::string const& where) const {
    std::vector<BcfTopic::Component> result;
    for (pugi::xml_node const node : list.children("Component")) {
      result.push_back(readComponent(entry, node, where + "/Component"));
    }
    return result;
  }

  // Fills in a viewpoint the caller has begun. A Guid already set from the markup wins and is not
  // compared with the file's own.
  void readViewpointFile(Entry const& entry, BcfTopic::Viewpoint& viewpoint) const {
    pugi::xml_document const document = parsedXml(entry);
    pugi::xml_node const root = document.child("VisualizationInfo");
    if (!root) {
      fail(entry.name, "schema: the VisualizationInfo element is missing");
    }
    if (viewpoint.guid.isNull()) {
      // A viewpoint no markup entry names (2.0's by convention) goes by its own Guid, if any.
      if (auto const guid = bcfGuid(root.attribute("Guid").value())) {
        viewpoint.guid = *guid;
      }
    }
    pugi::xml_node const list = root.child("Components");
    viewpoint.selection = components(entry, list.child("Selection"), "Components/Selection");
    if (pugi::xml_node const visibility = list.child("Visibility")) {
      // Without the attribute the default that BcfTopic::Viewpoint starts with is kept, instead of
      // as_bool() turning the absence into false.
      if (pugi::xml_attribute const defaultVisibility = visibility.attribute("DefaultVisibility")) {
        viewpoint.defaultVisibility = defaultVisibility.as_bool();
      }
      viewpoint.visibilityExceptions =
          components(entry, visibility.child("Exceptions"), "Components/Visibility/Exceptions");
    }
    for (pugi::xml_node const color : list.child("Coloring").children("Color")) {
      BcfTopic::Coloring coloring;
      coloring.color = color.attribute("Color").value();
      if (!isColor(coloring.color)) {
        fail(entry.name, "schema: Components/Coloring/Color/@Color is not a colour (RRGGBB or AARRGGBB)");
      }
      // The components are either wrapped in a Components element or direct children of Color. The
      // shape found decides, so no version has to be passed in.
      pugi::xml_node const members = color.child("Components") ? color.child("Components") : color;
      coloring.components = components(entry, members, "Components/Coloring/Color");
      viewpoint.coloring.push_back(std::move(coloring));
    }
    // 2.0 lists every component once, with its state in attributes.
    for (pugi::xml_node const node : list.children("Component")) {
      // An absent Selected attribute reads as false. Where the components sit inside Selection or
      // Visibility, `list` has no direct Component children and this loop adds nothing.
      if (node.attribute("Selected").as_bool()) {
        viewpoint.selection.push_back(readComponent(entry, node, "Components/Component"));
      }
    }
  }

  // Reads one viewpoint entry of the markup and, if it names a file, that file too. Faults in the
  // entry are reported against the markup, faults inside the file against the file.
  void readViewpoint(std::string const& folder, pugi::xml_node node, BcfTopic& topic, Entry const& markup,
                     std::string const& where) const {
    BcfTopic::Viewpoint viewpoint;
    viewpoint.guid = requiredGuid(markup, node, where);
    viewpoint.file = text(node, "Viewpoint");
    viewpoint.snapshot = text(node, "Snapshot");
    if (!viewpoint.file.empty()) {
      // The name is joined to the topic's folder below, so it must be a plain file name. Any slash
      // is refused, which is stricter than unsafeName alone: "sub/view.bcfv" would pass that.
      if (viewpoint.file.find('/') != std::string::npos || unsafeName(viewpoint.file)) {
        fail(markup.name, "refused: " + where + "/Viewpoint names a file outside the topic's folder");
      }
      // The lookup is exact, including upper and lower case, and finds files only, since folders
      // are not in m_entries.
      auto const found = m_entries.find(folder + "/" + viewpoint.file);
      if (found == m_entries.end()) {
        fail(folder + "/" + viewpoint.file, "missing: " + where + "/Viewpoint names it");
      }
      readViewpointFile(found->second, viewpoint);
    }
    topic.viewpoints.push_back(std::move(viewpoint));
  }

  // Builds one topic. 3.0 wraps its lists in container elements inside Topic, while 2.0 and 2.1
  // repeat the elements directly, with comments and viewpoints beside Topic under Markup. `v20`
  // only relaxes the creation fields.
  BcfTopic readMarkup(Entry const& entry, bool v3, bool v20) const {
    // read() passes only names that contain a slash, so this is the topic's folder and never the
    // whole name.
    std::string const folder = entry.name.substr(0, entry.name.find('/'));
    pugi::xml_document const document = parsedXml(entry);
    pugi::xml_node const markup = document.child("Markup");
    if (!markup) {
      fail(entry.name, "schema: the Markup element is missing");
    }
    pugi::xml_node const node = markup.child("Topic");
    if (!node) {
      fail(entry.name, "schema: Markup/Topic is required");
    }
    BcfTopic topic;
    topic.guid = requiredGuid(entry, node, "Topic");
    // Only 3.0 insists on these two attributes; for the older versions they may be absent and come
    // out as empty text.
    for (char const* attribute : {"TopicType", "TopicStatus"}) {
      if (v3 && !XmlText::hasNonBlank(node.attribute(attribute).value())) {
        fail(entry.name, std::string("schema: Topic/@") + attribute + " is required");
      }
    }
    topic.topicType = XmlText::sanitized(node.attribute("TopicType").value());
    topic.topicStatus = XmlText::sanitized(node.attribute("TopicStatus").value());
    topic.title = requiredText(entry, node, "Title", "Topic", v3);
    topic.priority = text(node, "Priority");
    // In 3.0 a single Labels element holds Label children. Before that each Labels element is
    // itself one label, so a topic with three labels has three of them.
    if (v3) {
      for (pugi::xml_node const label : node.child("Labels").children("Label")) {
        topic.labels.push_back(text(label));
      }
    } else {
      for (pugi::xml_node const label : node.children("Labels")) {
        topic.labels.push_back(text(label));
      }
    }
    // 2.0 may omit the creation date and author, later versions may not. A date that is given is
    // checked in every version.
    topic.creationDate = date(entry, node, "CreationDate", "Topic", !v20);
    topic.creationAuthor =
        v20 ? text(node, "CreationAuthor") : requiredText(entry, node, "CreationAuthor", "Topic", v3);
    topic.modifiedDate = date(entry, node, "ModifiedDate", "Topic", false);
    topic.modifiedAuthor = text(node, "ModifiedAuthor");
    topic.dueDate = date(entry, node, "DueDate", "Topic", false);
    topic.assignedTo = text(node, "AssignedTo");
    topic.description = text(node, "Description");

    // Shared by both layouts, which differ only in where the elements sit and so in the path named
    // by a message.
    auto relatedTopic = [&](pugi::xml_node related, std::string const& where) {
      topic.relatedTopics.push_back(requiredGuid(entry, related, where));
    };
    if (v3) {
      for (pugi::xml_node const reference : node.child("DocumentReferences").children("DocumentReference")) {
        BcfTopic::DocumentReference document3;
        document3.guid = requiredGuid(entry, reference, "Topic/DocumentReferences/DocumentReference");
        // 3.0 has no flag for this: a Url child makes the reference external, and without one the
        // DocumentGuid is taken as the document.
        document3.external = static_cast<bool>(reference.child("Url"));
        document3.document = document3.external ? text(reference, "Url") : text(reference, "DocumentGuid");
        document3.description = text(reference, "Description");
        topic.documentReferences.push_back(std::move(document3));
      }
      for (pugi::xml_node const related : node.child("RelatedTopics").children("RelatedTopic")) {
        relatedTopic(related, "Topic/RelatedTopics/RelatedTopic");
      }
      for (pugi::xml_node const comment : node.child("Comments").children("Comment")) {
        topic.comments.push_back(readComment(entry, comment, "Topic/Comments/Comment", true));
      }
      for (pugi::xml_node const viewpoint : node.child("Viewpoints").children("ViewPoint")) {
        readViewpoint(folder, viewpoint, topic, entry, "Topic/Viewpoints/ViewPoint");
      }
    } else {
      for (pugi::xml_node const reference : node.children("DocumentReference")) {
        BcfTopic::DocumentReference document2;
        // The Guid is optional in this layout, so its absence leaves the field at its default, but
        // a malformed one is still refused.
        if (pugi::xml_attribute const guid = reference.attribute("Guid")) {
          auto const parsed = bcfGuid(guid.value());
          if (!parsed) {
            fail(entry.name, "schema: Topic/DocumentReference/@Guid is not a Guid");
          }
          document2.guid = *parsed;
        }
        document2.external = reference.attribute("isExternal").as_bool();
        document2.document = text(reference, "ReferencedDocument");
        document2.description = text(reference, "Description");
        topic.documentReferences.push_back(std::move(document2));
      }
      for (pugi::xml_node const related : node.children("RelatedTopic")) {
        relatedTopic(related, "Topic/RelatedTopic");
      }
      for (pugi::xml_node const comment : markup.children("Comment")) {
        topic.comments.push_back(readComment(entry, comment, "Markup/Comment", false));
      }
      for (pugi::xml_node const viewpoint : markup.children("Viewpoints")) {
        readViewpoint(folder, viewpoint, topic, entry, "Markup/Viewpoints");
      }
      // 2.0 may leave the list out and name the one viewpoint by convention.
      if (topic.viewpoints.empty() && m_entries.contains(folder + "/viewpoint.bcfv")) {
        BcfTopic::Viewpoint viewpoint;
        viewpoint.file = "viewpoint.bcfv";
        readViewpointFile(m_entries.at(folder + "/viewpoint.bcfv"), viewpoint);
        topic.viewpoints.push_back(std::move(viewpoint));
      }
    }
    return topic;
  }

  std::string m_name;
  ArchivePtr m_archive;
  // Holds the files by name for lookups; insertion into it is also what reveals duplicates.
  std::map<std::string, Entry> m_entries;
  // The same files in archive order, which the map loses by sorting; it fixes the order of the
  // topics.
  std::vector<Entry> m_ordered;
  // Running total of the XML sizes over the whole reading; mutable because the reading methods
  // that add to it are const.
  mutable std::uint64_t m_xmlBytes = 0;
};

}  // namespace

// The temporary Reading lives until the result has been built, then closes the archive.
BcfArchive BcfArchiveReader::read(std::filesystem::path const& archive) {
  return Reading(archive).read();
}

// `name` only labels the error messages; no file of that name is opened. `bytes` is needed only
// until this returns.
BcfArchive BcfArchiveReader::readBytes(std::string const& name, std::string const& bytes) {
  return Reading(name, bytes).read();
}

}  // namespace qor::bcf

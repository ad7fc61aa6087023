/*
 * Turns a title and a description into one archive file and reports the outcome through the status
 * callback. createTopic lets topicFor build a cleaned BcfTopic, BcfDocuments render it as XML and
 * ZipArchive pack the documents in memory, then hands the finished bytes to AtomicFileWriter.
 * canCreateTopic is an advance check that createTopic does not consult. The methods change only
 * one piece of state, the path of the last archive.
 */
#include "QorIssueUi/Bcf/BcfPlugin.h"

#include "QorIssueUi/Bcf/AtomicFileWriter.h"
#include "QorIssueUi/Bcf/BcfDocuments.h"
#include "QorIssueUi/Bcf/XmlText.h"
#include "QorIssueUi/Bcf/ZipArchive.h"
#include "QorIssueUi/Qor/DateTime/DateTime.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace qor::bcf {

namespace fs = std::filesystem;

namespace {

// The blank test runs on the cleaned text: "\x01" alone counts as non-blank before cleaning but
// becomes empty, so it gets the fallback. The fallback itself is not cleaned and must already be
// XML-safe.
std::string sanitizedOr(std::string const& text, char const* fallback) {
  std::string result = XmlText::sanitized(text);
  return XmlText::hasNonBlank(result) ? result : std::string{fallback};
}

// The folder the nearest existing ancestor of `folder` is, or empty when that is not a folder (a
// path running through a regular file can never be created).
std::optional<fs::path> nearestExistingFolder(fs::path const& folder) {
  std::error_code error;
  fs::path candidate = fs::absolute(folder, error);
  if (error) {
    return std::nullopt;
  }
  // Climbs one parent at a time. For "/data/a.txt/sub" with a regular file a.txt, "sub" gives
  // not_a_directory, then a.txt exists without being a folder, so the answer is empty.
  for (;;) {
    fs::file_status const status = fs::status(candidate, error);
    if (fs::exists(status)) {
      if (fs::is_directory(status)) {
        return candidate;
      }
      return std::nullopt;
    }
    // Only errors meaning "not there" justify trying the parent; after another one, a writable
    // parent would prove nothing about this path.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
      return std::nullopt;
    }
    fs::path parent = candidate.parent_path();
    // The root is its own parent, so without this test the loop would not end.
    if (parent == candidate || parent.empty()) {
      return std::nullopt;
    }
    candidate = std::move(parent);
  }
}

}  // namespace

BcfPlugin::BcfPlugin(BcfPluginOptions options) : m_options(std::move(options)) {}

std::string BcfPlugin::pluginName() const {
  return "BCF";
}

bool BcfPlugin::canCreateTopic() const {
  if (m_options.outputFolder.empty()) {
    return false;
  }
  // The output folder may not exist yet, so the permissions that count are those of the folder in
  // which the first missing one would be created.
  std::optional<fs::path> const existing = nearestExistingFolder(m_options.outputFolder);
  // Effective ids, as the write will use; a read-only file system answers false even for root.
  return existing && ::faccessat(AT_FDCWD, existing->c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

BcfTopic BcfPlugin::topicFor(std::string const& title, std::string const& description) const {
  bool const nonBlankRequired = m_options.version == BcfVersion::V3_0;
  BcfTopic topic;
  topic.guid = qor::Guid::generated();
  // Cleaning comes before the blank tests because it can empty a text. Under 2.1 a blank title or
  // description stays as it is.
  topic.title = XmlText::sanitized(title);
  if (nonBlankRequired && !XmlText::hasNonBlank(topic.title)) {
    topic.title = kUntitled;
  }
  topic.description = XmlText::sanitized(description);
  if (nonBlankRequired && !XmlText::hasNonBlank(topic.description)) {
    // An empty description makes BcfDocuments::markup leave the element out.
    topic.description.clear();
  }
  topic.topicType = sanitizedOr(m_options.topicType, kDefaultTopicType);
  topic.topicStatus = sanitizedOr(m_options.topicStatus, kDefaultTopicStatus);
  topic.creationAuthor = sanitizedOr(m_options.author, kUnknownAuthor);
  topic.creationDate = qor::datetime::DateTime::now().toIso8601Utc();
  return topic;
}

void BcfPlugin::createTopic(std::string const& title, std::string const& description) {
  try {
    if (m_options.outputFolder.empty()) {
      throw std::runtime_error("no output folder is set");
    }
    BcfTopic const topic = topicFor(title, description);
    // Checked before touching the disk, since the markup would carry an empty date as it is.
    if (topic.creationDate.empty()) {
      throw std::runtime_error("the system clock gives no valid date");
    }
    fs::path const folder = fs::absolute(m_options.outputFolder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error.message());
    }

    std::string const guid = topic.guid.toString();
    ZipArchive archive;
    archive.add("bcf.version", BcfDocuments::version(m_options.version));
    if (m_options.version == BcfVersion::V3_0) {
      archive.add("extensions.xml", BcfDocuments::extensions(topic));
    }
    archive.add(guid + "/markup.bcf", BcfDocuments::markup(topic, m_options.version));

    fs::path const target = folder / (guid + ".bcfzip");
    AtomicFileWriter::write(target, archive.bytes());
    // Reached only when write did not throw, and set before the report so that a status callback
    // asking for lastArchive() gets the new path.
    m_lastArchive = target;
    report("BCF topic written to " + target.string());
  } catch (std::exception const& exception) {
    report(std::string{"BCF topic not created: "} + exception.what());
  }
}

std::optional<fs::path> const& BcfPlugin::lastArchive() const {
  return m_lastArchive;
}

BcfPluginOptions const& BcfPlugin::options() const {
  return m_options;
}

void BcfPlugin::report(std::string const& message) const {
  if (m_options.status) {
    m_options.status(message);
  }
}

}  // namespace qor::bcf

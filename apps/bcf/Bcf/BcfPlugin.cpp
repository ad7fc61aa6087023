/*
 * Makes BCF topics from a title and description or from a row of issues, and writes them as zip
 * archives into the output folder. createTopic and createTopicForRow build a topic and hand it to
 * deliver, which writes it at once or, between collectingBegin and collectingEnd, keeps it for the
 * caller. Writing goes through writeArchive: archiveOf checks, prepares and packs the topics in
 * memory, then the bytes go to disk, and failures become a status message. The last archive's path
 * and the collected topics are state without locking, so calls on one object must not overlap.
 */
#include "QorIssueUi/Bcf/BcfPlugin.h"

#include "QorIssueUi/Bcf/AtomicFileWriter.h"
#include "QorIssueUi/Bcf/BcfDocuments.h"
#include "QorIssueUi/Bcf/IfcGuid.h"
#include "QorIssueUi/Bcf/XmlText.h"
#include "QorIssueUi/Bcf/ZipArchive.h"
#include "QorIssueUi/Qor/DateTime/DateTime.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qor::bcf {

namespace fs = std::filesystem;

namespace {

// The blank test comes after sanitizing because dropping characters can leave nothing: a text made
// of control characters alone ends as the fallback. The fallback itself is not sanitized, so it
// has to be plain text.
std::string sanitizedOr(std::string const& text, char const* fallback) {
  std::string result = XmlText::sanitized(text);
  return XmlText::hasNonBlank(result) ? result : std::string{fallback};
}

// The folder the nearest existing ancestor of `folder` is, or empty when that is not a folder (a
// path running through a regular file can never be created).
std::optional<fs::path> nearestExistingFolder(fs::path const& folder) {
  std::error_code error;
  // The path is made absolute so that the walk upwards ends at the root; a relative one would run
  // out of parents before reaching the working folder.
  fs::path candidate = fs::absolute(folder, error);
  if (error) {
    return std::nullopt;
  }
  for (;;) {
    fs::file_status const status = fs::status(candidate, error);
    if (fs::exists(status)) {
      if (fs::is_directory(status)) {
        return candidate;
      }
      return std::nullopt;
    }
    // A missing entry, or a path that runs through a file, lets the walk go on upwards. Other
    // errors, such as a refused permission, end it. For /data/a/b with only /data present, two
    // steps up answer /data; if /data/a is a regular file, the walk stops there with no folder.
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

// Creates nothing, it just asks. The folder may change before the write, so writeArchive still
// handles each failure itself.
bool BcfPlugin::canCreateTopic() const {
  if (m_options.outputFolder.empty()) {
    return false;
  }
  std::optional<fs::path> const existing = nearestExistingFolder(m_options.outputFolder);
  // Effective ids, as the write will use; a read-only file system answers false even for root.
  return existing && ::faccessat(AT_FDCWD, existing->c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// In 2.1 a title or description of spaces is kept as given. In 3.0 the title becomes kUntitled and
// the description is cleared, which makes BcfDocuments leave its element out.
BcfTopic BcfPlugin::topicFor(std::string const& title, std::string const& description) const {
  bool const nonBlankRequired = m_options.version == BcfVersion::V3_0;
  BcfTopic topic;
  topic.guid = qor::Guid::generated();
  topic.title = XmlText::sanitized(title);
  if (nonBlankRequired && !XmlText::hasNonBlank(topic.title)) {
    topic.title = kUntitled;
  }
  topic.description = XmlText::sanitized(description);
  if (nonBlankRequired && !XmlText::hasNonBlank(topic.description)) {
    topic.description.clear();
  }
  topic.topicType = sanitizedOr(m_options.topicType, kDefaultTopicType);
  topic.topicStatus = sanitizedOr(m_options.topicStatus, kDefaultTopicStatus);
  topic.creationAuthor = sanitizedOr(m_options.author, kUnknownAuthor);
  topic.creationDate = qor::datetime::DateTime::now().toIso8601Utc();
  return topic;
}

void BcfPlugin::createTopic(std::string const& title, std::string const& description) {
  deliver(topicFor(title, description));
}

// The host's IFC form is used when it is well formed; otherwise the form is derived from the
// object's Guid, so a malformed answer never reaches the archive.
BcfTopic::Component BcfPlugin::componentFor(Guid const& object) const {
  BcfTopic::Component component;
  if (m_options.ifcGuidOf) {
    component.ifcGuid = m_options.ifcGuidOf(object);
  }
  if (!IfcGuid::isWellFormed(component.ifcGuid)) {
    component.ifcGuid = IfcGuid::fromGuid(object);
  }
  component.authoringToolId = object.toString();
  component.originatingSystem = sanitizedOr(m_options.originatingSystem, kOriginatingSystem);
  return component;
}

void BcfPlugin::createTopicForRow(format::external::bcf::ui::BcfTopicRequest const& request) {
  using Type = log::issue::Category::Type;
  // The first issue that stands for an imported topic decides the whole row: that topic is
  // delivered, and the request's title, description and remaining issues are not used.
  if (m_options.importedTopicOf) {
    for (auto const& issue : request.issues) {
      if (std::optional<BcfTopic> imported = m_options.importedTopicOf(issue.guid)) {
        deliver(againWithChanges(std::move(*imported)));
        return;
      }
    }
  }
  std::string description = request.description;
  // With issues present, their texts replace the request's description instead of being added to
  // it.
  if (!request.issues.empty()) {
    description.clear();
    for (auto const& issue : request.issues) {
      // The test looks at the text so far, not at the position, so leading empty texts leave no
      // blank lines: "", "a", "b" gives "a" and "b" on two lines.
      if (!description.empty()) {
        description += '\n';
      }
      description += issue.text;
    }
  }
  BcfTopic topic = topicFor(request.title, description);

  std::vector<Guid> labelled;
  // A Guid is noted before its name is looked up, so nameOf runs once per Guid even when it gives
  // no name. The second search compares names, since two different Guids may share one display
  // name.
  auto label = [&](Guid const& guid) {
    if (guid.isNull() || !m_options.nameOf ||
        std::find(labelled.begin(), labelled.end(), guid) != labelled.end()) {
      return;
    }
    labelled.push_back(guid);
    std::string const name = XmlText::sanitized(m_options.nameOf(guid));
    if (XmlText::hasNonBlank(name) &&
        std::find(topic.labels.begin(), topic.labels.end(), name) == topic.labels.end()) {
      topic.labels.push_back(name);
    }
  };
  for (auto const& issue : request.issues) {
    label(issue.systemInstance);
  }
  // A separate loop keeps all system names ahead of the action names; one joint loop would mix
  // them.
  for (auto const& issue : request.issues) {
    label(issue.action);
  }

  // Each object once, the row's first; its colour from the most severe issue naming it.
  std::vector<std::pair<Guid, int>> objects;
  auto severity = [](Type type) {
    switch (type) {
      case Type::Error:
        return 2;
      case Type::Warning:
        return 1;
      default:
        return 0;
    }
  };
  // Keeps the objects in the order first seen and raises the rank when a more severe issue names
  // the same object; a milder one later changes nothing.
  auto add = [&](Guid const& object, int rank) {
    if (object.isNull()) {
      return;
    }
    auto found = std::find_if(objects.begin(), objects.end(),
                              [&](auto const& entry) { return entry.first == object; });
    if (found == objects.end()) {
      objects.emplace_back(object, rank);
    } else {
      found->second = std::max(found->second, rank);
    }
  };
  // The rank -1 lies below every severity, so a row object that no issue names is selected but not
  // painted. If a warning and an error both name it, its rank rises to 1 and then 2. Adding it
  // before the loop also puts it first in the selection.
  add(request.rowObject, -1);
  for (auto const& issue : request.issues) {
    for (auto const& object : issue.objects) {
      add(object, severity(issue.type));
    }
  }
  if (!objects.empty()) {
    BcfTopic::Viewpoint viewpoint;
    viewpoint.guid = Guid::generated();
    viewpoint.file = kViewpointFile;
    viewpoint.defaultVisibility = true;
    // The order has to match the index 2 - rank used below: errors (2) go to slot 0, warnings (1)
    // to slot 1, the rest (0) to slot 2.
    std::array<BcfTopic::Coloring, 3> colors{BcfTopic::Coloring{kErrorColor, {}},
                                             BcfTopic::Coloring{kWarningColor, {}},
                                             BcfTopic::Coloring{kMessageColor, {}}};
    for (auto const& [object, rank] : objects) {
      BcfTopic::Component const component = componentFor(object);
      viewpoint.selection.push_back(component);
      if (rank >= 0) {
        colors[static_cast<std::size_t>(2 - rank)].components.push_back(component);
      }
    }
    for (auto& color : colors) {
      // Colours without objects are dropped, so a row with errors alone gets a single colouring.
      if (!color.components.empty()) {
        viewpoint.coloring.push_back(std::move(color));
      }
    }
    topic.viewpoints.push_back(std::move(viewpoint));
  }
  deliver(std::move(topic));
}

// The comment and the status change share one time and one person, so they read as a single edit.
BcfTopic BcfPlugin::againWithChanges(BcfTopic topic) const {
  std::string const now = qor::datetime::DateTime::now().toIso8601Utc();
  std::string const person = sanitizedOr(m_options.author, kUnknownAuthor);
  std::string const comment = XmlText::sanitized(m_options.comment);
  std::string const status = XmlText::sanitized(m_options.statusChange);
  if (XmlText::hasNonBlank(comment)) {
    topic.comments.push_back({Guid::generated(), now, person, comment, std::nullopt, {}, {}});
  }
  // Giving the status the topic already has is no change and leaves the earlier modification date
  // and author. Adding a comment alone does not touch them either.
  if (XmlText::hasNonBlank(status) && status != topic.topicStatus) {
    topic.topicStatus = status;
    topic.modifiedDate = now;
    topic.modifiedAuthor = person;
  }
  return topic;
}

BcfTopic BcfPlugin::prepared(BcfTopic topic) const {
  // What the version asks for, as createTopic settles it: texts XML can carry, the required
  // ones not blank.
  bool const nonBlankRequired = m_options.version == BcfVersion::V3_0;
  topic.title = nonBlankRequired ? sanitizedOr(topic.title, kUntitled) : XmlText::sanitized(topic.title);
  topic.topicType = sanitizedOr(topic.topicType, kDefaultTopicType);
  topic.topicStatus = sanitizedOr(topic.topicStatus, kDefaultTopicStatus);
  topic.creationAuthor = sanitizedOr(topic.creationAuthor, kUnknownAuthor);
  for (auto& comment : topic.comments) {
    comment.author = sanitizedOr(comment.author, kUnknownAuthor);
  }
  // Cleared texts are left out by BcfDocuments. Blank labels are removed from the list instead,
  // because each label left in it gets an element, even an empty one.
  if (nonBlankRequired) {
    auto dropBlank = [](std::string& text) {
      if (!XmlText::hasNonBlank(text)) {
        text.clear();
      }
    };
    for (std::string* text :
         {&topic.description, &topic.priority, &topic.modifiedAuthor, &topic.assignedTo}) {
      dropBlank(*text);
    }
    std::erase_if(topic.labels, [](std::string const& label) { return !XmlText::hasNonBlank(label); });
    for (auto& comment : topic.comments) {
      dropBlank(comment.text);
      dropBlank(comment.modifiedAuthor);
    }
  }
  // Both versions ask for a creation date, which a 2.0 topic may lack: then it is now.
  if (topic.creationDate.empty()) {
    topic.creationDate = qor::datetime::DateTime::now().toIso8601Utc();
  }
  // The clock's text can itself come out empty. Throwing here makes the whole archive fail instead
  // of carrying a topic without a date.
  if (topic.creationDate.empty()) {
    throw std::runtime_error("the system clock gives no valid date");
  }
  // The entries are named here, never after what an imported topic said: the first viewpoint
  // is kViewpointFile, a further one is named by its Guid.
  for (std::size_t i = 0; i < topic.viewpoints.size(); ++i) {
    auto& viewpoint = topic.viewpoints[i];
    viewpoint.file =
        i == 0 ? std::string{kViewpointFile} : "viewpoint-" + viewpoint.guid.toString() + ".bcfv";
    // A snapshot is not carried over: the picture is another tool's, and its entry is not kept.
    viewpoint.snapshot.clear();
  }
  return topic;
}

std::string BcfPlugin::archiveOf(BcfTopic topic) const {
  std::vector<BcfTopic> one;
  one.push_back(std::move(topic));
  return archiveOf(std::move(one));
}

std::string BcfPlugin::archiveOf(std::vector<BcfTopic> topics) const {
  // A reader refuses an archive that gives a topic twice.
  std::unordered_set<Guid> guids;
  // The check runs over all topics before any is changed, so one repeated Guid fails the whole
  // archive.
  for (auto const& topic : topics) {
    if (!guids.insert(topic.guid).second) {
      throw std::runtime_error("the topic " + topic.guid.toString() + " is given twice");
    }
  }
  // This has to come before any document is built. The markup names viewpoint.file and the entry
  // below is stored under the same name, and extensions must list the filled-in type, status and
  // author that the markups carry.
  for (auto& topic : topics) {
    topic = prepared(std::move(topic));
  }
  ZipArchive archive;
  archive.add("bcf.version", BcfDocuments::version(m_options.version));
  if (m_options.version == BcfVersion::V3_0) {
    archive.add("extensions.xml", BcfDocuments::extensions(topics));
  }
  for (auto const& topic : topics) {
    std::string const guid = topic.guid.toString();
    archive.add(guid + "/markup.bcf", BcfDocuments::markup(topic, m_options.version));
    for (auto const& viewpoint : topic.viewpoints) {
      archive.add(guid + "/" + viewpoint.file, BcfDocuments::viewpoint(viewpoint, m_options.version));
    }
  }
  return archive.bytes();
}

std::optional<fs::path> BcfPlugin::writeTopic(BcfTopic topic) {
  // The name is taken before the topic is moved into the list, since a moved-from topic is not to
  // be read.
  std::string const name = topic.guid.toString();
  std::vector<BcfTopic> one;
  one.push_back(std::move(topic));
  return writeArchive(std::move(one), name, "BCF topic");
}

std::optional<fs::path> BcfPlugin::writeTopics(std::vector<BcfTopic> topics, std::string const& name) {
  return writeArchive(std::move(topics), name, "BCF topics");
}

std::optional<fs::path> BcfPlugin::writeArchive(std::vector<BcfTopic> topics, std::string const& name,
                                                std::string const& what) {
  try {
    if (m_options.outputFolder.empty()) {
      throw std::runtime_error("no output folder is set");
    }
    // The bytes are complete before the folder is touched, so a topic that cannot be packed leaves
    // no new folder behind.
    std::string const bytes = archiveOf(std::move(topics));
    fs::path const folder = fs::absolute(m_options.outputFolder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error.message());
    }
    fs::path const target = folder / (name + ".bcfzip");
    AtomicFileWriter::write(target, bytes);
    // Set after the write has returned, so a failed attempt keeps the path of the last archive
    // that succeeded.
    m_lastArchive = target;
    report(what + " written to " + target.string());
    return target;
  } catch (std::exception const& exception) {
    // Exceptions derived from std::exception end here; callers learn of the failure from the empty
    // answer and the status message.
    report(what + " not created: " + exception.what());
    return std::nullopt;
  }
}

// Starting again while already collecting throws away what was gathered so far.
void BcfPlugin::collectingBegin() {
  m_collected.emplace();
  m_collectedGuids.clear();
}

// Without a collectingBegin the answer is an empty list. Afterwards new topics are written at once
// again, and a Guid seen before can be collected anew.
std::vector<BcfTopic> BcfPlugin::collectingEnd() {
  std::vector<BcfTopic> topics = m_collected ? std::move(*m_collected) : std::vector<BcfTopic>{};
  m_collected.reset();
  m_collectedGuids.clear();
  return topics;
}

// Whether m_collected holds a list is the switch: an engaged but still empty list already means
// keep, not write.
void BcfPlugin::deliver(BcfTopic topic) {
  if (!m_collected) {
    (void)writeTopic(std::move(topic));
    return;
  }
  // Several rows of one imported topic (one per object it selects) stand for that one topic.
  if (m_collectedGuids.insert(topic.guid).second) {
    m_collected->push_back(std::move(topic));
  }
}

// This refers to the member itself, so it shows the next successful write too; copy it to hold on
// to an older path.
std::optional<fs::path> const& BcfPlugin::lastArchive() const {
  return m_lastArchive;
}

BcfPluginOptions const& BcfPlugin::options() const {
  return m_options;
}

void BcfPlugin::report(std::string const& message) const {
  // Calling an empty std::function throws, so a host that gave no status callback is skipped here.
  if (m_options.status) {
    m_options.status(message);
  }
}

}  // namespace qor::bcf

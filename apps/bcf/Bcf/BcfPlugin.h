#pragma once

#include "QorIssueUi/Bcf/BcfTopic.h"
#include "QorIssueUi/Format/External/Bcf/BcfPluginInterface.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qor::bcf {

// Which BCF release the archives follow.
enum class BcfVersion { V2_1, V3_0 };

// What the plug-in writes where a text is blank and the archive needs one.
inline constexpr char const* kDefaultTopicType = "Issue";
inline constexpr char const* kDefaultTopicStatus = "Open";
inline constexpr char const* kUnknownAuthor = "unknown";
inline constexpr char const* kUntitled = "Untitled";
inline constexpr char const* kOriginatingSystem = "QorIssueUi";
// The viewpoint entry of a topic made from a row, in the topic's folder.
inline constexpr char const* kViewpointFile = "viewpoint.bcfv";
// How a topic's viewpoint paints the objects of errors, warnings and messages ("RRGGBB").
inline constexpr char const* kErrorColor = "FF0000";
inline constexpr char const* kWarningColor = "FFBF00";
inline constexpr char const* kMessageColor = "0000FF";

struct BcfPluginOptions {
  // Where the archives go. The folder must exist or be creatable.
  std::filesystem::path outputFolder;
  BcfVersion version = BcfVersion::V2_1;
  // The topic's creation author (BCF asks for an e-mail address; any text is written as given).
  std::string author;
  // User-facing status line: one message per createTopic, naming the archive's path on success or
  // saying what failed. May be empty.
  std::function<void(std::string const& message)> status;
  // The topic's type and status attributes (3.0 archives list them in extensions.xml too).
  std::string topicType = kDefaultTopicType;
  std::string topicStatus = kDefaultTopicStatus;
  // The IFC form the host keeps for a model object (a project file's `ifcGuid`); empty or not
  // given: the object's Guid in IFC form (IfcGuid).
  std::function<std::string(Guid const& object)> ifcGuidOf = {};
  // The display name of a system instance or an action, for the topic's labels; empty or not
  // given: no label for it.
  std::function<std::string(Guid const& systemOrAction)> nameOf = {};
  // Written as each component's OriginatingSystem.
  std::string originatingSystem = kOriginatingSystem;
  // The topic another tool wrote that an issue stands for (an imported one), if any. A row of
  // such an issue is written as that topic again: its Guid, comments and viewpoints kept, with
  // `comment` and `statusChange` added.
  std::function<std::optional<BcfTopic>(Guid const& issue)> importedTopicOf = {};
  // For a topic written again: the person's comment (none when empty) and its new status (kept
  // when empty).
  std::string comment = {};
  std::string statusChange = {};
};

// Writes each topic as one BCF archive "<topic-guid>.bcfzip" in the output folder. The archive is
// built under a temporary name in the same folder and renamed into place, so a failed write leaves
// no file behind and a reader never sees a half-written archive.
class BcfPlugin : public qor::format::external::bcf::ui::BcfPluginInterface {
 public:
  explicit BcfPlugin(BcfPluginOptions options);

  [[nodiscard]] std::string pluginName() const override;

  // False when the output folder cannot be written (it does not exist and cannot be created, or
  // it refuses a new file).
  [[nodiscard]] bool canCreateTopic() const override;
  // Writes one archive with a new topic Guid, created now by the options' author. Texts are written
  // as given, except that characters XML 1.0 cannot carry are dropped and bytes that are not UTF-8
  // become U+FFFD (XmlText). A blank author, type or status is written as kUnknownAuthor,
  // kDefaultTopicType, kDefaultTopicStatus. 3.0 asks for non-blank texts: there a blank title is
  // written as kUntitled and a blank description is left out. An empty description is always left
  // out. Success and failure are both reported through `status`; lastArchive() changes only on
  // success.
  void createTopic(std::string const& title, std::string const& description) override;
  // As createTopic, with what a coordination tool acts on: the description holds one issue text
  // a line (in the row's order), the labels name the issues' systems and actions (once each,
  // in that order), and a viewpoint (kViewpointFile) selects the row's object and the others its
  // issues name (the row's first, each once), painted by the most severe type of the issues
  // naming it. A component carries the object's IFC form (ifcGuidOf, else IfcGuid), its Guid as
  // AuthoringToolId and originatingSystem. The viewpoint has no camera (the list knows none).
  // A row of an imported topic's issue (importedTopicOf) writes that topic again instead.
  void createTopicForRow(format::external::bcf::ui::BcfTopicRequest const& request) override;
  // Writes `topic` as an archive of the options' version, with its Guid. Texts are made XML-safe
  // and blank required ones filled as createTopic does (a blank comment author is
  // kUnknownAuthor, a missing creation date is now; 3.0 leaves blank optional texts out). The first
  // viewpoint's entry is kViewpointFile, a further one's is named by its Guid; snapshots are not written.
  // Reports through `status` as createTopic does; answers the archive's path on success.
  std::optional<std::filesystem::path> writeTopic(BcfTopic topic);
  // Writes the topics as one archive "<name>.bcfzip" of the options' version, each as writeTopic
  // writes it; a topic given twice (by Guid) fails the write. Reports through `status`; answers
  // the archive's path on success.
  std::optional<std::filesystem::path> writeTopics(std::vector<BcfTopic> topics, std::string const& name);
  // The archive writeTopic writes, as bytes. Throws std::runtime_error when it cannot be made.
  [[nodiscard]] std::string archiveOf(BcfTopic topic) const;
  // The archive writeTopics writes, as bytes. Throws std::runtime_error when it cannot be made.
  [[nodiscard]] std::string archiveOf(std::vector<BcfTopic> topics) const;

  // From collectingBegin to collectingEnd the topics createTopic and createTopicForRow make are
  // kept instead of written, each Guid once (the first kept): an export of many rows gathers them
  // so and writes them as one archive (writeTopics). collectingEnd answers them in the order made.
  void collectingBegin();
  [[nodiscard]] std::vector<BcfTopic> collectingEnd();
  // How many topics are kept so far (0 when not collecting).
  [[nodiscard]] std::size_t collectedCount() const { return m_collected ? m_collected->size() : 0; }

  // Path of the last archive written, if any.
  [[nodiscard]] std::optional<std::filesystem::path> const& lastArchive() const;
  [[nodiscard]] BcfPluginOptions const& options() const;

 private:
  [[nodiscard]] BcfTopic topicFor(std::string const& title, std::string const& description) const;
  [[nodiscard]] BcfTopic::Component componentFor(Guid const& object) const;
  // An imported topic with the person's comment and status change (options).
  [[nodiscard]] BcfTopic againWithChanges(BcfTopic topic) const;
  void report(std::string const& message) const;
  // Written at once, or kept while collecting.
  void deliver(BcfTopic topic);
  // The topics as they are written: texts XML-safe, blank required ones filled, entries named.
  [[nodiscard]] BcfTopic prepared(BcfTopic topic) const;
  std::optional<std::filesystem::path> writeArchive(std::vector<BcfTopic> topics, std::string const& name,
                                                    std::string const& what);

  BcfPluginOptions m_options;
  std::optional<std::filesystem::path> m_lastArchive;
  std::optional<std::vector<BcfTopic>> m_collected;
  std::unordered_set<Guid> m_collectedGuids;
};

}  // namespace qor::bcf

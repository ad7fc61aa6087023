/*
 * Merges BCF topics read from a store with incoming ones and turns the result into issues of a
 * project file. apply reads the stored archives back, merges by topic Guid, writes what changed in
 * one call after the loop, and passes the whole list to CoordinationTopics::addTo. `topics` holds
 * the list, while `at` (Guid to index) and `read` (Guid to read state) must gain an entry with
 * every topic added to it. A ProjectStoreError from that write ends up in `notKept`, so the topics
 * still show.
 */
#include "Bcf/CoordinationImport.h"

#include "Bcf/CoordinationTopics.h"
#include "ProjectStore/ProjectStoreError.h"
#include "QorIssueUi/Bcf/BcfArchiveError.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace qor::issuelog {

namespace {

// Callers compare the result as text, which is time order for ISO dates of one format and offset.
// A topic with neither date gives an empty string, which sorts before any date.
std::string const& lastChange(bcf::BcfTopic const& topic) {
  return topic.modifiedDate.empty() ? topic.creationDate : topic.modifiedDate;
}

// Each item is also checked against those just appended, so {a, b} with {b, c, c} gives {a, b, c}.
template <class Item, class Key>
void appendMissing(std::vector<Item>& into, std::vector<Item> const& from, Key key) {
  for (Item const& item : from) {
    if (std::none_of(into.begin(), into.end(), [&](Item const& known) { return key(known) == key(item); })) {
      into.push_back(item);
    }
  }
}

}  // namespace

bcf::BcfTopic CoordinationImport::merged(bcf::BcfTopic const& known, bcf::BcfTopic const& incoming) {
  bool const incomingIsNewer = lastChange(incoming) >= lastChange(known);
  bcf::BcfTopic result = incomingIsNewer ? incoming : known;
  bcf::BcfTopic const& other = incomingIsNewer ? known : incoming;
  // The known ones first, in their order, then what the other adds.
  result.comments = known.comments;
  // A comment Guid on both sides keeps the known version, even when the incoming topic is the
  // newer one.
  appendMissing(result.comments, incoming.comments, [](auto const& comment) { return comment.guid; });
  result.viewpoints = known.viewpoints;
  appendMissing(result.viewpoints, incoming.viewpoints, [](auto const& viewpoint) { return viewpoint.guid; });
  appendMissing(result.labels, other.labels, [](auto const& label) { return label; });
  appendMissing(result.relatedTopics, other.relatedTopics, [](auto const& guid) { return guid; });
  return result;
}

CoordinationImport::Applied CoordinationImport::apply(ProjectStore& store, ProjectFile& file,
                                                      std::vector<bcf::BcfTopic> const& incoming) {
  std::vector<bcf::BcfTopic> topics;
  std::unordered_map<Guid, std::size_t> at;
  std::unordered_map<Guid, bool> read;
  for (StoredBcfTopic const& stored : store.bcfTopics()) {
    bcf::BcfArchive archive;
    try {
      archive = bcf::BcfArchiveReader::readBytes("the topic " + stored.topic.toString(), stored.archive);
    } catch (bcf::BcfArchiveError const& error) {
      throw ProjectStoreError(store.name(), std::string("a BCF topic cannot be read back: ") + error.what());
    }
    // The size is tested first because front() needs at least one topic.
    if (archive.topics.size() != 1 || archive.topics.front().guid != stored.topic) {
      throw ProjectStoreError(store.name(),
                              "the BCF topic " + stored.topic.toString() + " is stored damaged");
    }
    at.emplace(stored.topic, topics.size());
    read.emplace(stored.topic, stored.read);
    topics.push_back(std::move(archive.topics.front()));
  }

  // Kept as the plug-in writes them (BCF 2.1: document references whole, no documents.xml).
  bcf::BcfPlugin const writer{bcf::BcfPluginOptions{.outputFolder = {}, .author = {}, .status = nullptr}};
  std::vector<StoredBcfTopic> changed;
  // A Guid that comes twice in `incoming` merges with its own first occurrence, because the list
  // and maps are updated within each pass.
  for (bcf::BcfTopic const& topic : incoming) {
    auto const known = at.find(topic.guid);
    bcf::BcfTopic next = known == at.end() ? topic : merged(topics[known->second], topic);
    if (known != at.end() && next == topics[known->second]) {
      continue;
    }
    // The store is still untouched here, so a topic that fails leaves nothing half written. An
    // archive that reads back without a topic makes at(0) throw and ends in the same error.
    try {
      // A changed topic keeps its read state and a new one starts unread; the test on `known` must
      // come first, as read.at throws for a Guid not in the map.
      changed.push_back({topic.guid, CoordinationTopics::issueOf(topic.guid), writer.archiveOf(next),
                         known != at.end() && read.at(topic.guid)});
      // Shown as it will read back from the store (blank required texts filled in), so that this
      // open and the next show the same.
      next = std::move(
          bcf::BcfArchiveReader::readBytes(topic.guid.toString(), changed.back().archive).topics.at(0));
    } catch (std::exception const& error) {
      throw ProjectStoreError(store.name(),
                              "the BCF topic " + topic.guid.toString() + " cannot be kept: " + error.what());
    }
    if (known == at.end()) {
      at.emplace(topic.guid, topics.size());
      read.emplace(topic.guid, false);
      topics.push_back(std::move(next));
    } else {
      topics[known->second] = std::move(next);
    }
  }

  std::optional<std::string> notKept;
  if (!changed.empty()) {
    if (!store.keepsChanges()) {
      notKept = "the BCF topics are shown but not kept: the store keeps no changes";
    } else {
      try {
        store.bcfTopicsPut(changed);
      } catch (ProjectStoreError const& error) {
        notKept = std::string("the BCF topics are shown but not kept: ") + error.what();
      }
    }
  }
  CoordinationTopics::addTo(file, topics, [&read](Guid const& topic) {
    auto const found = read.find(topic);
    return found != read.end() && found->second;
  });
  return {std::move(topics), std::move(notKept)};
}

}  // namespace qor::issuelog

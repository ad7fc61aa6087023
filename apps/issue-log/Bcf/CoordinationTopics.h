#pragma once

#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Bcf/BcfTopic.h"

#include <functional>
#include <vector>

namespace qor::issuelog {

// BCF topics of other tools as issues of the project, so that the panel shows them as it shows
// every issue: each topic is one issue of a system "Coordination · <status>" (system type
// "Coordination"), of the action named by its type and of a message named by its title; its
// objects are the project objects its viewpoints select (matched by the object's `ifcGuid`, else
// the IFC form of its Guid, or by the component's AuthoringToolId naming the object's Guid). A
// topic that matches no object becomes an issue of the message "Not in this project" on an object
// of its own, named by the title, so that it still has a row.
//
// The Guids made here are derived from the topic's Guid (and the status, type and title for the
// tree's levels), so that the same archive gives the same entries each time.
class CoordinationTopics {
 public:
  static constexpr char const* kGroupName = "Coordination";
  static constexpr char const* kNotInProject = "Not in this project";

  // The project objects `topic` selects, each once, in the order of its viewpoints' selections.
  [[nodiscard]] static std::vector<Guid> objectsOf(bcf::BcfTopic const& topic, ProjectFile const& project);

  // Adds the topics' entries to `project` (which must have a model; the coordination systems
  // belong to its active or first model). Topics already added (by Guid) are left as they are.
  // `isRead` tells a topic's read state (none: unread).
  static void addTo(ProjectFile& project, std::vector<bcf::BcfTopic> const& topics,
                    std::function<bool(Guid const& topic)> const& isRead = {});

  // The issue a topic becomes.
  [[nodiscard]] static Guid issueOf(Guid const& topic);
};

}  // namespace qor::issuelog

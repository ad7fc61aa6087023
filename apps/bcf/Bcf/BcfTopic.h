#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <optional>
#include <string>
#include <vector>

namespace qor::bcf {

// What an archive says about one topic, as the plug-in writes it and the reader reads it back.
// Texts are UTF-8 that XML 1.0 can carry (XmlText); an empty text is an element left out.
// Dates are xs:dateTime as written ("2026-12-22T16:11:55Z").
struct BcfTopic {
  // An object of the model, as a viewpoint names it.
  struct Component {
    std::string ifcGuid;            // 22 characters of the IFC alphabet, or empty
    std::string authoringToolId;    // the writing tool's own id of the object
    std::string originatingSystem;  // the tool that wrote it
    bool operator==(Component const&) const = default;
  };
  // Components painted in one colour ("RRGGBB" or "AARRGGBB", hexadecimal).
  struct Coloring {
    std::string color;
    std::vector<Component> components;
    bool operator==(Coloring const&) const = default;
  };
  // A viewpoint's components; the camera, clipping planes, lines and bitmaps are not kept.
  struct Viewpoint {
    Guid guid;
    std::string file;      // the .bcfv entry within the topic's folder
    std::string snapshot;  // the snapshot's entry within the topic's folder, if any
    std::vector<Component> selection;
    std::vector<Coloring> coloring;
    std::optional<bool> defaultVisibility;
    std::vector<Component> visibilityExceptions;
    bool operator==(Viewpoint const&) const = default;
  };
  struct Comment {
    Guid guid;
    std::string date;
    std::string author;
    std::string text;
    std::optional<Guid> viewpoint;
    std::string modifiedDate;
    std::string modifiedAuthor;
    bool operator==(Comment const&) const = default;
  };
  struct DocumentReference {
    Guid guid;             // null when the archive gives none (2.1 may leave it out)
    std::string document;  // a URL, or an entry of the archive
    std::string description;
    bool external = false;
    bool operator==(DocumentReference const&) const = default;
  };

  Guid guid;
  std::string title;
  std::string description;
  std::string topicType;
  std::string topicStatus;
  std::string priority;
  std::vector<std::string> labels;
  std::string creationDate;
  std::string creationAuthor;
  std::string modifiedDate;
  std::string modifiedAuthor;
  std::string dueDate;
  std::string assignedTo;
  std::vector<Guid> relatedTopics;
  std::vector<DocumentReference> documentReferences;
  std::vector<Comment> comments;
  std::vector<Viewpoint> viewpoints;

  bool operator==(BcfTopic const&) const = default;
};

}  // namespace qor::bcf

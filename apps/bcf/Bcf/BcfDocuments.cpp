/*
 * Builds the XML texts that go into a BCF archive, using pugixml. Each public method that builds a
 * tree starts from documentWithDeclaration, appends elements in a fixed order through the small
 * append helpers, and ends in serialized, which turns the tree into a UTF-8 string. The BCF
 * version steers the layout: 3.0 nests comments and viewpoints in lists inside the topic, while
 * 2.1 sets them beside the topic under the markup root. Nothing is kept between calls. Blank texts
 * are not judged here, so the caller settles them beforehand.
 */
#include "QorIssueUi/Bcf/BcfDocuments.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <vector>

namespace qor::bcf {

namespace {

// The declaration is a node of the tree, so it has to be the first child. pugixml adds a
// declaration of its own on saving when the document has none, so this one is not doubled.
pugi::xml_document documentWithDeclaration() {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  return document;
}

// Appends the element even when the text is empty, which suits fields that must be present.
// Characters such as & and < go in unescaped, because pugixml escapes them on saving.
void appendText(pugi::xml_node parent, char const* name, std::string const& text) {
  parent.append_child(name).text().set(text.c_str());
}

// Leaves the element out for an empty text, but a text of spaces still gets one. Whoever wants
// blank texts dropped has to clear them first, as BcfPlugin does for 3.0.
void appendIfGiven(pugi::xml_node parent, char const* name, std::string const& text) {
  if (!text.empty()) {
    appendText(parent, name, text);
  }
}

// The serializer writes a carriage return inside character data as it is, and every reader turns
// it into a line feed (end-of-line handling). Its own line breaks are line feeds and attribute
// values already carry "&#13;", so every carriage return left in the output belongs to a text and
// is written as a reference to survive the round trip.
std::string serialized(pugi::xml_document const& document) {
  std::ostringstream stream;
  document.save(stream, "  ", pugi::format_indent, pugi::encoding_utf8);
  std::string const raw = stream.str();
  std::string result;
  result.reserve(raw.size());
  // The references are put in after saving, because "&#13;" set as a text in the tree would be
  // escaped to "&amp;#13;". A text "a\rb" thus leaves here as "a&#13;b".
  for (char const character : raw) {
    if (character == '\r') {
      result += "&#13;";
    } else {
      result += character;
    }
  }
  return result;
}

// 2.1 asks every comment for its text, 3.0 for a non-blank one when there is one.
void appendComment(pugi::xml_node parent, BcfTopic::Comment const& comment, bool v3) {
  pugi::xml_node element = parent.append_child("Comment");
  element.append_attribute("Guid").set_value(comment.guid.toString().c_str());
  appendText(element, "Date", comment.date);
  appendText(element, "Author", comment.author);
  if (v3) {
    appendIfGiven(element, "Comment", comment.text);
  } else {
    appendText(element, "Comment", comment.text);
  }
  // The link is the viewpoint's Guid in the same toString form that appendViewpointEntry writes,
  // so the two can be matched as text.
  if (comment.viewpoint) {
    element.append_child("Viewpoint")
        .append_attribute("Guid")
        .set_value(comment.viewpoint->toString().c_str());
  }
  appendIfGiven(element, "ModifiedDate", comment.modifiedDate);
  appendIfGiven(element, "ModifiedAuthor", comment.modifiedAuthor);
}

// The caller creates the element because its name depends on the version: "ViewPoint" in 3.0,
// "Viewpoints" in 2.1. The index is the position in the topic's list from 0, so a third viewpoint
// gets Index 2.
void appendViewpointEntry(pugi::xml_node element, BcfTopic::Viewpoint const& viewpoint, std::size_t index) {
  element.append_attribute("Guid").set_value(viewpoint.guid.toString().c_str());
  appendIfGiven(element, "Viewpoint", viewpoint.file);
  appendIfGiven(element, "Snapshot", viewpoint.snapshot);
  appendText(element, "Index", std::to_string(index));
}

void appendComponent(pugi::xml_node parent, BcfTopic::Component const& component) {
  pugi::xml_node element = parent.append_child("Component");
  // An object without an IFC Guid gets no attribute at all rather than an empty one.
  if (!component.ifcGuid.empty()) {
    element.append_attribute("IfcGuid").set_value(component.ifcGuid.c_str());
  }
  appendIfGiven(element, "OriginatingSystem", component.originatingSystem);
  appendIfGiven(element, "AuthoringToolId", component.authoringToolId);
}

// Keeps the order of first appearance and compares exactly, so "Open" and "open" both stay. The
// search is linear, which makes the cost grow with the number of different values.
void appendUnique(std::vector<std::string>& list, std::string const& text) {
  if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) {
    list.push_back(text);
  }
}

// An empty list yields no element, so the document never holds a list element without items.
void appendList(pugi::xml_node root, char const* listName, char const* itemName,
                std::vector<std::string> const& items) {
  if (items.empty()) {
    return;
  }
  pugi::xml_node list = root.append_child(listName);
  for (auto const& item : items) {
    appendText(list, itemName, item);
  }
}

}  // namespace

std::string BcfDocuments::version(BcfVersion version) {
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node root = document.append_child("Version");
  // Any value other than V3_0 is written as 2.1, so a further BcfVersion value would need its own
  // branch here.
  if (version == BcfVersion::V3_0) {
    root.append_attribute("VersionId").set_value("3.0");
  } else {
    root.append_attribute("VersionId").set_value("2.1");
    appendText(root, "DetailedVersion", "2.1");
  }
  return serialized(document);
}

// The fields up to the description are shared by both versions except for the labels; after them
// the layouts part. Elements appear in the output in the order they are appended, so moving a line
// here changes the document's structure.
std::string BcfDocuments::markup(BcfTopic const& topic, BcfVersion version) {
  bool const v3 = version == BcfVersion::V3_0;
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node markup = document.append_child("Markup");
  pugi::xml_node element = markup.append_child("Topic");
  element.append_attribute("Guid").set_value(topic.guid.toString().c_str());
  element.append_attribute("TopicType").set_value(topic.topicType.c_str());
  element.append_attribute("TopicStatus").set_value(topic.topicStatus.c_str());
  appendText(element, "Title", topic.title);
  appendIfGiven(element, "Priority", topic.priority);
  // The labels "A" and "B" become one Labels element with two Label children in 3.0, but two
  // Labels elements with the texts themselves in 2.1.
  if (v3) {
    if (!topic.labels.empty()) {
      pugi::xml_node labels = element.append_child("Labels");
      for (auto const& label : topic.labels) {
        appendText(labels, "Label", label);
      }
    }
  } else {
    for (auto const& label : topic.labels) {
      appendText(element, "Labels", label);
    }
  }
  // The creation date and author are written even when empty, so they have to be filled before
  // this call; BcfPlugin::prepared does that.
  appendText(element, "CreationDate", topic.creationDate);
  appendText(element, "CreationAuthor", topic.creationAuthor);
  appendIfGiven(element, "ModifiedDate", topic.modifiedDate);
  appendIfGiven(element, "ModifiedAuthor", topic.modifiedAuthor);
  appendIfGiven(element, "DueDate", topic.dueDate);
  appendIfGiven(element, "AssignedTo", topic.assignedTo);
  appendIfGiven(element, "Description", topic.description);
  if (v3) {
    // This stays a null handle until the first reference that is kept. A topic whose references
    // are all internal or unnamed therefore gets no empty DocumentReferences element.
    pugi::xml_node references;
    for (auto const& reference : topic.documentReferences) {
      if (!reference.external || reference.document.empty()) {
        continue;
      }
      if (!references) {
        references = element.append_child("DocumentReferences");
      }
      pugi::xml_node entry = references.append_child("DocumentReference");
      // A reference without a Guid gets a fresh one on each call, so writing the same topic twice
      // can give two different texts.
      Guid const guid = reference.guid.isNull() ? Guid::generated() : reference.guid;
      entry.append_attribute("Guid").set_value(guid.toString().c_str());
      appendText(entry, "Url", reference.document);
      appendIfGiven(entry, "Description", reference.description);
    }
    if (!topic.relatedTopics.empty()) {
      pugi::xml_node related = element.append_child("RelatedTopics");
      for (auto const& guid : topic.relatedTopics) {
        related.append_child("RelatedTopic").append_attribute("Guid").set_value(guid.toString().c_str());
      }
    }
    if (!topic.comments.empty()) {
      pugi::xml_node comments = element.append_child("Comments");
      for (auto const& comment : topic.comments) {
        appendComment(comments, comment, true);
      }
    }
    if (!topic.viewpoints.empty()) {
      pugi::xml_node viewpoints = element.append_child("Viewpoints");
      for (std::size_t i = 0; i < topic.viewpoints.size(); ++i) {
        appendViewpointEntry(viewpoints.append_child("ViewPoint"), topic.viewpoints[i], i);
      }
    }
  } else {
    for (auto const& reference : topic.documentReferences) {
      pugi::xml_node entry = element.append_child("DocumentReference");
      // A null Guid is left out here instead of being replaced by a generated one as in the 3.0
      // branch.
      if (!reference.guid.isNull()) {
        entry.append_attribute("Guid").set_value(reference.guid.toString().c_str());
      }
      entry.append_attribute("isExternal").set_value(reference.external);
      appendIfGiven(entry, "ReferencedDocument", reference.document);
      appendIfGiven(entry, "Description", reference.description);
    }
    for (auto const& guid : topic.relatedTopics) {
      element.append_child("RelatedTopic").append_attribute("Guid").set_value(guid.toString().c_str());
    }
    // In 2.1 comments and viewpoints are children of the markup, not of the topic. They are
    // appended after the Topic element, all comments before the first viewpoint.
    for (auto const& comment : topic.comments) {
      appendComment(markup, comment, false);
    }
    for (std::size_t i = 0; i < topic.viewpoints.size(); ++i) {
      appendViewpointEntry(markup.append_child("Viewpoints"), topic.viewpoints[i], i);
    }
  }
  return serialized(document);
}

// The root carries the same Guid as the entry that markup writes for this viewpoint, which ties
// the two documents together.
std::string BcfDocuments::viewpoint(BcfTopic::Viewpoint const& viewpoint, BcfVersion version) {
  bool const v3 = version == BcfVersion::V3_0;
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node root = document.append_child("VisualizationInfo");
  root.append_attribute("Guid").set_value(viewpoint.guid.toString().c_str());
  // Components is created unconditionally because the Visibility below always goes into it, even
  // when nothing is selected or coloured.
  pugi::xml_node components = root.append_child("Components");
  if (!viewpoint.selection.empty()) {
    pugi::xml_node selection = components.append_child("Selection");
    for (auto const& component : viewpoint.selection) {
      appendComponent(selection, component);
    }
  }
  // 2.1 asks for a Visibility; both versions read a missing DefaultVisibility as their default,
  // which differs (2.1 none, 3.0 false), so it is always written.
  pugi::xml_node visibility = components.append_child("Visibility");
  // A viewpoint that says nothing about visibility is written as true: everything is shown and the
  // exceptions are the hidden components. With false the exceptions are the ones shown.
  visibility.append_attribute("DefaultVisibility").set_value(viewpoint.defaultVisibility.value_or(true));
  if (!viewpoint.visibilityExceptions.empty()) {
    pugi::xml_node exceptions = visibility.append_child("Exceptions");
    for (auto const& component : viewpoint.visibilityExceptions) {
      appendComponent(exceptions, component);
    }
  }
  if (!viewpoint.coloring.empty()) {
    pugi::xml_node coloring = components.append_child("Coloring");
    for (auto const& color : viewpoint.coloring) {
      if (color.components.empty()) {
        continue;
      }
      pugi::xml_node element = coloring.append_child("Color");
      element.append_attribute("Color").set_value(color.color.c_str());
      // pugixml nodes are handles, so in 2.1 the list is the Color element itself and the
      // components go straight into it. In 3.0 they go into a Components child.
      pugi::xml_node list = v3 ? element.append_child("Components") : element;
      for (auto const& component : color.components) {
        appendComponent(list, component);
      }
    }
  }
  return serialized(document);
}

// The span looks at the caller's topic without copying it, which holds because the document is
// complete before the call returns.
std::string BcfDocuments::extensions(BcfTopic const& topic) {
  return extensions(std::span<BcfTopic const>(&topic, 1));
}

// Values are taken exactly as the topics hold them, so pass the same prepared topics that go to
// markup; otherwise the lists and the markups could disagree.
std::string BcfDocuments::extensions(std::span<BcfTopic const> topics) {
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node root = document.append_child("Extensions");
  std::vector<std::string> types;
  std::vector<std::string> statuses;
  std::vector<std::string> priorities;
  std::vector<std::string> labels;
  std::vector<std::string> users;
  for (BcfTopic const& topic : topics) {
    appendUnique(types, topic.topicType);
    appendUnique(statuses, topic.topicStatus);
    appendUnique(priorities, topic.priority);
    for (auto const& label : topic.labels) {
      appendUnique(labels, label);
    }
    // Everyone a topic names ends up in one list. If "a" created it, "b" is assigned and "a"
    // comments, the users are "a" and "b".
    appendUnique(users, topic.creationAuthor);
    appendUnique(users, topic.modifiedAuthor);
    appendUnique(users, topic.assignedTo);
    for (auto const& comment : topic.comments) {
      appendUnique(users, comment.author);
      appendUnique(users, comment.modifiedAuthor);
    }
  }
  appendList(root, "TopicTypes", "TopicType", types);
  appendList(root, "TopicStatuses", "TopicStatus", statuses);
  appendList(root, "Priorities", "Priority", priorities);
  appendList(root, "TopicLabels", "TopicLabel", labels);
  appendList(root, "Users", "User", users);
  return serialized(document);
}

}  // namespace qor::bcf

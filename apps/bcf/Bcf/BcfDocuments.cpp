#include "QorIssueUi/Bcf/BcfDocuments.h"

#include <pugixml.hpp>

#include <sstream>

namespace qor::bcf {

namespace {

pugi::xml_document documentWithDeclaration() {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  return document;
}

void appendText(pugi::xml_node parent, char const* name, std::string const& text) {
  parent.append_child(name).text().set(text.c_str());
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
  for (char const character : raw) {
    if (character == '\r') {
      result += "&#13;";
    } else {
      result += character;
    }
  }
  return result;
}

}  // namespace

std::string BcfDocuments::version(BcfVersion version) {
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node root = document.append_child("Version");
  if (version == BcfVersion::V3_0) {
    root.append_attribute("VersionId").set_value("3.0");
  } else {
    root.append_attribute("VersionId").set_value("2.1");
    appendText(root, "DetailedVersion", "2.1");
  }
  return serialized(document);
}

std::string BcfDocuments::markup(BcfTopic const& topic, BcfVersion /*version*/) {
  // The two versions agree on everything a new topic carries: the attributes, and Title,
  // CreationDate, CreationAuthor, Description in this order. They differ in what is required (3.0
  // asks for type and status and non-blank texts), which the topic already satisfies.
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node markup = document.append_child("Markup");
  pugi::xml_node element = markup.append_child("Topic");
  element.append_attribute("Guid").set_value(topic.guid.toString().c_str());
  element.append_attribute("TopicType").set_value(topic.topicType.c_str());
  element.append_attribute("TopicStatus").set_value(topic.topicStatus.c_str());
  appendText(element, "Title", topic.title);
  appendText(element, "CreationDate", topic.creationDate);
  appendText(element, "CreationAuthor", topic.creationAuthor);
  if (!topic.description.empty()) {
    appendText(element, "Description", topic.description);
  }
  return serialized(document);
}

std::string BcfDocuments::extensions(BcfTopic const& topic) {
  pugi::xml_document document = documentWithDeclaration();
  pugi::xml_node root = document.append_child("Extensions");
  appendText(root.append_child("TopicTypes"), "TopicType", topic.topicType);
  appendText(root.append_child("TopicStatuses"), "TopicStatus", topic.topicStatus);
  appendText(root.append_child("Users"), "User", topic.creationAuthor);
  return serialized(document);
}

}  // namespace qor::bcf

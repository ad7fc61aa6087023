/*
 * Turns a row of issues into a topic and checks what the archive says about its objects: which are
 * selected, in what colour each is painted, and which labels and texts the topic gets. The request
 * and the plug-in's two lookups are fixed in the fixture, and numbered Guids make the expected
 * values readable. The markup and the viewpoint are separate documents tied together by a file
 * name and a shared Guid, so both are parsed and compared. A second test covers a row without
 * objects, which gets no viewpoint.
 */
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/Bcf/IfcGuid.h"

#include "BcfArchiveContents.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "XmlSchemaCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qor::bcf {
namespace {

namespace fs = std::filesystem;
using format::external::bcf::ui::BcfTopicRequest;
using test::BcfArchiveContents;
using test::XmlSchemaCheck;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Type = log::issue::Category::Type;

// Distinct numbers give distinct Guids. The last byte is 1, so even number 0 would differ from the
// all-zero Guid.
Guid guidOf(int number) {
  return Guid(static_cast<std::uint32_t>(number), 0, 0, {0, 0, 0, 0, 0, 0, 0, 1});
}

// What a component says, as "IfcGuid|OriginatingSystem|AuthoringToolId".
std::vector<std::string> componentsOf(pugi::xml_node list) {
  // Missing attributes or children come back as empty strings, so an incomplete component shows up
  // as a gap between the bars. The order of the document is kept.
  std::vector<std::string> result;
  for (pugi::xml_node const component : list.children("Component")) {
    result.push_back(std::string(component.attribute("IfcGuid").value()) + "|" +
                     component.child_value("OriginatingSystem") + "|" +
                     component.child_value("AuthoringToolId"));
  }
  return result;
}

// The expected line for an object in the form componentsOf() gives. Without the second argument
// the IfcGuid is the one derived from the Guid; with it, the host's own form is expected, while
// the last part is still the object's Guid.
std::string component(int number, std::string const& ifcGuid = {}) {
  return (ifcGuid.empty() ? IfcGuid::fromGuid(guidOf(number)) : ifcGuid) + "|QorIssueUi|" +
         guidOf(number).toString();
}

// A row of object 3 with an error on objects 1 and 2, a warning on 1 and 3 and a message on 4,
// of two systems and one action; the host knows an IFC form of its own for object 2.
class BcfViewpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("qor-bcf-viewpoint-" + Guid::generated().toString());
    fs::create_directories(m_root / "scratch");
  }
  void TearDown() override { fs::remove_all(m_root); }

  static BcfTopicRequest request() {
    BcfTopicRequest request;
    request.title = "Error Flow velocity";
    // This text is not expected in the topic: with issues present, the description is made of
    // their own texts, one a line.
    request.description = "joined by spaces";
    request.rowObject = guidOf(3);
    // The objects overlap so that duplicates and colours can be told apart: object 1 has an error
    // and a warning, and object 3 is both the row's object and part of a warning. The last issue
    // has an empty Guid where the others have 200, so it adds no label there.
    request.issues = {
        {guidOf(50), "Velocity 2.4 m/s", Type::Error, guidOf(100), guidOf(200), {guidOf(1), guidOf(2)}},
        {guidOf(51), "Noise 41 dB", Type::Warning, guidOf(101), guidOf(200), {guidOf(1), guidOf(3)}},
        {guidOf(52), "Insulation 9 mm", Type::Message, guidOf(100), Guid{}, {guidOf(4)}}};
    return request;
  }

  BcfPlugin plugin(BcfVersion version) {
    // The lookup below captures this map by value, since the plug-in is returned and goes on using
    // it after this function has ended.
    std::map<Guid, std::string> const names{{guidOf(100), "HS-01 Heating supply"},
                                            {guidOf(101), "HR-01 Heating return"},
                                            {guidOf(200), "Pipe sizing"}};
    return BcfPlugin{BcfPluginOptions{
        .outputFolder = m_root / "out",
        .version = version,
        .author = "engineer@example.com",
        .status = nullptr,
        .ifcGuidOf =
            [](Guid const& object) {
              // Only object 2 gets an answer, in the 22 characters of an IFC GUID. For the others
              // the empty string makes the plug-in derive the IfcGuid from the object's Guid.
              return object == guidOf(2) ? std::string("2abcdefghijklmnopqrs_$") : "";
            },
        .nameOf = [names](Guid const& guid) { return names.contains(guid) ? names.at(guid) : std::string(); },
    }};
  }

  fs::path m_root;
};

TEST_F(BcfViewpointTest, ATopicOfARowSelectsAndPaintsItsObjectsAndValidates) {
  for (BcfVersion const version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    bool const v3 = version == BcfVersion::V3_0;
    SCOPED_TRACE(v3 ? "3.0" : "2.1");
    BcfPlugin bcf = plugin(version);
    bcf.createTopicForRow(request());
    ASSERT_TRUE(bcf.lastArchive().has_value());
    std::string const guid = bcf.lastArchive()->stem().string();
    BcfArchiveContents const contents{*bcf.lastArchive()};
    std::vector<std::string> expectedNames{"bcf.version", guid + "/markup.bcf", guid + "/viewpoint.bcfv"};
    if (v3) {
      // The extensions come directly after bcf.version, hence position 1.
      expectedNames.insert(expectedNames.begin() + 1, "extensions.xml");
    }
    EXPECT_EQ(contents.names(), expectedNames);
    std::string const markupText = contents.entry(guid + "/markup.bcf");
    std::string const viewpointText = contents.entry(guid + "/viewpoint.bcfv");

    fs::path const schemas = XmlSchemaCheck::schemaFolder() / (v3 ? "v3.0" : "v2.1");
    EXPECT_EQ(XmlSchemaCheck::problems(markupText, schemas / "markup.xsd", m_root / "scratch"), "");
    std::string const viewpointProblems =
        XmlSchemaCheck::problems(viewpointText, schemas / "visinfo.xsd", m_root / "scratch");
    if (v3) {
      EXPECT_EQ(XmlSchemaCheck::problems(contents.entry("extensions.xml"), schemas / "extensions.xsd",
                                         m_root / "scratch"),
                "");
      // 3.0 asks every viewpoint for a camera, which is not made up: that is all it lacks.
      EXPECT_THAT(viewpointProblems,
                  ::testing::HasSubstr("Expected is one of ( OrthogonalCamera, PerspectiveCamera )"));
      // The missing camera accounts for exactly two line ends in the output, so any further
      // problem would change the count and fail.
      EXPECT_EQ(std::count(viewpointProblems.begin(), viewpointProblems.end(), '\n'), 2) << viewpointProblems;
    } else {
      EXPECT_EQ(viewpointProblems, "");
    }

    pugi::xml_document markup;
    ASSERT_TRUE(markup.load_buffer(markupText.data(), markupText.size()));
    pugi::xml_node const topic = markup.child("Markup").child("Topic");
    EXPECT_STREQ(topic.child_value("Description"), "Velocity 2.4 m/s\nNoise 41 dB\nInsulation 9 mm");
    EXPECT_STREQ(topic.child_value("CreationAuthor"), "engineer@example.com");
    std::vector<std::string> labels;
    // 3.0 wraps Label elements in one Labels element, while 2.1 repeats Labels itself directly
    // under the topic.
    for (pugi::xml_node const label :
         v3 ? topic.child("Labels").children("Label") : topic.children("Labels")) {
      labels.emplace_back(label.child_value());
    }
    // Each name appears once, although 100 and 200 are both used by two issues. Names from the
    // first of the two Guids come before those from the second: going issue by issue would have
    // put "Pipe sizing" ahead of "HR-01 Heating return".
    EXPECT_THAT(labels, ElementsAre("HS-01 Heating supply", "HR-01 Heating return", "Pipe sizing"));
    // In 3.0 the entry is a ViewPoint inside the topic; in 2.1 it is the Viewpoints element beside
    // the topic, under Markup.
    pugi::xml_node const entry =
        v3 ? topic.child("Viewpoints").child("ViewPoint") : markup.child("Markup").child("Viewpoints");
    EXPECT_STREQ(entry.child_value("Viewpoint"), "viewpoint.bcfv");

    pugi::xml_document viewpoint;
    ASSERT_TRUE(viewpoint.load_buffer(viewpointText.data(), viewpointText.size()));
    pugi::xml_node const info = viewpoint.child("VisualizationInfo");
    // The viewpoint and the markup entry that refers to it must carry the same Guid.
    EXPECT_STREQ(info.attribute("Guid").value(), entry.attribute("Guid").value());
    pugi::xml_node const components = info.child("Components");
    // The row's object comes first, then the objects of the issues in order, each once: 3, then 1
    // and 2 from the error, nothing new from the warning on 1 and 3, then 4 from the message.
    EXPECT_THAT(
        componentsOf(components.child("Selection")),
        ElementsAre(component(3), component(1), component(2, "2abcdefghijklmnopqrs_$"), component(4)));
    EXPECT_STREQ(components.child("Visibility").attribute("DefaultVisibility").value(), "true");
    std::map<std::string, std::vector<std::string>> painted;
    for (pugi::xml_node const color : components.child("Coloring").children("Color")) {
      painted[color.attribute("Color").value()] = componentsOf(v3 ? color.child("Components") : color);
    }
    // Each object is painted once, in the colour of its most severe issue. Object 1 has an error
    // and a warning and appears only under FF0000, which leaves object 3 alone under FFBF00;
    // object 4 has just a message and gets 0000FF.
    EXPECT_EQ(painted, (std::map<std::string, std::vector<std::string>>{
                           {"FF0000", {component(1), component(2, "2abcdefghijklmnopqrs_$")}},
                           {"FFBF00", {component(3)}},
                           {"0000FF", {component(4)}}}));
    EXPECT_FALSE(info.child("OrthogonalCamera"));
    EXPECT_FALSE(info.child("PerspectiveCamera"));
  }
}

// A row without object and a plug-in without name or IFC lookups: no viewpoint, no labels.
TEST_F(BcfViewpointTest, ARowWithoutObjectsHasNoViewpoint) {
  BcfPlugin bcf{BcfPluginOptions{.outputFolder = m_root / "out", .author = "a", .status = nullptr}};
  BcfTopicRequest row;
  row.title = "Message x";
  // Both issues carry Guid 100, but without a name lookup it yields no label. Neither has objects
  // and the row's own object is not set, so there is nothing to select.
  row.issues = {{guidOf(50), "first", Type::Message, guidOf(100), Guid{}, {}},
                {guidOf(51), "second", Type::Message, guidOf(100), Guid{}, {}}};
  bcf.createTopicForRow(row);
  ASSERT_TRUE(bcf.lastArchive().has_value());
  std::string const guid = bcf.lastArchive()->stem().string();
  BcfArchiveContents const contents{*bcf.lastArchive()};
  // The complete list of names is compared, so a stray viewpoint.bcfv would fail here even if the
  // markup did not mention it.
  EXPECT_THAT(contents.names(), ElementsAre("bcf.version", guid + "/markup.bcf"));
  std::string const markupText = contents.entry(guid + "/markup.bcf");
  pugi::xml_document markup;
  ASSERT_TRUE(markup.load_buffer(markupText.data(), markupText.size()));
  EXPECT_STREQ(markup.child("Markup").child("Topic").child_value("Description"), "first\nsecond");
  EXPECT_FALSE(markup.child("Markup").child("Topic").child("Labels"));
  EXPECT_FALSE(markup.child("Markup").child("Viewpoints"));
}

}  // namespace
}  // namespace qor::bcf

/*
 * Runs a right-click in the issue list through to the BCF archive on disk, then reads the archive
 * back. The plug-in is registered with an administrator, which is made current before the panel
 * harness exists. The harness then supplies the issues and the clicks. What the plug-in wrote is
 * found through its last archive, checked against the 2.1 schemas and compared with the row's
 * title, texts, object and colour.
 */
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/Bcf/IfcGuid.h"

#include "BcfArchiveContents.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "XmlSchemaCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace qor::bcf {
namespace {

namespace fs = std::filesystem;
using Type = log::issue::Category::Type;

// The whole path a user takes: the panel finds the plug-in at construction, a row of a warning
// is right-clicked, entry 6 is chosen, and the archive on disk carries the row's title and
// description.
TEST(BcfFromPanelTest, TheIssueListsEntryWritesAValidTopicOfTheRow) {
  // The generated Guid keeps runs that share the temp folder apart. Only scratch is made here; the
  // out folder comes into being when the plug-in writes.
  fs::path const root = fs::temp_directory_path() / ("qor-bcf-panel-" + qor::Guid::generated().toString());
  fs::create_directories(root / "scratch");
  auto const plugin = std::make_shared<BcfPlugin>(
      BcfPluginOptions{.outputFolder = root / "out", .author = "tester", .status = nullptr});
  auto administrator = std::make_shared<qor::plugin::PluginAdministrator>();
  administrator->pluginRegister(plugin);
  // The call hands back the administrator it replaces, which is kept so that it can be put back
  // after the panel is gone.
  auto const previous = qor::plugin::AbstractPluginAdministrator::currentSet(administrator);
  {
    // Declared before the harness, so it is destroyed after it and is in place for the harness's
    // whole life.
    qor::test::CapturingAssertSink sink;
    qor::test::PanelHarness harness;
    // Both issues have the same numbers and object and differ only in text, so they share one row,
    // whose description must hold both.
    harness.add(Type::Warning, 1, 2, 3, {5}, false, "Valve <DN50> & \"hot\"");
    harness.add(Type::Warning, 1, 2, 3, {5}, false, "Zone Ü");
    ASSERT_TRUE(harness.clickNode("msg3"));
    ASSERT_TRUE(harness.list.native->click(0));
    harness.idle();
    ASSERT_NE(harness.list.native->rightClick(0), nullptr);
    ASSERT_TRUE(harness.list.native->chooseMenuEntry(6));
    EXPECT_THAT(sink.messages(), ::testing::IsEmpty());
  }
  qor::plugin::AbstractPluginAdministrator::currentSet(previous);

  ASSERT_TRUE(plugin->lastArchive().has_value());
  fs::path const archive = *plugin->lastArchive();
  // The file's stem is the topic Guid, which also names the topic's folder inside the archive.
  std::string const guid = archive.stem().string();
  test::BcfArchiveContents const contents{archive};
  std::string const markup = contents.entry(guid + "/markup.bcf");
  fs::path const schemas = test::XmlSchemaCheck::schemaFolder() / "v2.1";
  EXPECT_EQ(test::XmlSchemaCheck::problems(markup, schemas / "markup.xsd", root / "scratch"), "");
  EXPECT_EQ(test::XmlSchemaCheck::problems(contents.entry("bcf.version"), schemas / "version.xsd",
                                           root / "scratch"),
            "");

  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(markup.data(), markup.size()));
  pugi::xml_node const topic = document.child("Markup").child("Topic");
  EXPECT_EQ(std::string(topic.attribute("Guid").value()), guid);
  EXPECT_EQ(std::string(topic.child_value("Title")), "Warning msg3");
  // A row's instances have no order of their own; either order, one issue a line.
  EXPECT_THAT(std::string(topic.child_value("Description")),
              ::testing::AnyOf("Valve <DN50> & \"hot\"\nZone Ü", "Zone Ü\nValve <DN50> & \"hot\""));
  // The row's object, selected and painted amber in the viewpoint the markup names.
  EXPECT_STREQ(document.child("Markup").child("Viewpoints").child_value("Viewpoint"), "viewpoint.bcfv");
  std::string const viewpoint = contents.entry(guid + "/viewpoint.bcfv");
  EXPECT_EQ(test::XmlSchemaCheck::problems(viewpoint, schemas / "visinfo.xsd", root / "scratch"), "");
  pugi::xml_document info;
  ASSERT_TRUE(info.load_buffer(viewpoint.data(), viewpoint.size()));
  pugi::xml_node const components = info.child("VisualizationInfo").child("Components");
  pugi::xml_node const selected = components.child("Selection").child("Component");
  // The object's Guid is read back from the component itself, so the expected IfcGuid can be
  // derived from it without knowing which Guid the harness gave object 5.
  auto const object = qor::Guid::tryParse(selected.child_value("AuthoringToolId"));
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(selected.attribute("IfcGuid").value(), IfcGuid::fromGuid(*object));
  EXPECT_STREQ(components.child("Coloring").child("Color").attribute("Color").value(), kWarningColor);
  fs::remove_all(root);
}

}  // namespace
}  // namespace qor::bcf

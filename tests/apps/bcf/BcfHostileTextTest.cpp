// The shared generator's hostile texts through a BCF topic, read back by an XML reader: each
// comes back as it went in, less the C0 controls XML 1.0 cannot carry (tab, line feed and
// carriage return are kept), in both versions.

#include "BcfArchiveContents.h"
#include "Qor/TestSupport/HostileTexts.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>

namespace qor::bcf {
namespace {

namespace fs = std::filesystem;
using qor::test::HostileTexts;

std::string withoutForbiddenControls(std::string const& text) {
  std::string out;
  for (char const c : text) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
      out += c;
    }
  }
  return out;
}

TEST(BcfHostileTextTest, TitleAndDescriptionReadBackAsTheyWentIn) {
  fs::path const root = fs::temp_directory_path() / ("qor-bcf-hostile-" + qor::Guid::generated().toString());
  for (BcfVersion const version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
    for (HostileTexts::Text const& hostile : HostileTexts::all()) {
      SCOPED_TRACE(std::string(version == BcfVersion::V3_0 ? "3.0: " : "2.1: ") + hostile.name);
      BcfPlugin plugin{
          BcfPluginOptions{.outputFolder = root, .version = version, .author = "tester", .status = nullptr}};
      std::string const title = "T:" + hostile.text + ":T";
      plugin.createTopic(title, hostile.text + ":D");
      ASSERT_TRUE(plugin.lastArchive().has_value());
      fs::path const archive = *plugin.lastArchive();
      std::string const markup =
          test::BcfArchiveContents(archive).entry(archive.stem().string() + "/markup.bcf");
      pugi::xml_document document;
      pugi::xml_parse_result const parsed = document.load_buffer(markup.data(), markup.size());
      ASSERT_TRUE(parsed) << parsed.description();
      pugi::xml_node const topic = document.child("Markup").child("Topic");
      EXPECT_TRUE(std::string(topic.child("Title").text().get()) == withoutForbiddenControls(title));
      EXPECT_TRUE(std::string(topic.child("Description").text().get()) ==
                  withoutForbiddenControls(hostile.text + ":D"));
      fs::remove(archive);
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace qor::bcf

/*
 * Writes real archives into a temporary folder and reads them back to check layout, schema
 * validity and content, for BCF 2.1 and 3.0. In the usual path a test builds a plug-in through the
 * fixture, creates a topic, takes the last archive, and passes it through readArchive, expectValid
 * and parsed before looking at single nodes. Status lines from fixture-built plug-ins collect in
 * m_status, so a test that counts them clears it first. The failure tests use folders that cannot
 * be created and a lowered file-size limit, and check that nothing is left behind.
 */
#include "QorIssueUi/Bcf/BcfPlugin.h"

#include "BcfArchiveContents.h"
#include "QorIssueUi/Qor/DateTime/DateTime.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "XmlSchemaCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace qor::bcf {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::BcfArchiveContents;
using test::XmlSchemaCheck;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The result is both the trace label and the name of the schema subfolder, so it has to match the
// folders beneath schemaFolder().
char const* versionName(BcfVersion version) {
  return version == BcfVersion::V3_0 ? "v3.0" : "v2.1";
}

// A parse error fails the test but does not stop it: the document is still returned, and lookups
// in it then give empty nodes and empty strings, as pugixml does for anything missing.
pugi::xml_document parsed(std::string const& xml) {
  pugi::xml_document document;
  // Keeps a text that is only white space, as any conforming reader does.
  pugi::xml_parse_result const result =
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  EXPECT_TRUE(result) << result.description() << " at " << result.offset;
  return document;
}

// Lists direct children only, by file name. A set is used because directory iteration has no
// defined order. The folder must exist, or the iterator throws.
std::set<std::string> folderListing(fs::path const& folder) {
  std::set<std::string> names;
  for (fs::directory_entry const& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A plug-in writing into a fresh folder, recording its status lines.
class BcfPluginTest : public ::testing::Test {
 protected:
  // The scratch folder lies beside out, not in it, so a listing of out shows only what the plug-in
  // left there.
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("qor-bcf-test-" + qor::Guid::generated().toString());
    fs::create_directories(m_root / "out");
    fs::create_directories(m_root / "scratch");
  }
  void TearDown() override { fs::remove_all(m_root); }

  BcfPlugin plugin(BcfVersion version) { return pluginIn(version, outputFolder()); }
  // The status callback captures the fixture, so the plug-in must not outlive the test that made
  // it.
  BcfPlugin pluginIn(BcfVersion version, fs::path folder) {
    return BcfPlugin{BcfPluginOptions{
        .outputFolder = std::move(folder),
        .version = version,
        .author = "engineer@example.com",
        .status = [this](std::string const& message) { m_status.push_back(message); },
    }};
  }

  [[nodiscard]] fs::path outputFolder() const { return m_root / "out"; }

  // The archive's documents after checking the layout: bcf.version, extensions.xml for 3.0, and
  // the markup in a folder named by the topic Guid the archive is named by.
  struct Written {
    std::string guid;
    std::string version;
    std::string extensions;
    std::string markup;
  };
  // Fits an archive of one topic without a viewpoint, since the entry names are compared as a
  // complete list and in order. It uses EXPECT because ASSERT cannot be used in a function that
  // returns a value, so reading goes on after a mismatch.
  Written readArchive(fs::path const& archive, BcfVersion version) {
    EXPECT_EQ(archive.extension(), ".bcfzip");
    std::string const guid = archive.stem().string();
    EXPECT_TRUE(qor::Guid::tryParse(guid).has_value()) << guid;
    BcfArchiveContents const contents{archive};
    Written written{.guid = guid,
                    .version = contents.entry("bcf.version"),
                    .extensions = {},
                    .markup = contents.entry(guid + "/markup.bcf")};
    if (version == BcfVersion::V3_0) {
      EXPECT_THAT(contents.names(), ElementsAre("bcf.version", "extensions.xml", guid + "/markup.bcf"));
      written.extensions = contents.entry("extensions.xml");
    } else {
      EXPECT_THAT(contents.names(), ElementsAre("bcf.version", guid + "/markup.bcf"));
    }
    return written;
  }

  // Each document is checked against the schema of its own version; an empty problem text means
  // valid. The extensions are skipped for 2.1, where readArchive leaves them empty.
  void expectValid(Written const& written, BcfVersion version) {
    fs::path const schemas = XmlSchemaCheck::schemaFolder() / versionName(version);
    fs::path const scratch = m_root / "scratch";
    EXPECT_EQ(XmlSchemaCheck::problems(written.version, schemas / "version.xsd", scratch), "");
    EXPECT_EQ(XmlSchemaCheck::problems(written.markup, schemas / "markup.xsd", scratch), "");
    if (version == BcfVersion::V3_0) {
      EXPECT_EQ(XmlSchemaCheck::problems(written.extensions, schemas / "extensions.xsd", scratch), "");
    }
  }

  fs::path m_root;
  std::vector<std::string> m_status;
};

constexpr BcfVersion kVersions[] = {BcfVersion::V2_1, BcfVersion::V3_0};

TEST_F(BcfPluginTest, WritesOneValidArchiveNamedByTheTopicGuid) {
  for (BcfVersion const version : kVersions) {
    SCOPED_TRACE(versionName(version));
    m_status.clear();
    BcfPlugin bcf = plugin(version);
    ASSERT_TRUE(bcf.canCreateTopic());
    // Taken just before and after the call to bracket the creation date. UTC times in one fixed
    // form sort as text in time order, so plain string comparison is enough; equality is allowed
    // because all three may fall in the same second.
    std::string const before = qor::datetime::DateTime::now().toIso8601Utc();
    bcf.createTopic("Error Wall too thin", "Wall 12 is 80 mm");
    std::string const after = qor::datetime::DateTime::now().toIso8601Utc();

    ASSERT_TRUE(bcf.lastArchive().has_value());
    fs::path const archive = *bcf.lastArchive();
    EXPECT_EQ(archive.parent_path(), outputFolder());
    EXPECT_TRUE(fs::is_regular_file(archive));
    // Exactly one status line is expected for a topic, and it names the same path as
    // lastArchive().
    EXPECT_THAT(m_status, ElementsAre("BCF topic written to " + archive.string()));

    Written const written = readArchive(archive, version);
    expectValid(written, version);

    pugi::xml_document const versionDocument = parsed(written.version);
    EXPECT_STREQ(versionDocument.child("Version").attribute("VersionId").value(),
                 version == BcfVersion::V3_0 ? "3.0" : "2.1");

    pugi::xml_document const markup = parsed(written.markup);
    pugi::xml_node const topic = markup.child("Markup").child("Topic");
    EXPECT_EQ(topic.attribute("Guid").value(), written.guid);
    EXPECT_STREQ(topic.attribute("TopicType").value(), "Issue");
    EXPECT_STREQ(topic.attribute("TopicStatus").value(), "Open");
    EXPECT_STREQ(topic.child("Title").text().get(), "Error Wall too thin");
    EXPECT_STREQ(topic.child("Description").text().get(), "Wall 12 is 80 mm");
    EXPECT_STREQ(topic.child("CreationAuthor").text().get(), "engineer@example.com");
    std::string const date = topic.child("CreationDate").text().get();
    EXPECT_TRUE(std::regex_match(date, std::regex{R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"})) << date;
    EXPECT_LE(before, date);
    EXPECT_LE(date, after);

    if (version == BcfVersion::V3_0) {
      // 3.0 readers take the allowed values from extensions.xml: the topic's own must be listed.
      pugi::xml_document const extensions = parsed(written.extensions);
      pugi::xml_node const root = extensions.child("Extensions");
      EXPECT_STREQ(root.child("TopicTypes").child("TopicType").text().get(), "Issue");
      EXPECT_STREQ(root.child("TopicStatuses").child("TopicStatus").text().get(), "Open");
      EXPECT_STREQ(root.child("Users").child("User").text().get(), "engineer@example.com");
    }
  }
  // The folder is not emptied between versions, so one archive from each of the two passes must
  // remain.
  EXPECT_EQ(folderListing(outputFolder()).size(), 2U);
}

// One text to send through a topic: the label for the trace, the text as given, and the text a
// reader should get back.
struct TextCase {
  char const* what;
  std::string text;
  std::string expected;
};

std::vector<TextCase> hardTexts() {
  std::string longText;
  // The size counts bytes, not characters, and whole phrases are appended, so the text ends at or
  // slightly above 1,000,000 bytes. Each phrase mixes markup characters, both kinds of quotes,
  // multi-byte letters and a CDATA end.
  while (longText.size() < 1'000'000) {
    longText += "W\xC3\xA4nde <&> \"quoted\" 'single' \xE6\x97\xA5\xE6\x9C\xAC ]]> ";
  }
  std::string const same = "\x01";  // marker: expected equals the text
  // The literals of the last two cases are split because a hex escape takes in every hex digit
  // after it: "\x01b" would be one escape, not a control character and a letter. Of the escape
  // sequence only the ESC byte goes, so "[31m" stays in "abc[31md". In the last case 0xFF can
  // never occur in UTF-8 and the final 0xC3 lacks its second byte, so each becomes one U+FFFD, the
  // bytes EF BF BD.
  std::vector<TextCase> cases = {
      {"markup characters", "a < b && c > d; <Title>x</Title> &amp; &#13;", same},
      {"quotes", R"(He said "hi" and 'bye')", same},
      {"non-ASCII letters", "W\xC3\xA4nde \xC3\x96l \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       same},
      {"CDATA end and comment openers", "]]> <![CDATA[x]]> <!-- y --> <?pi?>", same},
      {"line breaks and tabs, carriage returns included", "one\ntwo\r\nthree\rfour\tfive", same},
      {"leading and trailing spaces", "  padded  ", same},
      {"one million characters", longText, same},
      {"control characters dropped",
       "a\x01"
       "b\x08"
       "c\x1B[31m"s +
           '\0' + "d",
       "abc[31md"},
      {"broken UTF-8 replaced",
       "x\xFF"
       "y\xC3",
       "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
  };
  // Replaces the marker by the text itself, so the tests can compare with expected directly. The
  // marker cannot clash with a real expectation, as a lone control character would be dropped and
  // so never be read back.
  for (TextCase& testCase : cases) {
    if (testCase.expected == same) {
      testCase.expected = testCase.text;
    }
  }
  return cases;
}

// Sends each text through both the title and the description. The fixed prefix of the description
// shows that the text also survives in the middle of a longer value.
TEST_F(BcfPluginTest, HardTextsRoundTripAndStayValid) {
  std::vector<TextCase> const cases = hardTexts();
  for (BcfVersion const version : kVersions) {
    for (TextCase const& testCase : cases) {
      SCOPED_TRACE(std::string{versionName(version)} + ": " + testCase.what);
      // A new plug-in for each case means lastArchive() cannot still hold the archive of the case
      // before.
      BcfPlugin bcf = plugin(version);
      bcf.createTopic(testCase.text, "Description: " + testCase.text);
      ASSERT_TRUE(bcf.lastArchive().has_value()) << (m_status.empty() ? "" : m_status.back());

      Written const written = readArchive(*bcf.lastArchive(), version);
      expectValid(written, version);
      pugi::xml_document const markup = parsed(written.markup);
      pugi::xml_node const topic = markup.child("Markup").child("Topic");
      // Compared as lengths first: a failing million-character comparison would flood the log.
      std::string const title = topic.child("Title").text().get();
      std::string const description = topic.child("Description").text().get();
      ASSERT_EQ(title.size(), testCase.expected.size());
      EXPECT_TRUE(title == testCase.expected) << title.substr(0, 200);
      EXPECT_TRUE(description == "Description: " + testCase.expected) << description.substr(0, 200);
    }
  }
}

// Blank author, type and status fall back to the defaults in both versions, whether they are
// empty, a space or a tab. The versions differ only in title and description.
TEST_F(BcfPluginTest, BlankTextsGetWhatEachVersionAllows) {
  for (BcfVersion const version : kVersions) {
    SCOPED_TRACE(versionName(version));
    // The status callback is left empty here, so this also runs the plug-in without anyone
    // listening.
    BcfPlugin bcf{BcfPluginOptions{.outputFolder = outputFolder(),
                                   .version = version,
                                   .author = " ",
                                   .status = {},
                                   .topicType = "",
                                   .topicStatus = "\t"}};
    bcf.createTopic(" ", "  ");
    ASSERT_TRUE(bcf.lastArchive().has_value());
    Written const written = readArchive(*bcf.lastArchive(), version);
    expectValid(written, version);
    pugi::xml_document const markup = parsed(written.markup);
    pugi::xml_node const topic = markup.child("Markup").child("Topic");
    EXPECT_STREQ(topic.attribute("TopicType").value(), kDefaultTopicType);
    EXPECT_STREQ(topic.attribute("TopicStatus").value(), kDefaultTopicStatus);
    EXPECT_STREQ(topic.child("CreationAuthor").text().get(), kUnknownAuthor);
    if (version == BcfVersion::V3_0) {
      // 3.0 allows no blank title and no blank description.
      EXPECT_STREQ(topic.child("Title").text().get(), kUntitled);
      EXPECT_FALSE(topic.child("Description"));
    } else {
      // These two checks depend on parsed() keeping text that is only white space; with pugixml's
      // default options both would read as empty.
      EXPECT_STREQ(topic.child("Title").text().get(), " ");
      EXPECT_STREQ(topic.child("Description").text().get(), "  ");
    }
  }
}

TEST_F(BcfPluginTest, EmptyDescriptionIsLeftOut) {
  for (BcfVersion const version : kVersions) {
    SCOPED_TRACE(versionName(version));
    BcfPlugin bcf = plugin(version);
    bcf.createTopic("Title", "");
    ASSERT_TRUE(bcf.lastArchive().has_value());
    Written const written = readArchive(*bcf.lastArchive(), version);
    expectValid(written, version);
    pugi::xml_document const markup = parsed(written.markup);
    // A missing node converts to false, so an element that is present but empty would fail this
    // too.
    EXPECT_FALSE(markup.child("Markup").child("Topic").child("Description"));
  }
}

TEST_F(BcfPluginTest, TwoTopicsGiveTwoArchivesWithDistinctGuids) {
  BcfPlugin bcf = plugin(BcfVersion::V2_1);
  bcf.createTopic("first", "");
  // value() throws if there is no archive, which ends the test here instead of comparing empty
  // paths.
  fs::path const first = bcf.lastArchive().value();
  bcf.createTopic("second", "");
  fs::path const second = bcf.lastArchive().value();

  EXPECT_NE(first, second);
  EXPECT_EQ(folderListing(outputFolder()),
            (std::set<std::string>{first.filename().string(), second.filename().string()}));
  // std::pair deduces char const* for both titles. Without that decay the two literals, being
  // arrays of different length, would give two pair types that cannot share one list.
  for (auto const& [archive, title] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
    Written const written = readArchive(archive, BcfVersion::V2_1);
    pugi::xml_document const markup = parsed(written.markup);
    pugi::xml_node const topic = markup.child("Markup").child("Topic");
    EXPECT_EQ(topic.attribute("Guid").value(), written.guid);
    EXPECT_STREQ(topic.child("Title").text().get(), title);
  }
}

// Topics made while collecting are kept, each Guid once, and written together as one archive
// whose every document validates (3.0: extensions.xml lists what all the topics use); a topic
// given twice is refused and nothing is written.
TEST_F(BcfPluginTest, CollectedTopicsAreWrittenAsOneValidArchive) {
  for (BcfVersion const version : kVersions) {
    SCOPED_TRACE(versionName(version));
    // Clears what the previous version wrote; otherwise its node.bcfzip would still be there when
    // this pass writes its own. The plug-in creates the folder again on writing.
    fs::remove_all(outputFolder());
    BcfPlugin bcf = plugin(version);
    // From here until collectingEnd() topics are only gathered, so lastArchive() stays empty.
    // collectingEnd() hands them over in the order they were made.
    bcf.collectingBegin();
    bcf.createTopic("first", "one");
    bcf.createTopic("second", "two");
    EXPECT_FALSE(bcf.lastArchive().has_value());
    std::vector<BcfTopic> topics = bcf.collectingEnd();
    ASSERT_EQ(topics.size(), 2U);
    EXPECT_EQ(topics[0].title, "first");
    // Makes the second topic differ from the first, so that extensions.xml must merge both: Open
    // comes from the first, Closed and Heating from the second.
    topics[1].topicStatus = "Closed";
    topics[1].labels = {"Heating"};

    // The same topic twice means the same Guid twice, which would give two entries with one path
    // in the archive.
    std::vector<BcfTopic> twice{topics[0], topics[0]};
    EXPECT_FALSE(bcf.writeTopics(twice, "twice").has_value());
    EXPECT_THAT(m_status.back(), HasSubstr("is given twice"));
    EXPECT_FALSE(fs::exists(outputFolder() / "twice.bcfzip"));

    std::optional<fs::path> const archive = bcf.writeTopics(topics, "node");
    ASSERT_TRUE(archive.has_value());
    // The name is given without an extension, and the path comes back absolute.
    EXPECT_EQ(*archive, fs::absolute(outputFolder() / "node.bcfzip"));
    EXPECT_EQ(m_status.back(), "BCF topics written to " + archive->string());
    BcfArchiveContents const contents{*archive};
    // The expected order is the version first, then the extensions for 3.0, then one markup for
    // each topic in the order of the list passed in.
    std::vector<std::string> expected{"bcf.version"};
    if (version == BcfVersion::V3_0) {
      expected.emplace_back("extensions.xml");
    }
    for (BcfTopic const& topic : topics) {
      expected.push_back(topic.guid.toString() + "/markup.bcf");
    }
    EXPECT_EQ(contents.names(), expected);
    fs::path const schemas = XmlSchemaCheck::schemaFolder() / versionName(version);
    fs::path const scratch = m_root / "scratch";
    for (BcfTopic const& topic : topics) {
      EXPECT_EQ(XmlSchemaCheck::problems(contents.entry(topic.guid.toString() + "/markup.bcf"),
                                         schemas / "markup.xsd", scratch),
                "");
    }
    if (version == BcfVersion::V3_0) {
      std::string const extensions = contents.entry("extensions.xml");
      EXPECT_EQ(XmlSchemaCheck::problems(extensions, schemas / "extensions.xsd", scratch), "");
      for (char const* value : {"<TopicStatus>Open</TopicStatus>", "<TopicStatus>Closed</TopicStatus>",
                                "<TopicLabel>Heating</TopicLabel>"}) {
        EXPECT_THAT(extensions, HasSubstr(value));
      }
    }
  }
}

TEST_F(BcfPluginTest, FolderToBeCreatedIsWritableAndCreatedOnWrite) {
  // Two levels are missing, so the plug-in has to create the parent as well.
  fs::path const folder = m_root / "new" / "deeper";
  BcfPlugin bcf = pluginIn(BcfVersion::V2_1, folder);
  EXPECT_TRUE(bcf.canCreateTopic());
  EXPECT_FALSE(fs::exists(m_root / "new"));  // asking does not create it
  bcf.createTopic("t", "d");
  ASSERT_TRUE(bcf.lastArchive().has_value());
  EXPECT_EQ(bcf.lastArchive()->parent_path(), folder);
  EXPECT_TRUE(fs::is_regular_file(*bcf.lastArchive()));
}

TEST_F(BcfPluginTest, UnwritableFolderIsRefusedAndNothingIsWritten) {
  // Beneath a regular file no folder can ever be created, whoever runs the test (root included).
  fs::path const blocker = m_root / "blocker";
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // first case runs.
  std::ofstream{blocker} << "not a folder";
  struct Case {
    char const* what;
    fs::path folder;
  };
  Case const cases[] = {
      {"folder is a regular file", blocker},
      {"folder beneath a regular file", blocker / "out"},
      {"no folder set", fs::path{}},
  };
  for (Case const& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    m_status.clear();
    BcfPlugin bcf = pluginIn(BcfVersion::V2_1, testCase.folder);
    EXPECT_FALSE(bcf.canCreateTopic());
    bcf.createTopic("title", "description");
    EXPECT_FALSE(bcf.lastArchive().has_value());
    // Asking and then trying give one line between them, so a refusal is reported once.
    ASSERT_EQ(m_status.size(), 1U);
    EXPECT_THAT(m_status.front(), StartsWith("BCF topic not created: "));
    // The whole root is listed, not just out, to show that no folder was created elsewhere and the
    // blocker is still there.
    EXPECT_EQ(folderListing(m_root), (std::set<std::string>{"blocker", "out", "scratch"}));
    EXPECT_TRUE(fs::is_empty(outputFolder()));
  }
}

// Lowers the file-size limit for its lifetime, so that a write fails part-way through with the
// error a full disk gives (EFBIG instead of ENOSPC), even for root.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored first because its default action ends the process; once ignored, a write
  // past the limit returns an error instead. Only the soft limit is lowered, so the destructor can
  // raise it again without privileges. A failure is not thrown but shown by active(), which a test
  // must check before relying on the limit.
  explicit FileSizeLimit(rlim_t bytes) {
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit lowered = m_previous;
    lowered.rlim_cur = bytes;
    m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  // A copy would put the old limit back when it is destroyed, while the original is still meant to
  // hold it down.
  FileSizeLimit(FileSizeLimit const&) = delete;
  FileSizeLimit& operator=(FileSizeLimit const&) = delete;
  // The limit is restored before the signal handler, so at no moment is the low limit in force
  // together with the default action.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  [[nodiscard]] bool active() const { return m_active; }

 private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
  bool m_active = false;
};

// Letters that deflate cannot shrink much, so the archive is far larger than the limit below.
std::string incompressibleText(std::size_t size) {
  std::string text;
  // A linear congruential generator with a fixed seed, so every run gets the same text; the
  // unsigned arithmetic wraps at 32 bits by definition. The letter comes from the upper 16 bits,
  // as the low bits of such a generator repeat quickly. The first state is 3554416254, its upper
  // half is 54236, and 54236 % 26 is 0, which gives 'a'. One of 26 letters carries about 4.7 bits,
  // so 64 KiB cannot shrink much below 38 KB.
  std::uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1103515245U + 12345U;
    text += static_cast<char>('a' + (state >> 16U) % 26U);
  }
  return text;
}

TEST_F(BcfPluginTest, FailedWriteLeavesNoFileAndIsNotReportedAsCreated) {
  BcfPlugin bcf = plugin(BcfVersion::V3_0);
  // A first topic succeeds so that there is an earlier archive, which the failed write must
  // neither remove nor replace as lastArchive().
  bcf.createTopic("kept", "");
  ASSERT_TRUE(bcf.lastArchive().has_value());
  fs::path const kept = *bcf.lastArchive();
  m_status.clear();

  {
    // The limit applies to the whole process, so it is confined to this block and lifted before
    // the results are checked.
    FileSizeLimit const limit{512};
    ASSERT_TRUE(limit.active());
    bcf.createTopic("too large", incompressibleText(64 * 1024));
  }

  ASSERT_EQ(m_status.size(), 1U);
  EXPECT_THAT(m_status.front(), StartsWith("BCF topic not created: cannot write "));
  EXPECT_THAT(m_status.front(), HasSubstr(outputFolder().string()));
  EXPECT_EQ(bcf.lastArchive(), kept);
  // Neither the archive nor its temporary file is left.
  EXPECT_EQ(folderListing(outputFolder()), std::set<std::string>{kept.filename().string()});
}

}  // namespace
}  // namespace qor::bcf

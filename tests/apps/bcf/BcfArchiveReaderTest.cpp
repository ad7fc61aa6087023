/*
 * Exercises reading BCF archives into topics, comments and viewpoints, from a folder of sample
 * archives and from small ones built in the tests. Sample archives are compared with counts and
 * values written into the tests, then exported through BcfPlugin in two versions, validated
 * against the XML schemas and read again. The built archives cover BCF 2.0 input and a table of
 * faulty ones, which must be refused with a BcfArchiveError. Tests write below one temporary
 * folder that the fixture makes and removes, while the sample folder is only read.
 */
#include "QorIssueUi/Bcf/BcfArchiveReader.h"

#include "BcfArchiveContents.h"
#include "QorIssueUi/Bcf/BcfArchiveError.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "TestArchive.h"
#include "XmlSchemaCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qor::bcf {
namespace {

namespace fs = std::filesystem;
using test::TestArchive;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The folder comes from a macro that must be defined when compiling, as a string usable as a path.
fs::path testCases() {
  return QOR_BCF_TEST_CASES_DIR;
}

// A topic as "title (comments, viewpoints: selected components each)".
std::string summary(BcfTopic const& topic) {
  // Every viewpoint adds its own part, even with nothing selected: no comments and one viewpoint
  // with three components give "(0 comments, 3 selected)", while a topic without viewpoints ends
  // after "comments". The plural is fixed, so one comment reads "1 comments", and the expected
  // strings below rely on that.
  std::string result = topic.title + " (" + std::to_string(topic.comments.size()) + " comments";
  for (auto const& viewpoint : topic.viewpoints) {
    result += ", " + std::to_string(viewpoint.selection.size()) + " selected";
  }
  return result + ")";
}

// Keeps the order of the archive's topics, which matters because ElementsAreArray compares
// position by position.
std::vector<std::string> summaries(BcfArchive const& archive) {
  std::vector<std::string> result;
  for (auto const& topic : archive.topics) {
    result.push_back(summary(topic));
  }
  return result;
}

// Gives each test a folder of its own, so that archives written by one test can't be picked up by
// another.
class BcfArchiveReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fresh Guid in the name keeps test processes running at the same time out of each other's
    // folders.
    m_root = fs::temp_directory_path() / ("qor-bcf-reader-" + Guid::generated().toString());
    // Creates m_root along with "scratch", so tests can write archives straight into m_root. The
    // schema checks are handed "scratch" as their working folder.
    fs::create_directories(m_root / "scratch");
  }
  // Also runs when an ASSERT has ended the test body early, so a failed test leaves no folder
  // behind.
  void TearDown() override { fs::remove_all(m_root); }

  fs::path m_root;
};

// The public test cases, written by other tools: every one reads, with its topics' titles,
// comments and selections as the archives hold them (counted from their XML by hand).
TEST_F(BcfArchiveReaderTest, ReadsTheArchivesOfOtherToolsWithTheirTopicsAndComments) {
  // One sample file, the version its archive must report, and the summary of each topic in reading
  // order.
  struct Case {
    char const* file;
    char const* version;
    std::vector<std::string> topics;
  };
  std::vector<Case> const cases{
      {"v2.1-Markup-externalbimsnippet.bcf", "2.1", {"External BIM Snippet (0 comments)"}},
      {"v2.1-Markup-internalbimsnippet.bcf", "2.1", {"Internal BIM Snippet (0 comments)"}},
      {"v2.1-Markup-maximuminformation.bcf",
       "2.1",
       {"Maximum Content (4 comments, 5 selected, 5 selected, 5 selected)", "Referenced topic (0 comments)"}},
      {"v2.1-Markup-minimuminformation.bcf", "2.1", {"Minimum information BCFZip topic. (0 comments)"}},
      {"v2.1-Markup-pdffile.bcf", "2.1", {"PDF File (0 comments)"}},
      {"v2.1-Markup-related-topics-with-both-topics-in-the-same-file.bcf",
       "2.1",
       {"Related topic B (2 comments)", "Related topic (1 comments)"}},
      {"v2.1-Markup-related-topics-with-the-other-topic-missing.bcf",
       "2.1",
       {"Related topic B (2 comments)"}},
      {"v2.1-Markup-user-assignment.bcf", "2.1", {"Assigned issue (1 comments)"}},
      {"v2.1-Visualization-component-selection.bcf", "2.1", {"Component Selection (0 comments, 3 selected)"}},
      {"v2.1-Visualization-single-visible-wall.bcf", "2.1", {"Single visible wall (2 comments, 0 selected)"}},
      {"v3.0-Markup-document-reference-external.bcf",
       "3.0",
       {"Document Reference External (1 comments, 0 selected)"}},
      {"v3.0-Markup-document-reference-internal.bcf",
       "3.0",
       {"Document Reference Internal (1 comments, 0 selected)"}},
      {"v3.0-Markup-due-date.bcf", "3.0", {"Issue that needs to be fixed by a certain date (0 comments)"}},
      {"v3.0-Markup-labels.bcf", "3.0", {"Labels (1 comments, 0 selected)"}},
      {"v3.0-Markup-milestone.bcf", "3.0", {"Milestone (1 comments, 0 selected)"}},
      {"v3.0-Markup-minimum-information.bcf", "3.0", {"Minimum information (0 comments)"}},
      {"v3.0-Markup-related-topics-with-both-topics-in-the-same-file.bcf",
       "3.0",
       {"Related topic B (1 comments)", "Related topic (0 comments)"}},
      {"v3.0-Markup-user-assignment.bcf", "3.0", {"User assignment (1 comments, 0 selected)"}},
      {"v3.0-Visualization-component-selection.bcf", "3.0", {"Component Selection (0 comments, 3 selected)"}},
      {"v3.0-Visualization-single-visible-wall.bcf", "3.0", {"Single visible wall (0 comments, 0 selected)"}},
  };
  // Holds the sample files not yet matched by a table row. Each row removes its name, so a file
  // added to the folder without a row is still here at the end and fails the last expectation.
  std::set<std::string> listed;
  for (auto const& entry : fs::directory_iterator(testCases())) {
    if (entry.path().extension() == ".bcf") {
      listed.insert(entry.path().filename().string());
    }
  }
  // Must come before the loop, which empties the set. It also notices a row whose file is gone,
  // which the final check can't, since erasing an absent name does nothing.
  EXPECT_EQ(listed.size(), cases.size());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.file);
    listed.erase(c.file);
    BcfArchive const archive = BcfArchiveReader::read(testCases() / c.file);
    EXPECT_EQ(archive.version, c.version);
    EXPECT_THAT(summaries(archive), ElementsAreArray(c.topics));
  }
  EXPECT_THAT(listed, ::testing::IsEmpty());
}

// Uses two samples: a 2.1 archive for the markup fields, then a 3.0 archive for selection and
// visibility.
TEST_F(BcfArchiveReaderTest, ReadsEveryFieldOfATopic) {
  BcfArchive const full = BcfArchiveReader::read(testCases() / "v2.1-Markup-maximuminformation.bcf");
  // ASSERT rather than EXPECT, because the lines below index into the vector and would run past
  // its end if topics were lacking.
  ASSERT_EQ(full.topics.size(), 2U);
  BcfTopic const& topic = full.topics[0];
  EXPECT_EQ(topic.guid, Guid::parse("7ddc3ef0-0ab7-43f1-918a-45e38b42369c"));
  EXPECT_EQ(topic.topicType, "Structural");
  EXPECT_EQ(topic.topicStatus, "Open");
  EXPECT_EQ(topic.priority, "High");
  EXPECT_THAT(topic.labels, ::testing::ElementsAre("Structural", "IT Development"));
  // Dates are compared as text, so the reader has to deliver exactly this form, with the trailing
  // Z.
  EXPECT_EQ(topic.creationDate, "2015-06-21T12:00:00Z");
  EXPECT_EQ(topic.creationAuthor, "dangl@iabi.eu");
  EXPECT_EQ(topic.modifiedDate, "2015-06-21T14:22:47Z");
  EXPECT_EQ(topic.dueDate, "2016-10-02T14:22:47Z");
  EXPECT_EQ(topic.assignedTo, "linhard@iabi.eu");
  EXPECT_EQ(topic.description, "This is a topic with all informations present.");
  ASSERT_EQ(topic.documentReferences.size(), 2U);
  EXPECT_TRUE(topic.documentReferences[0].external);
  EXPECT_EQ(topic.documentReferences[0].document, "https://github.com/BuildingSMART/BCF-XML");
  EXPECT_EQ(topic.relatedTopics, std::vector<Guid>{Guid::parse("d1068c81-af04-4546-b63c-348810f6c716")});
  ASSERT_EQ(topic.comments.size(), 4U);
  EXPECT_EQ(topic.comments[0].author, "dangl@iabi.eu");
  // The adjacent literals join into one string. The line break inside the comment has to survive
  // reading.
  EXPECT_EQ(topic.comments[0].text,
            "This is an unmodified topic at the uppermost hierarchical level.\nAll times in the XML are "
            "marked as UTC "
            "times.");
  // A comment points to its viewpoint by Guid, not by position in the topic's list.
  EXPECT_EQ(topic.comments[2].viewpoint, Guid::parse("4ab7514b-b216-4d56-98d2-45cf8500ff5a"));

  BcfArchive const selection =
      BcfArchiveReader::read(testCases() / "v3.0-Visualization-component-selection.bcf");
  ASSERT_EQ(selection.topics.size(), 1U);
  ASSERT_EQ(selection.topics[0].viewpoints.size(), 1U);
  BcfTopic::Viewpoint const& viewpoint = selection.topics[0].viewpoints[0];
  // The IFC Guids are gathered first so that one matcher checks their number, values and order
  // together.
  std::vector<std::string> selected;
  for (auto const& component : viewpoint.selection) {
    selected.push_back(component.ifcGuid);
  }
  EXPECT_THAT(selected, ::testing::ElementsAre("0KkZ20so9BsO1d1hFcfLOl", "1XbKhGD91DvhOpYZbhzGTI",
                                               "3D9pjHJ0HCnggyepvsht8s"));
  EXPECT_EQ(viewpoint.defaultVisibility, true);
  // Only the number of exceptions is compared here, not which components they name.
  EXPECT_EQ(viewpoint.visibilityExceptions.size(), 2U);
}

// Each topic of each case, written again in both versions, validates and reads back with its
// Guid, comments and viewpoints.
TEST_F(BcfArchiveReaderTest, EveryTestCaseExportsBackToAValidArchiveThatReadsTheSame) {
  // Works on whatever archives the folder holds, without the table above, so a new sample is
  // covered here at once.
  for (auto const& file : fs::directory_iterator(testCases())) {
    if (file.path().extension() != ".bcf") {
      continue;
    }
    for (BcfVersion const version : {BcfVersion::V2_1, BcfVersion::V3_0}) {
      bool const v3 = version == BcfVersion::V3_0;
      SCOPED_TRACE(file.path().filename().string() + (v3 ? " as 3.0" : " as 2.1"));
      // One plugin serves all topics of a file in one version. The output folder is the same for
      // every file and version, so each archive is examined right after it is written, before the
      // next export.
      BcfPlugin plugin{BcfPluginOptions{
          .outputFolder = m_root / "out", .version = version, .author = {}, .status = nullptr}};
      // Binding the loop to a data member keeps the temporary archive alive until the loop ends.
      // Before C++23 this would no longer hold if topics became a function returning a reference.
      for (BcfTopic const& topic : BcfArchiveReader::read(file.path()).topics) {
        auto const written = plugin.writeTopic(topic);
        // A failure here leaves the whole test, so the remaining files and versions are not tried.
        ASSERT_TRUE(written.has_value());
        test::BcfArchiveContents const contents{*written};
        fs::path const schemas = test::XmlSchemaCheck::schemaFolder() / (v3 ? "v3.0" : "v2.1");
        std::string const guid = topic.guid.toString();
        // An empty string means that the validator found no problems. Comparing with "" rather
        // than testing for emptiness puts the problems' text into the failure message.
        EXPECT_EQ(test::XmlSchemaCheck::problems(contents.entry(guid + "/markup.bcf"), schemas / "markup.xsd",
                                                 m_root / "scratch"),
                  "");
        // Viewpoint files are validated for 2.1 only; for 3.0 the schema check covers the markup
        // alone, and viewpoints are compared after reading back.
        if (!v3) {
          for (auto const& name : contents.names()) {
            if (name.ends_with(".bcfv")) {
              EXPECT_EQ(test::XmlSchemaCheck::problems(contents.entry(name), schemas / "visinfo.xsd",
                                                       m_root / "scratch"),
                        "")
                  << name;
            }
          }
        }
        BcfArchive const back = BcfArchiveReader::read(*written);
        // writeTopic is given a single topic, so its archive must hold exactly one, however many
        // the source file had.
        ASSERT_EQ(back.topics.size(), 1U);
        BcfTopic const& again = back.topics[0];
        EXPECT_EQ(again.guid, topic.guid);
        EXPECT_EQ(again.title, topic.title);
        EXPECT_EQ(again.comments.size(), topic.comments.size());
        // The count above is only an EXPECT, so the loop stops at the shorter list: with 4
        // comments written and 3 read back, it compares 3 and stays in range.
        for (std::size_t i = 0; i < std::min(again.comments.size(), topic.comments.size()); ++i) {
          EXPECT_EQ(again.comments[i].guid, topic.comments[i].guid);
          EXPECT_EQ(again.comments[i].text, topic.comments[i].text);
          EXPECT_EQ(again.comments[i].date, topic.comments[i].date);
        }
        // An ASSERT this time, which lets the loop below index both lists by one length.
        ASSERT_EQ(again.viewpoints.size(), topic.viewpoints.size());
        for (std::size_t i = 0; i < topic.viewpoints.size(); ++i) {
          EXPECT_EQ(again.viewpoints[i].guid, topic.viewpoints[i].guid);
          EXPECT_EQ(again.viewpoints[i].selection, topic.viewpoints[i].selection);
          EXPECT_EQ(again.viewpoints[i].coloring, topic.viewpoints[i].coloring);
        }
        EXPECT_EQ(again.relatedTopics, topic.relatedTopics);
        EXPECT_EQ(again.labels, topic.labels);
      }
    }
  }
}

// Content for the bcf.version entry of built archives, valid so that a refusal comes from the
// fault a case plants and not from the version.
std::string version21() {
  return R"(<?xml version="1.0" encoding="UTF-8"?><Version VersionId="2.1"><DetailedVersion>2.1</DetailedVersion></Version>)";
}

// Serves both as the topic's Guid in the markup and as its folder name in the archive, so the two
// agree.
constexpr char const* kTopic = "5ed97d64-f1be-487e-9f80-5ad19576f51a";

// A 2.1 markup whose topic holds `inside` after its author, and `after` after the topic.
std::string markup(std::string const& inside = {}, std::string const& after = {},
                   std::string const& title = "Wall") {
  // All arguments are inserted without escaping, which lets cases pass whole elements or broken
  // bytes. Without arguments the topic has its title, creation date and author and reads as
  // complete. The leading std::string is needed because two character pointers can't be joined
  // with +.
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Markup><Topic Guid=")") + kTopic +
         R"("><Title>)" + title +
         R"(</Title><CreationDate>2021-02-17T10:14:27Z</CreationDate><CreationAuthor>a@b.c</CreationAuthor>)" +
         inside + "</Topic>" + after + "</Markup>";
}

std::string topicEntry(char const* file = "markup.bcf") {
  return std::string(kTopic) + "/" + file;
}

// A depth of 2 gives two opening tags followed by two closing ones, and 0 gives an empty string.
// The text is well-formed, so depth is the only thing wrong with it. Inside markup() the elements
// sit below Markup and Topic, so 100 of them reach level 102.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += "<Stage>";
  }
  for (int i = 0; i < depth; ++i) {
    text += "</Stage>";
  }
  return text;
}

// Random letters out of 26 carry about 4.7 bits per 8-bit character, so packing saves less than
// half. That keeps a huge text far below the limit on the packing ratio, and the limit on document
// size is what refuses it.
std::string incompressible(std::size_t size) {
  // The fixed seed yields the same text on every run.
  std::mt19937 random(7);
  std::string text(size, 'a');
  for (char& character : text) {
    character = static_cast<char>('a' + random() % 26);
  }
  return text;
}

// BCF 2.0 as its tools wrote it: no creation date needed, comments with a status and their
// topic's Guid, the one viewpoint by convention, components listed with their state.
TEST_F(BcfArchiveReaderTest, ReadsA20ArchiveAndWritesItBackValid) {
  // Built by hand with a topic that has no creation date, and a markup that doesn't mention its
  // viewpoint file.
  fs::path const path = m_root / "v2.0.bcfzip";
  TestArchive()
      .add(
          "bcf.version",
          R"(<?xml version="1.0"?><Version VersionId="2.0"><DetailedVersion>2.0</DetailedVersion></Version>)")
      .add(topicEntry(),
           std::string(R"(<?xml version="1.0"?><Markup><Topic Guid=")") + kTopic +
               R"(" TopicType="Clash"><Title>Duct through beam</Title></Topic>)"
               R"(<Comment Guid="07ccdba0-1736-47e1-807d-67dc6f3addaa"><VerbalStatus>Open</VerbalStatus>)"
               R"(<Status>Error</Status><Date>2014-10-16T13:10:56Z</Date><Author>a@b.c</Author>)"
               R"(<Comment>Please move it</Comment><Topic Guid=")" +
               kTopic + R"("/></Comment></Markup>)")
      .add(topicEntry("viewpoint.bcfv"),
           R"(<?xml version="1.0"?><VisualizationInfo><Components>)"
           R"(<Component IfcGuid="0KkZ20so9BsO1d1hFcfLOl" Selected="true" Visible="true"/>)"
           R"(<Component IfcGuid="1XbKhGD91DvhOpYZbhzGTI" Selected="false" Visible="true"/>)"
           R"(</Components></VisualizationInfo>)")
      .write(path);
  BcfArchive const archive = BcfArchiveReader::read(path);
  EXPECT_EQ(archive.version, "2.0");
  ASSERT_EQ(archive.topics.size(), 1U);
  BcfTopic const& topic = archive.topics[0];
  EXPECT_EQ(topic.title, "Duct through beam");
  // A missing date reads as an empty string and is not an error for 2.0.
  EXPECT_EQ(topic.creationDate, "");
  ASSERT_EQ(topic.comments.size(), 1U);
  EXPECT_EQ(topic.comments[0].text, "Please move it");
  // The viewpoint is found by its file name viewpoint.bcfv alone, as the markup has no Viewpoints
  // element.
  ASSERT_EQ(topic.viewpoints.size(), 1U);
  // Of the two listed components only the one with Selected="true" counts; the other is merely
  // visible.
  ASSERT_EQ(topic.viewpoints[0].selection.size(), 1U);
  EXPECT_EQ(topic.viewpoints[0].selection[0].ifcGuid, "0KkZ20so9BsO1d1hFcfLOl");

  // No version is set, so the default of BcfPluginOptions applies. The result is validated against
  // the 2.1 schemas, so changing that default affects this test.
  BcfPlugin plugin{BcfPluginOptions{.outputFolder = m_root / "out", .author = {}, .status = nullptr}};
  auto const written = plugin.writeTopic(topic);
  ASSERT_TRUE(written.has_value());
  test::BcfArchiveContents const contents{*written};
  fs::path const schemas = test::XmlSchemaCheck::schemaFolder() / "v2.1";
  EXPECT_EQ(test::XmlSchemaCheck::problems(contents.entry(topicEntry()), schemas / "markup.xsd",
                                           m_root / "scratch"),
            "");
  BcfArchive const back = BcfArchiveReader::read(*written);
  ASSERT_EQ(back.topics.size(), 1U);
  // The source had no creation date, so the export has to supply one.
  EXPECT_FALSE(back.topics[0].creationDate.empty());
  // at() throws if no viewpoint came back, where plain indexing would be undefined, as no ASSERT
  // guards the size here.
  EXPECT_EQ(back.topics[0].viewpoints.at(0).selection, topic.viewpoints[0].selection);
}

// Each archive is refused whole, with one line naming it, the entry and the fault.
TEST_F(BcfArchiveReaderTest, RefusesHostileArchivesWithOneLineNamingTheEntry) {
  // One faulty archive: how to write it to a given path, the entry the error must name, and a
  // fragment its message must contain.
  struct Case {
    char const* name;
    std::function<void(fs::path const&)> make;
    std::string entry;  // empty: the fault is the archive's own
    std::string why;
  };
  // Turns a function that adds entries into one that writes a whole archive, with a valid version
  // entry first. The inner lambda copies fill, because it is stored in the table and runs long
  // after this call has returned.
  auto archive = [](std::function<void(TestArchive&)> fill) {
    return [fill](fs::path const& path) {
      TestArchive zip;
      zip.add("bcf.version", version21());
      fill(zip);
      zip.write(path);
    };
  };
  // Short form for archives whose only entry besides the version is the topic's markup.
  auto withMarkup = [&](std::string text) {
    return archive([text](TestArchive& zip) { zip.add(topicEntry(), text); });
  };
  // Refers to v.bcfv in the topic's folder. One case leaves that file out, another supplies it
  // with a bad component, so both need this same reference.
  std::string const viewpointOf =
      R"(<Viewpoints Guid="817b50b5-f6b2-4e5d-8a37-b692d67cdd91"><Viewpoint>v.bcfv</Viewpoint></Viewpoints>)";
  std::vector<Case> const cases{
      {"NotAZip", [](fs::path const& path) { std::ofstream(path) << "BCF topics, honest"; }, "",
       "not a zip archive"},
      {"CutShort",
       [&](fs::path const& path) {
         // Writes a valid archive first and then drops its second half. A zip keeps its directory
         // at the end, so the cut removes it.
         withMarkup(markup())(path);
         fs::resize_file(path, fs::file_size(path) / 2);
       },
       "", "zip archive"},
      {"ZipBomb", archive([](TestArchive& zip) {
         // The markup is valid, leaving the picture as the only fault. Its 4 MiB of zeros (4 << 20
         // bytes) pack far smaller than a hundredth of their size.
         zip.add(topicEntry(), markup());
         zip.add(topicEntry("snapshot.png"), std::string(4 << 20, '\0'));
       }),
       topicEntry("snapshot.png"), "more than 100 times its packed size"},
      {"ParentFolder", archive([](TestArchive& zip) { zip.add("../escape/markup.bcf", markup()); }),
       "../escape/markup.bcf", "\"..\""},
      {"ParentFolderInside", archive([](TestArchive& zip) { zip.add("a/../../markup.bcf", markup()); }),
       "a/../../markup.bcf", "\"..\""},
      {"AbsolutePath", archive([](TestArchive& zip) { zip.add("/etc/markup.bcf", markup()); }),
       "/etc/markup.bcf", "an absolute path"},
      {"Backslash", archive([](TestArchive& zip) { zip.add("..\\evil\\markup.bcf", markup()); }),
       "..\\evil\\markup.bcf", "a backslash"},
      {"DriveLetter", archive([](TestArchive& zip) { zip.add("C:/evil/markup.bcf", markup()); }),
       "C:/evil/markup.bcf", "a drive letter"},
      {"Symlink", archive([](TestArchive& zip) {
         zip.add(topicEntry(), markup());
         zip.addSymlink(topicEntry("snapshot.png"), "/etc/passwd");
       }),
       topicEntry("snapshot.png"), "a symbolic link"},
      {"Doctype",
       withMarkup(R"(<?xml version="1.0"?><!DOCTYPE Markup [<!ENTITY xxe SYSTEM "file:///etc/passwd">]>)"
                  R"(<Markup><Topic Guid=")" +
                  std::string(kTopic) + R"("><Title>&xxe;</Title></Topic></Markup>)"),
       topicEntry(), "a document type declaration"},
      {"DeeplyNested", withMarkup(markup(nested(100))), topicEntry(), "nested more than 64 deep"},
      {"HugeElement", withMarkup(markup("<Description>" + incompressible(17 << 20) + "</Description>")),
       topicEntry(), "an XML document of more than 16 MiB"},
      {"InvalidUtf8", withMarkup(markup({}, {}, "Wall \xC3\x28")), topicEntry(), "not UTF-8"},
      {"NotXml", withMarkup("<Markup><Topic>"), topicEntry(), "not well-formed XML"},
      {"NoTitle",
       withMarkup(
           std::string(R"(<Markup><Topic Guid=")") + kTopic +
           R"("><CreationDate>2021-02-17T10:14:27Z</CreationDate><CreationAuthor>a</CreationAuthor></Topic></Markup>)"),
       topicEntry(), "schema: Topic/Title is required"},
      {"BadTopicGuid",
       withMarkup(
           R"(<Markup><Topic Guid="{5ed97d64-f1be-487e-9f80-5ad19576f51a}"><Title>t</Title></Topic></Markup>)"),
       topicEntry(), "schema: Topic/@Guid is not a Guid"},
      {"BadDate", withMarkup(markup("<DueDate>next Tuesday</DueDate>")), topicEntry(),
       "schema: Topic/DueDate is not a date and time"},
      {"CommentWithoutAuthor",
       withMarkup(markup(
           {},
           R"(<Comment Guid="07ccdba0-1736-47e1-807d-67dc6f3addaa"><Date>2015-08-31T12:40:17Z</Date><Comment>x</Comment></Comment>)")),
       topicEntry(), "schema: Markup/Comment/Author is required"},
      {"MissingViewpoint", withMarkup(markup({}, viewpointOf)), topicEntry("v.bcfv"), "missing"},
      {"BadIfcGuid", archive([&](TestArchive& zip) {
         // Markup and viewpoint carry the same Guid, so the fault left is the component's: "short"
         // has 5 characters where an IFC Guid has 22.
         zip.add(topicEntry(), markup({}, viewpointOf));
         zip.add(
             topicEntry("v.bcfv"),
             R"(<VisualizationInfo Guid="817b50b5-f6b2-4e5d-8a37-b692d67cdd91"><Components><Selection><Component IfcGuid="short"/></Selection><Visibility/></Components></VisualizationInfo>)");
       }),
       topicEntry("v.bcfv"), "schema: Components/Selection/Component/@IfcGuid is not an IFC Guid"},
      {"ViewpointOutsideItsFolder",
       withMarkup(markup(
           {},
           R"(<Viewpoints Guid="817b50b5-f6b2-4e5d-8a37-b692d67cdd91"><Viewpoint>../x.bcfv</Viewpoint></Viewpoints>)")),
       topicEntry(), "outside the topic's folder"},
      {"NoVersion", [](fs::path const& path) { TestArchive().add(topicEntry(), markup()).write(path); },
       "bcf.version", "missing"},
      {"UnknownVersion",
       [](fs::path const& path) {
         // Built without the archive helper, which would have put in a 2.1 version entry of its
         // own.
         TestArchive()
             .add("bcf.version", R"(<Version VersionId="9.9"/>)")
             .add(topicEntry(), markup())
             .write(path);
       },
       "bcf.version", "version 9.9 is not read here"},
      {"TopicTwice", archive([](TestArchive& zip) {
         // The second copy lies in another folder but has the same topic Guid, so duplicates must
         // be recognised by Guid and not by path. The error names the later entry.
         zip.add(topicEntry(), markup());
         zip.add("copy/markup.bcf", markup());
       }),
       "copy/markup.bcf", "in the archive twice"},
      {"TooManyTopics", archive([](TestArchive& zip) {
         // The bound is inclusive, so 10001 entries are added, one over the limit. Each markup
         // lacks a topic, yet the expected fault is the number, so counting has to come before the
         // markups are judged.
         for (int i = 0; i <= 10000; ++i) {
           zip.add("t" + std::to_string(i) + "/markup.bcf", "<Markup/>");
         }
       }),
       "", "10001 topics, more than the 10000"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path const path = m_root / (std::string(c.name) + ".bcf");
    c.make(path);
    // Taken after the archive is written, so the archive itself is in both listings and only what
    // reading adds or removes can differ.
    std::set<fs::path> before;
    for (auto const& entry : fs::recursive_directory_iterator(m_root)) {
      before.insert(entry.path());
    }
    try {
      (void)BcfArchiveReader::read(path);
      // Reached only if read returns normally. An exception of another type isn't caught below and
      // fails the test too.
      ADD_FAILURE() << "read";
    } catch (BcfArchiveError const& error) {
      std::string const message = error.what();
      // With an entry the message begins "path: entry: ", without one just "path: ", so a fault of
      // the archive as a whole has no empty part in between.
      EXPECT_THAT(message, StartsWith(path.string() + ": " + (c.entry.empty() ? "" : c.entry + ": ")));
      EXPECT_THAT(message, HasSubstr(c.why));
      EXPECT_EQ(message.find('\n'), std::string::npos);
      // The entry is also available separately from the message, and is empty for faults of the
      // archive itself.
      EXPECT_EQ(error.entry(), c.entry);
    }
    std::set<fs::path> after;
    for (auto const& entry : fs::recursive_directory_iterator(m_root)) {
      after.insert(entry.path());
    }
    // A refused archive must leave nothing behind below m_root, not even a partly unpacked entry.
    EXPECT_EQ(after, before);
    // Where "../escape/markup.bcf" would land if it were unpacked relative to a folder directly
    // below m_root.
    EXPECT_FALSE(fs::exists(m_root / "escape"));
    // Clears the archive so that the next case starts from the same folder content.
    fs::remove(path);
  }
}

}  // namespace
}  // namespace qor::bcf

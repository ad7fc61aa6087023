// libFuzzer harness for the BCF reader: any bytes either read as an archive or are refused with a
// BcfArchiveError whose message is one line; any other exception escapes and libFuzzer reports
// it, as it does crashes, leaks and undefined behaviour. Every archive that reads is written
// again, topic by topic, in both versions, and must read back with the same topic.

#include "QorIssueUi/Bcf/BcfArchiveError.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* bytes, std::size_t size) {
  std::string const input(reinterpret_cast<char const*>(bytes), size);
  qor::bcf::BcfArchive archive;
  try {
    archive = qor::bcf::BcfArchiveReader::readBytes("input", input);
  } catch (qor::bcf::BcfArchiveError const& error) {
    if (std::string(error.what()).find('\n') != std::string::npos) {
      std::fprintf(stderr, "a refusal of more than one line: %s\n", error.what());
      std::abort();
    }
    return 0;
  }
  for (qor::bcf::BcfVersion const version : {qor::bcf::BcfVersion::V2_1, qor::bcf::BcfVersion::V3_0}) {
    qor::bcf::BcfPlugin const writer{
        qor::bcf::BcfPluginOptions{.outputFolder = {}, .version = version, .author = {}, .status = nullptr}};
    for (qor::bcf::BcfTopic const& topic : archive.topics) {
      qor::bcf::BcfArchive const back =
          qor::bcf::BcfArchiveReader::readBytes("written", writer.archiveOf(topic));
      if (back.topics.size() != 1 || back.topics[0].guid != topic.guid ||
          back.topics[0].comments.size() != topic.comments.size() ||
          back.topics[0].viewpoints.size() != topic.viewpoints.size()) {
        std::fprintf(stderr, "the topic %s does not read back as written\n", topic.guid.toString().c_str());
        std::abort();
      }
    }
  }
  return 0;
}

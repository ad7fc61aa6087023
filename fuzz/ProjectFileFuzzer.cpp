// libFuzzer harness for the project-file loader: any input either loads or is refused with a
// ProjectFileError whose message is one printable line; any other exception escapes and libFuzzer
// reports it, as it does crashes, leaks and undefined behaviour. Every project that loads is
// handed to the issue-log panel (headless), which builds its tree and list, runs an idle step and
// renders: whatever the loader accepts, the panel must take without a consistency fault.

#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "QorIssueUi/Qor/Assert/Assert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A consistency fault of the panel over a loaded project is a finding: stop there.
class AbortingSink : public qor::assert::AssertSinkInterface {
 public:
  void onAssert(qor::assert::AssertInfo const& info) override {
    std::fprintf(stderr, "consistency fault over a loaded project: %.*s (%.*s:%u)\n",
                 static_cast<int>(info.messageLength), info.message, static_cast<int>(info.sourceLength),
                 info.source, info.line);
    std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* bytes, std::size_t size) {
  static bool const sinkInstalled = [] {
    qor::assert::Assert::setSink(std::make_shared<AbortingSink>());
    return true;
  }();
  (void)sinkInstalled;
  std::string_view const text(reinterpret_cast<char const*>(bytes), size);
  try {
    qor::issuelog::ProjectFile project = qor::issuelog::parseProjectFile(text, "fuzz.json");
    qor::issuelog::HeadlessIssueLog log(std::move(project));
    log.panel().idle();
    (void)log.render();
  } catch (qor::issuelog::ProjectFileError const& error) {
    std::string_view const message = error.what();
    for (char const c : message) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        std::fprintf(stderr, "refusal message is not one printable line: %s\n", error.what());
        std::abort();
      }
    }
    if (message.rfind("fuzz.json: ", 0) != 0) {
      std::fprintf(stderr, "refusal message does not name the file first: %s\n", error.what());
      std::abort();
    }
  }
  return 0;
}

// libFuzzer harness for the project-file loader: any input either loads or is refused with a
// ProjectFileError whose message is one printable line; any other exception escapes and libFuzzer
// reports it, as it does crashes, leaks and undefined behaviour.

#include "ProjectFile/ProjectFileLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* bytes, std::size_t size) {
  std::string_view const text(reinterpret_cast<char const*>(bytes), size);
  try {
    qor::issuelog::ProjectFile const project = qor::issuelog::parseProjectFile(text, "fuzz.json");
    (void)project;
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

#pragma once

#include <filesystem>
#include <string>

namespace qor::bcf::test {

// Validates a document against an XSD with the xmllint program, the way a reader of the archive
// would, rather than with the library the writer uses.
class XmlSchemaCheck {
 public:
  // The folder of the schema copies in the checkout ("v2.1", "v3.0" below it).
  [[nodiscard]] static std::filesystem::path schemaFolder();

  // Empty when `document` is valid against `schema`; otherwise xmllint's messages (or why it could
  // not run). The document is written to a file in `scratchFolder` for xmllint to read.
  [[nodiscard]] static std::string problems(std::string const& document, std::filesystem::path const& schema,
                                            std::filesystem::path const& scratchFolder);
};

}  // namespace qor::bcf::test

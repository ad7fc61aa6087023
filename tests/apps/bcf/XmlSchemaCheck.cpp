/*
 * Writes a document to a scratch file, runs xmllint on it through a shell and turns the result
 * into one string, which is empty when the document is valid.
 */
#include "XmlSchemaCheck.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace qor::bcf::test {

namespace {

// The paths are the test's own (schema copies, scratch folder), never outside input.
std::string quoted(std::filesystem::path const& path) {
  return "'" + path.string() + "'";
}

}  // namespace

std::filesystem::path XmlSchemaCheck::schemaFolder() {
  return QOR_BCF_SCHEMA_DIR;
}

std::string XmlSchemaCheck::problems(std::string const& document, std::filesystem::path const& schema,
                                     std::filesystem::path const& scratchFolder) {
  std::filesystem::path const file = scratchFolder / "document-under-check.xml";
  {
    // The enclosing block ends the stream's life before the command starts, so the file is flushed
    // and closed when xmllint opens it.
    std::ofstream stream{file, std::ios::binary | std::ios::trunc};
    stream << document;
    if (!stream) {
      return "cannot write " + file.string();
    }
  }
  // popen captures only the standard output, so 2>&1 is needed to bring xmllint's messages into
  // the pipe.
  std::string const command = "xmllint --noout --schema " + quoted(schema) + " " + quoted(file) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return "cannot run: " + command;
  }
  std::string output;
  std::array<char, 4096> buffer{};
  std::size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    output.append(buffer.data(), count);
  }
  int const status = ::pclose(pipe);
  std::filesystem::remove(file);
  // A child ended by a signal has no exit code, so WIFEXITED is asked before WEXITSTATUS.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return output.empty() ? "xmllint failed: " + command : output;
  }
  return {};
}

}  // namespace qor::bcf::test

#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor::issuelog {

// A project file that cannot be used. what() is one line naming the file, the place and the
// fault: "plant.json: line 3, column 14: ...", "plant.json: /issues/12/type: ..." or, for the
// file as a whole, "plant.json: ...". Texts taken from the file are quoted, shortened and
// stripped of control characters, so the message stays one printable line.
class ProjectFileError : public std::runtime_error {
 public:
  // A fault at a JSON path ("/issues/12/type"; empty for the file as a whole).
  ProjectFileError(std::string fileName, std::string path, std::string const& detail);
  // A syntax fault at a line and column (both counted from 1; the column in bytes).
  ProjectFileError(std::string fileName, std::size_t line, std::size_t column, std::string const& detail);

  // One printable line from text of the file: valid UTF-8 letters stay, control characters and
  // broken sequences become '?', and texts longer than `maxCodePoints` are cut ("...").
  [[nodiscard]] static std::string printable(std::string_view text, std::size_t maxCodePoints = 48);

  [[nodiscard]] std::string const& fileName() const { return m_fileName; }
  // The JSON path, or "line L, column C", or empty.
  [[nodiscard]] std::string const& place() const { return m_place; }
  [[nodiscard]] std::string const& detail() const { return m_detail; }
  [[nodiscard]] std::optional<std::size_t> line() const { return m_line; }
  [[nodiscard]] std::optional<std::size_t> column() const { return m_column; }

 private:
  std::string m_fileName;
  std::string m_place;
  std::string m_detail;
  std::optional<std::size_t> m_line;
  std::optional<std::size_t> m_column;
};

}  // namespace qor::issuelog

#include "ProjectFile/ProjectFileError.h"

#include <utility>

namespace qor::issuelog {

namespace {

std::string composed(std::string const& fileName, std::string const& place, std::string const& detail) {
  std::string text = fileName;
  if (!place.empty()) {
    text += ": " + place;
  }
  return text + ": " + detail;
}

}  // namespace

ProjectFileError::ProjectFileError(std::string fileName, std::string path, std::string const& detail)
    : std::runtime_error(composed(fileName, path, detail)),
      m_fileName(std::move(fileName)),
      m_place(std::move(path)),
      m_detail(detail) {}

ProjectFileError::ProjectFileError(std::string fileName, std::size_t line, std::size_t column,
                                   std::string const& detail)
    : std::runtime_error(
          composed(fileName, "line " + std::to_string(line) + ", column " + std::to_string(column), detail)),
      m_fileName(std::move(fileName)),
      m_place("line " + std::to_string(line) + ", column " + std::to_string(column)),
      m_detail(detail),
      m_line(line),
      m_column(column) {}

}  // namespace qor::issuelog

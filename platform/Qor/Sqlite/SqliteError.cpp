/*
 * Hands SQLite's message to runtime_error and keeps the extended code whole.
 */
#include "QorIssueUi/Qor/Sqlite/SqliteError.h"

namespace qor::sqlite {

SqliteError::SqliteError(int extendedCode, std::string const& message)
    : std::runtime_error(message), m_extendedCode(extendedCode) {}

}  // namespace qor::sqlite

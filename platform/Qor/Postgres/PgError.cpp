/*
 * Hands the message to std::runtime_error and keeps the loss flag and SQLSTATE beside it.
 */
#include "QorIssueUi/Qor/Postgres/PgError.h"

#include <utility>

namespace qor::postgres {

PgError::PgError(std::string const& message, bool connectionLost, std::string sqlState)
    : std::runtime_error(message), m_connectionLost(connectionLost), m_sqlState(std::move(sqlState)) {}

}  // namespace qor::postgres

/*
 * Wraps a libpq result and converts its text fields to C++ types, throwing PgError where a text
 * does not fit the type.
 */
#include "QorIssueUi/Qor/Postgres/PgResult.h"

#include "QorIssueUi/Qor/Postgres/PgError.h"

#include <libpq-fe.h>

#include <charconv>
#include <string>

namespace qor::postgres {

namespace {

template <typename Number>
Number parsed(std::string_view text, char const* kind) {
  Number value{};
  auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up: "12" passes, while "12.5" read as an integer stops at the
  // point and is refused, and so is an empty text.
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw PgError("the server answered \"" + std::string(text) + "\" where " + kind + " was expected", false);
  }
  return value;
}

}  // namespace

void PgResult::Clear::operator()(pg_result* result) const {
  PQclear(result);
}

PgResult::PgResult(pg_result* result) : m_result(result) {}

int PgResult::rows() const {
  return PQntuples(m_result.get());
}

int PgResult::columns() const {
  return PQnfields(m_result.get());
}

bool PgResult::isNull(int row, int column) const {
  return PQgetisnull(m_result.get(), row, column) != 0;
}

std::string_view PgResult::text(int row, int column) const {
  // A NULL field gives an empty view just like an empty text, so only isNull() tells them apart;
  // integer(), real() and boolean() throw on it.
  return {PQgetvalue(m_result.get(), row, column),
          static_cast<std::size_t>(PQgetlength(m_result.get(), row, column))};
}

std::int64_t PgResult::integer(int row, int column) const {
  return parsed<std::int64_t>(text(row, column), "an integer");
}

double PgResult::real(int row, int column) const {
  std::string_view const value = text(row, column);
  // from_chars() accepts these spellings, so without the check they would pass as numbers.
  if (value == "Infinity" || value == "-Infinity" || value == "NaN") {
    throw PgError("the server answered \"" + std::string(value) + "\" where a finite number was expected",
                  false);
  }
  return parsed<double>(value, "a number");
}

bool PgResult::boolean(int row, int column) const {
  std::string_view const value = text(row, column);
  if (value != "t" && value != "f") {
    throw PgError("the server answered \"" + std::string(value) + "\" where a boolean was expected", false);
  }
  return value == "t";
}

std::int64_t PgResult::affectedRows() const {
  std::string_view const count = PQcmdTuples(m_result.get());
  // A statement without a count, such as CREATE TABLE, gives an empty text, which parsed() would
  // refuse.
  return count.empty() ? 0 : parsed<std::int64_t>(count, "a row count");
}

}  // namespace qor::postgres

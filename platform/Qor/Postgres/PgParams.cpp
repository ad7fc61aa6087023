/*
 * Collects statement parameters as text or raw bytes and lays them out as the three parallel
 * arrays PQexecParams() takes.
 */
#include "QorIssueUi/Qor/Postgres/PgParams.h"

#include "QorIssueUi/Qor/Postgres/PgError.h"

#include <array>
#include <charconv>

namespace qor::postgres {

PgParams& PgParams::text(std::string_view value) {
  if (value.find('\0') != std::string_view::npos) {
    throw PgError("a text value holds a NUL character, which PostgreSQL text cannot store", false);
  }
  m_values.push_back({std::string(value), false, false});
  return *this;
}

PgParams& PgParams::integer(std::int64_t value) {
  m_values.push_back({std::to_string(value), false, false});
  return *this;
}

PgParams& PgParams::real(double value) {
  std::array<char, 32> buffer{};
  // Even a long double such as "-2.2250738585072014e-308" takes 24 characters in its shortest
  // form, so 32 suffice.
  auto const [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  m_values.push_back({std::string(buffer.data(), error == std::errc{} ? end : buffer.data()), false, false});
  return *this;
}

PgParams& PgParams::boolean(bool value) {
  m_values.push_back({value ? "t" : "f", false, false});
  return *this;
}

PgParams& PgParams::bytes(std::span<std::byte const> value) {
  // Marked binary because libpq ignores the length of a text value and reads it up to the first
  // NUL.
  m_values.push_back({std::string(reinterpret_cast<char const*>(value.data()), value.size()), false, true});
  return *this;
}

PgParams& PgParams::null() {
  m_values.push_back({{}, true, false});
  return *this;
}

std::vector<char const*> PgParams::values() const {
  std::vector<char const*> out;
  out.reserve(m_values.size());
  for (Value const& value : m_values) {
    // The pointers lead into m_values and hold only until the object is changed or destroyed. An
    // empty value still gives a valid pointer, so it stays distinct from NULL.
    out.push_back(value.isNull ? nullptr : value.data.c_str());
  }
  return out;
}

std::vector<int> PgParams::lengths() const {
  std::vector<int> out;
  out.reserve(m_values.size());
  for (Value const& value : m_values) {
    out.push_back(static_cast<int>(value.data.size()));
  }
  return out;
}

std::vector<int> PgParams::formats() const {
  std::vector<int> out;
  out.reserve(m_values.size());
  for (Value const& value : m_values) {
    out.push_back(value.binary ? 1 : 0);
  }
  return out;
}

}  // namespace qor::postgres

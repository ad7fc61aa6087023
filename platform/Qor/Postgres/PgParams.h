#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::postgres {

// The values of one statement's parameters ($1, $2, ... in the order added). Values travel
// apart from the SQL text, so no value can change what a statement does. Text, numbers and
// booleans go in PostgreSQL's text form (the server reads them by the parameter's type, so SQL
// casts such as $1::bigint say which), bytes in binary form.
class PgParams {
 public:
  // Throws PgError for text holding a NUL character, which PostgreSQL text cannot hold (the
  // rest of the text would be lost silently otherwise).
  PgParams& text(std::string_view value);
  PgParams& integer(std::int64_t value);
  // Shortest text that reads back as the same double.
  PgParams& real(double value);
  PgParams& boolean(bool value);
  PgParams& bytes(std::span<std::byte const> value);
  PgParams& null();

  [[nodiscard]] int size() const { return static_cast<int>(m_values.size()); }
  // For the client library: pointers to the values (null for NULL), lengths and formats.
  [[nodiscard]] std::vector<char const*> values() const;
  [[nodiscard]] std::vector<int> lengths() const;
  [[nodiscard]] std::vector<int> formats() const;

 private:
  struct Value {
    std::string data;
    bool isNull = false;
    bool binary = false;
  };
  std::vector<Value> m_values;
};

}  // namespace qor::postgres

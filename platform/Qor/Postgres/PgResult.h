#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

struct pg_result;

namespace qor::postgres {

// The rows a statement answered, freed with the object. Rows and columns are 0-based; values
// come in PostgreSQL's text form. Views point into the result and live as long as it does.
class PgResult {
 public:
  explicit PgResult(pg_result* result);

  [[nodiscard]] int rows() const;
  [[nodiscard]] int columns() const;
  [[nodiscard]] bool isNull(int row, int column) const;
  [[nodiscard]] std::string_view text(int row, int column) const;
  // Throws PgError when the value is not a number of that kind.
  [[nodiscard]] std::int64_t integer(int row, int column) const;
  [[nodiscard]] double real(int row, int column) const;
  [[nodiscard]] bool boolean(int row, int column) const;
  // How many rows an INSERT, UPDATE, DELETE or COPY touched (0 for other statements).
  [[nodiscard]] std::int64_t affectedRows() const;

 private:
  struct Clear {
    void operator()(pg_result* result) const;
  };
  std::unique_ptr<pg_result, Clear> m_result;
};

}  // namespace qor::postgres

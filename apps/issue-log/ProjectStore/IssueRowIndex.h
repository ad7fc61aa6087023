#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qor::issuelog {

// The row (`issues.seq`) of every stored issue by its Guid, held in memory by the SQLite store.
// A read mark's UPDATE and a removal's DELETE then go by the table's own key, and the store file
// needs no Guid index: building that index at an import cost as much as writing the rows.
// Filled while the rows are written or read, so it always matches the rows of one connection.
//
// Open addressing with linear probing over one flat array (24 bytes a slot, at most 3/4 full):
// about 32 bytes an issue, less than half of a node-based map, and no allocation per issue.
class IssueRowIndex {
 public:
  // Makes room for `count` issues without growing.
  void reserve(std::size_t count);
  // Forgets every issue (keeps the memory).
  void clear();
  // Records that `guid` is in row `row` (≥ 1). False, and nothing changed, when the Guid is
  // there already.
  bool insert(Guid const& guid, std::int64_t row);
  // The row of `guid`; 0 when no stored issue has it.
  [[nodiscard]] std::int64_t find(Guid const& guid) const;
  // Forgets `guid`; false when it was not there.
  bool erase(Guid const& guid);
  [[nodiscard]] std::size_t size() const { return m_size; }

 private:
  struct Slot {
    Guid guid;
    std::int64_t row = 0;  // 0: empty, kErased: a Guid was here (probing goes on past it)
  };
  static constexpr std::int64_t kErased = -1;

  [[nodiscard]] std::size_t home(Guid const& guid) const;
  [[nodiscard]] std::size_t next(std::size_t at) const;
  // Rebuilds the slots for at least `count` issues, dropping the erased marks.
  void rehash(std::size_t count);

  std::vector<Slot> m_slots;
  std::size_t m_size = 0;
  std::size_t m_used = 0;  // slots that are not empty: the issues and the erased marks
};

}  // namespace qor::issuelog

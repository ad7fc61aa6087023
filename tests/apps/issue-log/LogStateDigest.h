#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <string>

namespace qor::issuelog::test {

// A digest of the log's issues in store order with their read states, the same in the program
// that changes the log and in the test that reads its store afterwards.
class LogStateDigest {
 public:
  void add(Guid const& guid, bool read) {
    for (char const c : guid.toString() + (read ? "r" : "u")) {
      m_value = (m_value ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    ++m_count;
  }
  [[nodiscard]] std::string text() const { return std::to_string(m_count) + ":" + std::to_string(m_value); }

 private:
  std::uint64_t m_value = 14695981039346656037ULL;
  std::size_t m_count = 0;
};

}  // namespace qor::issuelog::test

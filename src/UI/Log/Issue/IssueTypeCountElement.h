#pragma once

#include <cstdint>

namespace qor::log::issue::ui {

// Counts of one issue type. Never below zero.
struct IssueTypeCountElement {
  std::uint32_t m_total = 0;   // issues of the type in the store
  std::uint32_t m_unread = 0;  // of which unread
};

}  // namespace qor::log::issue::ui

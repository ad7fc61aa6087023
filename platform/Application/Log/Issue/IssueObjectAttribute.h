#pragma once

#include <cstdint>

namespace qor::log::issue {

// The report attributes a list column can show. The numbers are fixed; the names are the store's.
enum class IssueObjectAttribute : std::int32_t {
  TypeIcon = 0,
  ObjectName = 1,
  Description = 2,
  ReadState = 3,
  Profession = 4,
  Model = 5,
  SystemType = 6,
  SystemInstance = 7,
  TimeStamp = 8,
};

}  // namespace qor::log::issue

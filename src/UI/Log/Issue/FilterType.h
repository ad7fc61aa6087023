#pragma once

#include <array>
#include <cstdint>

namespace qor::log::issue::ui {

// The four filters: three issue-type filters and the action filter of the collision-detection
// custom tree. Issue type 0 (message) maps to Message, 1 (error) to Error, 2 (warning) to Warning.
enum class FilterType : std::int32_t {
  Error = 0,
  Warning = 1,
  Message = 2,
  CollisionDetection = 3,
};

inline constexpr std::size_t kFilterTypeCount = 4;

// The active flag of each filter, indexed by FilterType.
using FilterStates = std::array<bool, kFilterTypeCount>;

}  // namespace qor::log::issue::ui

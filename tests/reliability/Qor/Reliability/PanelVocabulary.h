#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qor::test::reliability {

// The small world that random command sequences draw from, shared by the property tests, the
// fuzzers and the regression tests so that a printed counterexample replays anywhere.
//
// Numbers follow the panel harness's naming: system instance n shows as "si<n>", action n as
// "action<n>", message n as "msg<n>". System instance 11 has the Guid of action 11, so a tree
// that found internal nodes by key alone would merge the two. Each message has one fixed issue
// type, as a message definition does; several categories share a message (under another action,
// another system instance or without action) so that nodes of the same text but different keys
// exist side by side.
class PanelVocabulary {
 public:
  struct CategoryShape {
    std::uint32_t systemInstance;
    std::uint32_t action;  // 0: the category has no action level
    std::uint32_t message;
    log::issue::Category::Type type;
  };

  static constexpr std::array<CategoryShape, 12> kCategories{{
      {1, 11, 21, log::issue::Category::Type::Error},
      {1, 11, 22, log::issue::Category::Type::Warning},
      {1, 12, 21, log::issue::Category::Type::Error},
      {1, 0, 23, log::issue::Category::Type::Message},
      {1, 0, 21, log::issue::Category::Type::Error},
      {2, 11, 21, log::issue::Category::Type::Error},
      {2, 11, 24, log::issue::Category::Type::Error},
      {2, 12, 25, log::issue::Category::Type::Warning},
      {3, 0, 26, log::issue::Category::Type::Message},
      {3, 11, 23, log::issue::Category::Type::Message},
      {11, 12, 25, log::issue::Category::Type::Warning},
      {11, 0, 24, log::issue::Category::Type::Error},
  }};

  static constexpr std::array<std::uint32_t, 4> kSystemInstances{1, 2, 3, 11};
  static constexpr std::array<std::uint32_t, 2> kActions{11, 12};
  // Object 0 is the null object Guid: such issues share the list's row without object.
  static constexpr std::array<std::uint32_t, 7> kObjects{0, 31, 32, 33, 34, 35, 36};
  // Issue texts hold letters only and the list's other cells ("1:31", ...) digits and colons only,
  // so whether a row matches a search text depends on its issues' texts alone.
  static constexpr std::array<std::string_view, 6> kTexts{"pipe", "duct", "valve",
                                                          "Flow", "heat", "PipeJoint"};
  // Letters typed into the search box.
  static constexpr std::string_view kSearchLetters = "pipeductvalflowhPJ";

  // Filter button index (Errors, Warnings, Messages) of an issue type.
  [[nodiscard]] static std::size_t filterOf(log::issue::Category::Type type);
};

}  // namespace qor::test::reliability

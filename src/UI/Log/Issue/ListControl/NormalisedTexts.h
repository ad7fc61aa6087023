#pragma once

#include <string>

namespace qor::log::issue::ui {

// The one mapping every searched text and every needle goes through, so both sides always
// match the same way.
class NormalisedTexts {
 public:
  // Case folding (str::details::stringUpdate mode 0), which never makes a text longer.
  [[nodiscard]] static std::string normalised(std::string const& text);
};

}  // namespace qor::log::issue::ui

#pragma once

namespace qor::ui {

// A rectangle in pixels of the control that hands it out.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(Rect const&, Rect const&) = default;
};

}  // namespace qor::ui

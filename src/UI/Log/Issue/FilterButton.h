#pragma once

#include "QorIssueUi/Qor/Ui/Window.h"

#include <array>
#include <memory>
#include <string>

namespace qor::log::issue::ui {

// A filter button and the label shown after its counts.
struct FilterButton {
  std::shared_ptr<qor::ui::Window> pButton;  // must be set except for the collision-detection filter
  std::string label;
};

// Index = FilterType.
using FilterButtonArray = std::array<FilterButton, 4>;

}  // namespace qor::log::issue::ui

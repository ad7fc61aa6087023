#pragma once

#include "QorIssueUi/Qor/Ui/Window.h"
#include "QorIssueUi/UI/Log/Issue/FilterButton.h"
#include "QorIssueUi/UI/Log/Issue/FilterType.h"

#include <cstdint>
#include <string>

namespace qor::log::issue::ui {

// The button side of the filters: which button was clicked, and what a button shows.
class FilterButtons {
public:
  // The filter of the button that is `sender`, comparing the four buttons in index order; a
  // control that is none of them is reported ("Unknown control id.") and yields Error.
  static FilterType iFilterTypeFromButton(FilterButtonArray const& buttons, qor::ui::Window const* sender);
  // "3/12 Errors", "12 Errors" (none unread), "0 Errors" (none at all).
  static std::string buttonText(std::uint32_t total, std::uint32_t unread, std::string const& label);
  // Index of `type` in a button array; throws std::exception ("Invalid filter type.") outside the four.
  static std::size_t indexOf(FilterType type);
};

}  // namespace qor::log::issue::ui

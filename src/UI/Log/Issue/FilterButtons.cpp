/*
 * Finds the filter behind a clicked control, builds the count text of a button and turns a filter
 * into a checked array index; the functions keep no state.
 */
#include "QorIssueUi/UI/Log/Issue/FilterButtons.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <stdexcept>

namespace qor::log::issue::ui {

FilterType FilterButtons::iFilterTypeFromButton(FilterButtonArray const& buttons, qor::ui::Window const* sender) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Without the test for an unset button, a null sender would match it.
    if (buttons[i].pButton && buttons[i].pButton.get() == sender) {
      return static_cast<FilterType>(i);
    }
  }
  QOR_ASSERT_REPORT("Unknown control id.");
  return FilterType::Error;
}

std::string FilterButtons::buttonText(std::uint32_t total, std::uint32_t unread, std::string const& label) {
  std::string text;
  if (unread != 0) {
    text = std::to_string(unread) + "/";
  }
  text += std::to_string(total);
  text += ' ';
  text += label;
  return text;
}

std::size_t FilterButtons::indexOf(FilterType type) {
  // Signed comparison: a value such as -1 is rejected here instead of turning into a huge index.
  auto const index = static_cast<std::int32_t>(type);
  if (index < 0 || index >= static_cast<std::int32_t>(kFilterTypeCount)) {
    throw std::invalid_argument("Invalid filter type.");
  }
  return static_cast<std::size_t>(index);
}

}  // namespace qor::log::issue::ui

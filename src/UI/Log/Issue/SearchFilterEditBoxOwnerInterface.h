#pragma once

#include <string>

namespace qor::log::issue::ui {

// What the search edit box tells the panel.
class SearchFilterEditBoxOwnerInterface {
 public:
  virtual ~SearchFilterEditBoxOwnerInterface() = default;
  // The search text changed (also to the empty text, which ends the search).
  virtual void vSetSearchFilter(std::string const& text) = 0;
};

}  // namespace qor::log::issue::ui

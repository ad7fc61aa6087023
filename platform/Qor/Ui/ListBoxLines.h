#pragma once

#include <cstddef>
#include <string>

namespace qor::ui {

// Lines handed to a list box all at once (ListBox::setItems) without a string per line: the box
// asks for a line's text when it needs it (to paint it, or when asked for it), so that a list of
// a hundred thousand lines costs next to nothing until it is looked at. What an object answers
// must not change once it is handed over; the list box keeps it until its lines are replaced.
class ListBoxLines {
 public:
  virtual ~ListBoxLines() = default;
  [[nodiscard]] virtual std::size_t size() const = 0;
  // `index` below size().
  [[nodiscard]] virtual std::string text(std::size_t index) const = 0;
};

}  // namespace qor::ui

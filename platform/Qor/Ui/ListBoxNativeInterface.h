#pragma once

#include "QorIssueUi/Qor/Ui/ListBoxLines.h"
#include "QorIssueUi/Qor/Ui/WindowNativeInterface.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace qor::ui {

class ListBox;

// A toolkit's single-selection list of text lines. Raises the ListBox's selection-changed event
// when the user selects a line.
class ListBoxNativeInterface : public WindowNativeInterface {
 public:
  virtual void attachListBox(ListBox& box) = 0;
  virtual void deleteAllItems() = 0;
  virtual void addItem(std::string const& text) = 0;
  [[nodiscard]] virtual std::size_t getItemCount() const = 0;
  [[nodiscard]] virtual std::string getItemText(std::size_t index) const = 0;
  [[nodiscard]] virtual std::size_t getSelectedItemCount() const = 0;
  [[nodiscard]] virtual std::optional<std::size_t> getSelectedItem() const = 0;
  // Replaces every line by `lines` (never null), as deleteAllItems and addItem of each line
  // would, which is what the default does. A toolkit that can show lines without holding each
  // one overrides it and keeps `lines`, asking for the texts it paints.
  virtual void setItems(std::shared_ptr<ListBoxLines const> const& lines) {
    deleteAllItems();
    std::size_t const count = lines->size();
    for (std::size_t index = 0; index < count; ++index) {
      addItem(lines->text(index));
    }
  }
};

}  // namespace qor::ui

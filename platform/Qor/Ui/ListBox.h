#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Ui/ListBoxLines.h"
#include "QorIssueUi/Qor/Ui/ListBoxNativeInterface.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/Window.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace qor::ui {

// The toolkit's list box. Without a native interface every operation reports
// "Listbox interface not set" and answers 0 or nothing.
class ListBox : public Window {
 public:
  explicit ListBox(std::unique_ptr<ListBoxNativeInterface> native);
  ~ListBox() override;

  void deleteAllItems();
  // Appends a line.
  void addItem(std::string const& text);
  // Replaces every line by `lines`, as deleteAllItems and addItem of each line would; the
  // toolkit may keep `lines` and ask for the texts only when it needs them. A null `lines`
  // empties the box.
  void setItems(std::shared_ptr<ListBoxLines const> lines);
  [[nodiscard]] std::size_t getItemCount() const;
  [[nodiscard]] std::string getItemText(std::size_t index) const;
  [[nodiscard]] std::size_t getSelectedItemCount() const;
  [[nodiscard]] std::optional<std::size_t> getSelectedItem() const;

  Event<Window, void, PopupMenu&> contextMenu{this};
  // A line was activated (double click or Enter); the argument is its index.
  Event<Window, void, int> itemActivated{this};
  Event<Window, void, std::size_t> selectionChanged{this};

 private:
  ListBoxNativeInterface* m_native;  // owned by Window
};

}  // namespace qor::ui

#pragma once

#include "QorIssueUi/Headless/HeadlessWindowBase.h"
#include "QorIssueUi/Qor/Ui/ListBoxNativeInterface.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qor::ui {
class ListBox;
}  // namespace qor::ui

namespace qor::ui::headless {

// An in-memory single-selection list box. Program changes (deleteAllItems, addItem) raise
// nothing; deleting the lines drops the selection. The user's selection raises selectionChanged
// with the line's index, every time a line is selected.
//
// Call log: "deleteAllItems()", "addItem(text)", plus the window calls.
class HeadlessListBox final : public HeadlessWindowBase<ListBoxNativeInterface> {
 public:
  // ListBoxNativeInterface
  void attachListBox(ListBox& box) override;
  void deleteAllItems() override;
  void addItem(std::string const& text) override;
  [[nodiscard]] std::size_t getItemCount() const override { return m_lines.size(); }
  [[nodiscard]] std::string getItemText(std::size_t index) const override;
  [[nodiscard]] std::size_t getSelectedItemCount() const override { return m_selected ? 1U : 0U; }
  [[nodiscard]] std::optional<std::size_t> getSelectedItem() const override { return m_selected; }

  void destroy() override;

  [[nodiscard]] std::vector<std::string> const& lines() const { return m_lines; }
  // One line per entry, "> " marking the selected one and "  " the others.
  [[nodiscard]] std::string render() override;

  // Simulated user actions (not logged); each answers false when it could not happen.
  // Selects line `index` and raises selectionChanged(index).
  bool selectLine(std::size_t index);
  // A double click on line `index`: raises itemActivated.
  bool activateLine(std::size_t index);
  // Raises contextMenu into a fresh menu, kept until the next right click.
  PopupMenu const* rightClick();
  [[nodiscard]] PopupMenu const* currentMenu() const { return m_menu ? &*m_menu : nullptr; }

 private:
  ListBox* m_box = nullptr;
  std::vector<std::string> m_lines;
  std::optional<std::size_t> m_selected;
  std::optional<PopupMenu> m_menu;
};

}  // namespace qor::ui::headless

#pragma once

#include "QorIssueUi/Qor/Ui/MenuEntry.h"

#include <cstddef>
#include <vector>

namespace qor::ui {

// A context menu being filled by the handlers of a context-menu event; the toolkit shows it
// afterwards and raises the control's menu-item event with the id of the chosen entry.
class PopupMenu {
public:
  // Appends `entry`; answers its position.
  int iMenuElemAdd(MenuEntry entry);
  [[nodiscard]] std::vector<MenuEntry> const& entries() const { return m_entries; }
  [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
  // The entry (at any depth) with `id`, or null.
  [[nodiscard]] MenuEntry const* findEntry(int id) const;

private:
  std::vector<MenuEntry> m_entries;
};

}  // namespace qor::ui

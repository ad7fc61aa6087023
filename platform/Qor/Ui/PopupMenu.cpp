/*
 * Collects top-level entries in order and looks one up by id through a recursive search.
 */
#include "QorIssueUi/Qor/Ui/PopupMenu.h"

#include <utility>

namespace qor::ui {

namespace {

// Depth first: an entry is tested before its sub-entries, and those before its next sibling, so
// among duplicate ids the first in menu order wins.
MenuEntry const* findIn(std::vector<MenuEntry> const& entries, int id) {
  for (MenuEntry const& entry : entries) {
    if (entry.id() == id) {
      return &entry;
    }
    if (MenuEntry const* const found = findIn(entry.subEntries(), id)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

int PopupMenu::iMenuElemAdd(MenuEntry entry) {
  m_entries.push_back(std::move(entry));
  return static_cast<int>(m_entries.size() - 1);
}

MenuEntry const* PopupMenu::findEntry(int id) const {
  return findIn(m_entries, id);
}

}  // namespace qor::ui

/*
 * Holds one menu line as plain values plus a nested list of its own type, so a whole submenu tree
 * copies and moves as one value.
 */
#pragma once

#include <string>
#include <vector>

namespace qor::ui {

// One entry of a popup menu, optionally with sub-entries (a submenu).
class MenuEntry {
public:
  MenuEntry(int id, std::string text, bool separatorBefore = false, bool disabled = false, bool checked = false);

  void vSubEntryAdd(MenuEntry entry);

  [[nodiscard]] int id() const { return m_id; }
  [[nodiscard]] std::string const& text() const { return m_text; }
  [[nodiscard]] bool hasSeparatorBefore() const { return m_separatorBefore; }
  [[nodiscard]] bool isDisabled() const { return m_disabled; }
  [[nodiscard]] bool isChecked() const { return m_checked; }
  // Empty for an entry without a submenu. Pointers to the elements may dangle after another
  // vSubEntryAdd, since the vector can reallocate.
  [[nodiscard]] std::vector<MenuEntry> const& subEntries() const { return m_subEntries; }

private:
  int m_id;
  std::string m_text;
  bool m_separatorBefore;
  bool m_disabled;
  bool m_checked;
  std::vector<MenuEntry> m_subEntries;
};

}  // namespace qor::ui

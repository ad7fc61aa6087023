/*
 * Stores an entry's fields and its submenu by value, so fill a sub-entry completely before adding
 * it; later changes to the caller's copy do not reach it.
 */
#include "QorIssueUi/Qor/Ui/MenuEntry.h"

#include <utility>

namespace qor::ui {

MenuEntry::MenuEntry(int id, std::string text, bool separatorBefore, bool disabled, bool checked)
    : m_id(id),
      m_text(std::move(text)),
      m_separatorBefore(separatorBefore),
      m_disabled(disabled),
      m_checked(checked) {}

void MenuEntry::vSubEntryAdd(MenuEntry entry) {
  m_subEntries.push_back(std::move(entry));
}

}  // namespace qor::ui

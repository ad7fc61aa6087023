/*
 * Keeps the lines, the selection and the popup menu of a list box in memory and raises the
 * attached ListBox's events for simulated user actions. Program calls are logged first and change
 * nothing while exists() is false. User actions need a usable window, an attached box and, for a
 * line, a valid index; they store the new selection before raising, so handlers already read it.
 */
#include "QorIssueUi/Headless/HeadlessListBox.h"

#include "QorIssueUi/Headless/HeadlessText.h"

#include "QorIssueUi/Qor/Ui/ListBox.h"

#include <string>

namespace qor::ui::headless {

namespace {}  // namespace

void HeadlessListBox::attachListBox(ListBox& box) {
  m_box = &box;
}

void HeadlessListBox::deleteAllItems() {
  logCall("deleteAllItems()");
  if (!exists()) {
    return;
  }
  m_lines.clear();
  m_selected.reset();
}

void HeadlessListBox::addItem(std::string const& text) {
  logCall("addItem(" + text + ")");
  if (exists()) {
    m_lines.push_back(text);
  }
}

std::string HeadlessListBox::getItemText(std::size_t index) const {
  return index < m_lines.size() ? m_lines[index] : std::string{};
}

void HeadlessListBox::destroy() {
  HeadlessWindowBase::destroy();
  m_lines.clear();
  m_selected.reset();
  m_menu.reset();
}

std::string HeadlessListBox::render() {
  std::string out;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    // An empty m_selected equals no index, so without a selection every line gets the blank mark.
    out += (m_selected == i ? "> " : "  ") + HeadlessText::oneLine(m_lines[i]) + "\n";
  }
  return out;
}

bool HeadlessListBox::selectLine(std::size_t index) {
  if (!canBeUsed() || m_box == nullptr || index >= m_lines.size()) {
    return false;
  }
  m_selected = index;
  m_box->selectionChanged.raise(index);
  return true;
}

bool HeadlessListBox::activateLine(std::size_t index) {
  if (!canBeUsed() || m_box == nullptr || index >= m_lines.size()) {
    return false;
  }
  m_selected = index;
  m_box->itemActivated.raise(static_cast<int>(index));
  return true;
}

PopupMenu const* HeadlessListBox::rightClick() {
  // Dropped before the checks, so after a failed right click currentMenu() is null.
  m_menu.reset();
  if (!canBeUsed() || m_box == nullptr) {
    return nullptr;
  }
  m_menu.emplace();
  m_box->contextMenu.raise(*m_menu);
  return &*m_menu;
}

}  // namespace qor::ui::headless

/*
 * Passes each list operation straight to the native list box and caches no lines, count or
 * selection here, so every answer comes from the native control at the time of the call.
 */
#include "QorIssueUi/Qor/Ui/ListBox.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include <utility>

namespace qor::ui {

// The move into Window empties `native`, so the pointer is read back from the base; the downcast
// holds because the parameter type admits only a ListBoxNativeInterface.
ListBox::ListBox(std::unique_ptr<ListBoxNativeInterface> native)
    : Window(std::move(native)), m_native(static_cast<ListBoxNativeInterface*>(nativeWindow())) {
  if (m_native != nullptr) {
    m_native->attachListBox(*this);
  }
}

ListBox::~ListBox() = default;

void ListBox::deleteAllItems() {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return;
  }
  m_native->deleteAllItems();
}

void ListBox::addItem(std::string const& text) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return;
  }
  m_native->addItem(text);
}

void ListBox::setItems(std::shared_ptr<ListBoxLines const> lines) {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return;
  }
  // Null must stop here, since the native setItems requires a non-null pointer and its default
  // dereferences it.
  if (!lines) {
    m_native->deleteAllItems();
    return;
  }
  m_native->setItems(lines);
}

std::size_t ListBox::getItemCount() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return 0;
  }
  return m_native->getItemCount();
}

std::string ListBox::getItemText(std::size_t index) const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return {};
  }
  // The index goes through unchecked.
  return m_native->getItemText(index);
}

std::size_t ListBox::getSelectedItemCount() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return 0;
  }
  return m_native->getSelectedItemCount();
}

std::optional<std::size_t> ListBox::getSelectedItem() const {
  if (m_native == nullptr) {
    QOR_ASSERT_REPORT("Listbox interface not set");
    return std::nullopt;
  }
  // An optional keeps a selected first line, index 0, distinct from no selection.
  return m_native->getSelectedItem();
}

}  // namespace qor::ui

#include "QorIssueUi/Qt/QtListBox.h"

#include "QorIssueUi/Qor/Ui/ListBox.h"

#include <QMetaObject>

#include <utility>

namespace qor::ui::qt {

QtListBox::QtListBox() : QtWindowBase(std::make_unique<QListWidget>()) {
  QListWidget* const list = widget();
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QListWidget::itemSelectionChanged, context(), [this] {
    if (QListWidget* const box = widget(); box != nullptr && !box->selectedItems().isEmpty()) {
      onCurrentRowChanged(box->row(box->selectedItems().first()));
    }
  });
  QObject::connect(list, &QListWidget::itemActivated, context(), [this](QListWidgetItem* item) {
    if (m_box != nullptr && window() != nullptr && item != nullptr) {
      m_box->itemActivated.raise(widget()->row(item));
    }
  });
  QObject::connect(list, &QListWidget::customContextMenuRequested, context(),
                   [this](QPoint const& position) { onContextMenu(position); });
}

QtListBox::~QtListBox() {
  shutDown();
}

void QtListBox::attachListBox(ListBox& box) {
  m_box = &box;
}

void QtListBox::deleteAllItems() {
  if (!exists()) {
    return;
  }
  m_pending.clear();
  m_programChange = true;
  widget()->clear();
  m_programChange = false;
}

void QtListBox::addItem(std::string const& text) {
  if (!exists()) {
    return;
  }
  if (m_pending.isEmpty()) {
    QMetaObject::invokeMethod(
        context(), [this] { flush(); }, Qt::QueuedConnection);
  }
  m_pending.append(QString::fromStdString(text));
}

void QtListBox::flush() const {
  if (m_pending.isEmpty() || !exists()) {
    return;
  }
  m_programChange = true;
  widget()->addItems(std::exchange(m_pending, {}));
  m_programChange = false;
}

std::size_t QtListBox::getItemCount() const {
  flush();
  return exists() ? static_cast<std::size_t>(widget()->count()) : 0U;
}

std::string QtListBox::getItemText(std::size_t index) const {
  flush();
  if (!exists() || index >= getItemCount()) {
    return {};
  }
  return widget()->item(static_cast<int>(index))->text().toStdString();
}

std::size_t QtListBox::getSelectedItemCount() const {
  flush();
  return exists() ? static_cast<std::size_t>(widget()->selectedItems().size()) : 0U;
}

std::optional<std::size_t> QtListBox::getSelectedItem() const {
  flush();
  if (!exists() || widget()->selectedItems().isEmpty()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(widget()->row(widget()->selectedItems().first()));
}

void QtListBox::onCurrentRowChanged(int row) {
  if (m_programChange || m_box == nullptr || window() == nullptr || row < 0) {
    return;
  }
  m_box->selectionChanged.raise(static_cast<std::size_t>(row));
}

void QtListBox::onContextMenu(QPoint const& position) {
  if (m_box == nullptr || window() == nullptr) {
    return;
  }
  PopupMenu menu;
  m_box->contextMenu.raise(menu);
  // The list box has no menu-item event: its handlers act on the menu they filled.
  static_cast<void>(
      QtPopupMenu::run(menu, widget(), widget()->viewport()->mapToGlobal(position), m_menuRunner));
}

}  // namespace qor::ui::qt

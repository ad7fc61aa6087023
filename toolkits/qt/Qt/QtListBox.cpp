/*
 * Carries out a list box's calls on a QListView and turns Qt's signals into the box's events.
 * Lines added one at a time wait in m_pending until a queued flush() moves them into the model,
 * and the public queries flush first so that waiting lines count. Clearing or replacing the lines
 * drops what waits and goes straight to the model. m_programChange is set around each model
 * change, so that a selection signal it causes raises nothing.
 */
#include "QorIssueUi/Qt/QtListBox.h"

#include "QorIssueUi/Qor/Ui/ListBox.h"

#include <QItemSelectionModel>
#include <QMetaObject>

#include <utility>

namespace qor::ui::qt {

QtListBox::QtListBox() : QtWindowBase(std::make_unique<QListView>()) {
  QListView* const list = widget();
  m_model = new QtListBoxModel(list);  // NOLINT(cppcoreguidelines-owning-memory): the view owns it
  list->setModel(m_model);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One row measured for all: the view then asks the model only for the rows it paints.
  list->setUniformItemSizes(true);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // A selection that became empty has no row, so losing the selection raises no event.
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, context(), [this] {
    if (std::optional<std::size_t> const row = selectedRow()) {
      onCurrentRowChanged(static_cast<int>(*row));
    }
  });
  QObject::connect(list, &QListView::activated, context(), [this](QModelIndex const& index) {
    if (m_box != nullptr && window() != nullptr && index.isValid()) {
      m_box->itemActivated.raise(index.row());
    }
  });
  QObject::connect(list, &QListView::customContextMenuRequested, context(),
                   [this](QPoint const& position) { onContextMenu(position); });
}

QtListBox::~QtListBox() {
  shutDown();
}

void QtListBox::attachListBox(ListBox& box) {
  m_box = &box;
}

void QtListBox::deleteAllItems() {
  if (!exists() || m_model.isNull()) {
    return;
  }
  // Without this the flush already queued would put the old lines back after the clear.
  m_pending.clear();
  m_programChange = true;
  m_model->clear();
  m_programChange = false;
}

void QtListBox::addItem(std::string const& text) {
  if (!exists()) {
    return;
  }
  // The first waiting line queues the flush and later ones join it: three calls in a row give one
  // insertion. If a query flushes earlier, the queued call finds nothing and returns.
  if (m_pending.isEmpty()) {
    QMetaObject::invokeMethod(
        context(), [this] { flush(); }, Qt::QueuedConnection);
  }
  m_pending.append(QString::fromStdString(text));
}

void QtListBox::setItems(std::shared_ptr<ListBoxLines const> const& lines) {
  if (!exists() || m_model.isNull()) {
    return;
  }
  m_pending.clear();
  m_programChange = true;
  m_model->setLines(lines);
  m_programChange = false;
}

void QtListBox::flush() const {
  if (m_pending.isEmpty() || !exists() || m_model.isNull()) {
    return;
  }
  m_programChange = true;
  // m_pending is emptied before the model announces the rows, so a query made during the insertion
  // cannot append them twice.
  m_model->append(std::exchange(m_pending, {}));
  m_programChange = false;
}

std::size_t QtListBox::getItemCount() const {
  flush();
  return exists() && !m_model.isNull() ? m_model->lineCount() : 0U;
}

std::string QtListBox::getItemText(std::size_t index) const {
  // Counting flushes first, so a line just added can be read, and a count of 0 keeps m_model from
  // being used once it is gone.
  if (index >= getItemCount()) {
    return {};
  }
  return m_model->lineText(index);
}

std::size_t QtListBox::getSelectedItemCount() const {
  flush();
  return exists() ? static_cast<std::size_t>(widget()->selectionModel()->selectedIndexes().size()) : 0U;
}

std::optional<std::size_t> QtListBox::getSelectedItem() const {
  flush();
  // The signal handler calls selectedRow() directly, which reads the selection without changing
  // the model.
  return selectedRow();
}

std::optional<std::size_t> QtListBox::selectedRow() const {
  if (!exists()) {
    return std::nullopt;
  }
  QModelIndexList const selected = widget()->selectionModel()->selectedIndexes();
  if (selected.isEmpty() || selected.first().row() < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(selected.first().row());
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

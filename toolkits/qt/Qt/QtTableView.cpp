#include "QorIssueUi/Qt/QtTableView.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>

namespace qor::ui::qt {

QtTableView::QtTableView() = default;

bool QtTableView::offerClick(QMouseEvent& event) {
  // Clicks with Ctrl, Shift or another modifier stay with Qt, which uses them to change an
  // extended selection.
  if (!m_selectedCellClick || event.button() != Qt::LeftButton || event.modifiers() != Qt::NoModifier) {
    return false;
  }
  QModelIndex const index = indexAt(event.position().toPoint());
  // This must be asked before QTableView handles the press, since that may change the selection.
  if (!index.isValid() || selectionModel() == nullptr || !selectionModel()->isRowSelected(index.row(), {})) {
    return false;
  }
  return m_selectedCellClick(index);
}

void QtTableView::mousePressEvent(QMouseEvent* event) {
  if (offerClick(*event)) {
    m_swallowRelease = true;
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void QtTableView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_swallowRelease) {
    // The flag covers one release only; the next press decides anew.
    m_swallowRelease = false;
    event->accept();
    return;
  }
  QTableView::mouseReleaseEvent(event);
}

// The second press of a double click is a click of its own, as on the first: the read state
// toggles twice, as two single clicks would.
void QtTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (offerClick(*event)) {
    m_swallowRelease = true;
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void QtTableView::contextMenuEvent(QContextMenuEvent* event) {
  if (m_contextMenu) {
    m_contextMenu(event->pos(), event->globalPos());
  }
  // Accepted even without a callback, so the request does not travel on to the parent widget.
  event->accept();
}

void QtTableView::focusInEvent(QFocusEvent* event) {
  // Without a current row Qt makes the first one current and selected, and a selected issue is
  // marked read: the row becomes current only, and the arrow keys go on from there.
  if (event->reason() != Qt::MouseFocusReason && selectionModel() != nullptr && model() != nullptr &&
      !currentIndex().isValid() && model()->rowCount() > 0 && model()->columnCount() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  QTableView::focusInEvent(event);
}

void QtTableView::emptyTextSet(QString text) {
  if (text != m_emptyText) {
    m_emptyText = std::move(text);
    viewport()->update();
  }
}

void QtTableView::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the text ends up on top of the background.
  QTableView::paintEvent(event);
  if (m_emptyText.isEmpty() || model() == nullptr || model()->rowCount() != 0) {
    return;
  }
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  static constexpr int kMargin = 12;
  painter.drawText(viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}

}  // namespace qor::ui::qt

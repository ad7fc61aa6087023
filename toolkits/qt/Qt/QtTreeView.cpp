/*
 * Keeps right presses from QTreeView's own press handling, which would change the selection, and
 * passes context menu requests to the handler.
 */
#include "QorIssueUi/Qt/QtTreeView.h"

#include "QorIssueUi/Qt/QtElidedTextDelegate.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <memory>

namespace qor::ui::qt {

QtTreeView::QtTreeView() {
  setItemDelegate(std::make_unique<QtElidedTextDelegate>(this).release());  // owned by the view
}

void QtTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

void QtTreeView::contextMenuEvent(QContextMenuEvent* event) {
  if (m_contextMenu) {
    m_contextMenu(event->pos(), event->globalPos());
  }
  // Accepted even when no handler is set, so the request does not propagate to the parent widget.
  event->accept();
}

}  // namespace qor::ui::qt

#include "QorIssueUi/Qt/QtTreeView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace qor::ui::qt {

QtTreeView::QtTreeView() = default;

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
  event->accept();
}

}  // namespace qor::ui::qt

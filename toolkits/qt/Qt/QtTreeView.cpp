/*
 * Installs the count-keeping delegate and separates the right button from selection: its press
 * only takes the focus, and the context menu event calls the handler.
 */
#include "QorIssueUi/Qt/QtTreeView.h"

#include "QorIssueUi/Qt/QtTreeItemDelegate.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <memory>

namespace qor::ui::qt {

QtTreeView::QtTreeView() {
  setItemDelegate(std::make_unique<QtTreeItemDelegate>(this).release());  // owned by the view
}

QString QtTreeView::shownText(QModelIndex const& index) const {
  auto const* const delegate = dynamic_cast<QtTreeItemDelegate const*>(itemDelegate());
  if (delegate == nullptr || !index.isValid()) {
    return index.data().toString();
  }
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The item's current rectangle makes the delegate cut at the width now on screen.
  option.rect = visualRect(index);
  return delegate->shownText(option, index);
}

void QtTreeView::mousePressEvent(QMouseEvent* event) {
  // The base class would select the item under the mouse, so right presses end here.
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

#include "QorIssueUi/Qt/QtListDelegate.h"

namespace qor::ui::qt {

void QtListDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                           QModelIndex const& index) const {
  // Whole rows are selected: a focus frame around one cell would only say which column was clicked.
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
  if (m_ownerDraw && painter != nullptr) {
    m_ownerDraw(*painter, option, index);
  }
}

}  // namespace qor::ui::qt

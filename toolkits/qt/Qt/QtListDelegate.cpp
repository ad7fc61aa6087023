#include "QorIssueUi/Qt/QtListDelegate.h"

#include <QApplication>

namespace qor::ui::qt {

void QtListDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                           QModelIndex const& index) const {
  if (painter == nullptr) {
    return;
  }
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  // Whole rows are selected: a focus frame around one cell would only say which column was clicked.
  cell.state &= ~QStyle::State_HasFocus;
  QStyle const* const style = option.widget != nullptr ? option.widget->style() : QApplication::style();
  auto const [text, indent] = paintedText(cell.text);
  if (indent == 0) {
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
  } else {
    // The background and selection over the whole cell, then the text from the indent on.
    QStyleOptionViewItem background(cell);
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    QStyleOptionViewItem front(cell);
    front.text = text;
    front.rect.setLeft(front.rect.left() + indent);
    front.backgroundBrush = Qt::NoBrush;
    front.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &front, painter, option.widget);
  }
  if (m_ownerDraw) {
    m_ownerDraw(*painter, option, index);
  }
}

std::pair<QString, int> QtListDelegate::paintedText(QString const& text) const {
  qsizetype spaces = 0;
  while (spaces < text.size() && text[spaces] == u' ') {
    ++spaces;
  }
  if (spaces == 0 || spaces == text.size()) {
    return {text, 0};
  }
  return {text.mid(spaces), kTextIndent};
}

}  // namespace qor::ui::qt

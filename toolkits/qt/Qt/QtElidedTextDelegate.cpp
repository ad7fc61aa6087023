/*
 * Decides whether a cell's text is cut off by measuring it against the space the style leaves for
 * it, and shows it whole as a tooltip if so.
 */
#include "QorIssueUi/Qt/QtElidedTextDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace qor::ui::qt {

bool QtElidedTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     QStyleOptionViewItem const& option, QModelIndex const& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip || !index.isValid()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  // A derived class may paint a shorter, indented text; the measurement has to use that text and
  // its left edge.
  auto const [text, indent] = paintedText(cell.text);
  cell.text = text;
  cell.rect.setLeft(cell.rect.left() + indent);
  QStyle const* const style = view->style() != nullptr ? view->style() : QApplication::style();
  QRect const textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
  // The style keeps this margin free on both sides: with a margin of 3, an area 100 wide holds 94
  // pixels of text.
  int const margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  if (!text.isEmpty() && cell.fontMetrics.horizontalAdvance(text) > textArea.width() - 2 * margin) {
    // As plain text (a name with "<b>" in it is a name), on one line unless it is long.
    static constexpr qsizetype kOneLine = 120;
    // Passing the cell's rectangle hides the tooltip once the mouse leaves the cell.
    QToolTip::showText(
        event->globalPos(),
        Qt::convertFromPlainText(text, text.size() <= kOneLine ? Qt::WhiteSpaceNoWrap : Qt::WhiteSpaceNormal),
        view, option.rect);
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace qor::ui::qt

/*
 * Draws a tree cell so that a trailing count such as " [12]" survives when the text is too wide.
 * Painting and the text query both go through shownOption, which shortens the text inside the
 * style option, so the reported text is the drawn one.
 */
#include "QorIssueUi/Qt/QtTreeItemDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

namespace qor::ui::qt {

QString QtTreeItemDelegate::elidedKeepingCount(QString const& text, QFontMetrics const& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) {
    return text;
  }
  static QRegularExpression const count(QStringLiteral(" \\[[0-9]+\\]$"));
  QRegularExpressionMatch const match = count.match(text);
  if (!match.hasMatch()) {
    return metrics.elidedText(text, Qt::ElideRight, width);
  }
  QString const suffix = match.captured(0);
  QString const name = text.left(match.capturedStart(0));
  // With a width of 100 and a suffix 30 wide, the name gets 70 pixels, its ellipsis included; a
  // negative room also takes the branch below.
  int const room = width - metrics.horizontalAdvance(suffix);
  // Too narrow even for "…" and the count: the count goes first, as a person reads it first.
  if (room < metrics.horizontalAdvance(QStringLiteral("\u2026"))) {
    return metrics.elidedText(suffix.trimmed(), Qt::ElideRight, width);
  }
  return metrics.elidedText(name, Qt::ElideRight, room) + suffix;
}

QStyleOptionViewItem QtTreeItemDelegate::shownOption(QStyleOptionViewItem const& option,
                                                     QModelIndex const& index) const {
  QStyleOptionViewItem cell(option);
  // Must come before the measuring: it fills in the text and the item's font.
  initStyleOption(&cell, index);
  QStyle const* const style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
  QRect const textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
  // The margin Qt's own eliding keeps on either side of the text.
  int const margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
  // Cut to fit here, so that the style does not elide again at the end and lose the count.
  cell.text = elidedKeepingCount(cell.text, cell.fontMetrics, textArea.width() - 2 * margin);
  return cell;
}

QString QtTreeItemDelegate::shownText(QStyleOptionViewItem const& option, QModelIndex const& index) const {
  return shownOption(option, index).text;
}

void QtTreeItemDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                               QModelIndex const& index) const {
  QStyleOptionViewItem const cell = shownOption(option, index);
  QStyle const* const style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
  // Goes straight to the style, since the standard delegate's paint would initialise the option
  // again and restore the full text.
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

}  // namespace qor::ui::qt

#pragma once

#include "QorIssueUi/Qt/QtElidedTextDelegate.h"

class QFontMetrics;

namespace qor::ui::qt {

// The tree's cells: a node text cut off by the view's width keeps its count ("AHU-2 Supply air,
// oper… [7]"), so that the number a person scans the tree for stays readable; the whole text shows
// as a tooltip.
class QtTreeItemDelegate final : public QtElidedTextDelegate {
 public:
  explicit QtTreeItemDelegate(QObject* parent = nullptr) : QtElidedTextDelegate(parent) {}

  void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
  // The text paint() draws for the cell of `index` laid out as `option` says.
  [[nodiscard]] QString shownText(QStyleOptionViewItem const& option, QModelIndex const& index) const;
  // `text` as it fits into `width` pixels: whole, or cut with "…" before a trailing count
  // (" [12]"), which stays whole; a text without count is cut at its end.
  [[nodiscard]] static QString elidedKeepingCount(QString const& text, QFontMetrics const& metrics,
                                                  int width);

 private:
  // The cell's option with the text to paint.
  [[nodiscard]] QStyleOptionViewItem shownOption(QStyleOptionViewItem const& option,
                                                 QModelIndex const& index) const;
};

}  // namespace qor::ui::qt

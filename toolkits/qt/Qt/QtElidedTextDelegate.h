#pragma once

#include <QStyledItemDelegate>

#include <utility>

namespace qor::ui::qt {

// Paints cells as Qt does and, when the mouse rests on a cell whose text is cut off ("..."),
// shows the whole text as a tooltip (otherwise the model's tooltip, if any).
class QtElidedTextDelegate : public QStyledItemDelegate {
 public:
  explicit QtElidedTextDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, QStyleOptionViewItem const& option,
                 QModelIndex const& index) override;

 protected:
  // The text painted for a cell text and how many pixels it is indented by; the text as it is and
  // 0 here.
  [[nodiscard]] virtual std::pair<QString, int> paintedText(QString const& text) const { return {text, 0}; }
};

}  // namespace qor::ui::qt

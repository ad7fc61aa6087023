#pragma once

#include <QTableView>

#include <functional>

namespace qor::ui::qt {

// The list control's widget: a QTableView that offers a plain click on a selected row to its
// handler before Qt's selection handling (the read-state column toggles instead of reselecting),
// and hands context-menu requests to its handler. Without rows it shows its empty text (if any)
// in the list area. The focus that comes by the keyboard (Tab) makes the first row current without
// selecting it: a selected row is one the person chose.
class QtTableView final : public QTableView {
 public:
  using ContextMenuHandler =
      std::function<void(QPoint const& viewportPosition, QPoint const& globalPosition)>;
  // Answers true when the click was handled; the press and its release then do nothing else.
  using SelectedCellClickHandler = std::function<bool(QModelIndex const& index)>;

  QtTableView();
  void contextMenuHandlerSet(ContextMenuHandler handler) { m_contextMenu = std::move(handler); }
  void selectedCellClickHandlerSet(SelectedCellClickHandler handler) {
    m_selectedCellClick = std::move(handler);
  }
  void emptyTextSet(QString text);
  // The width the rows in view need in `column`.
  [[nodiscard]] int contentWidth(int column) const { return sizeHintForColumn(column); }
  [[nodiscard]] QString const& emptyText() const { return m_emptyText; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // True when the press was a plain left click on a selected row that the handler took.
  bool offerClick(QMouseEvent& event);

  ContextMenuHandler m_contextMenu;
  SelectedCellClickHandler m_selectedCellClick;
  bool m_swallowRelease = false;
  QString m_emptyText;
};

}  // namespace qor::ui::qt

#pragma once

#include <QTreeView>

#include <functional>

namespace qor::ui::qt {

// The tree control's widget: a QTreeView whose right button opens the context menu without
// moving the selection (the menu is about the node under the mouse, the list keeps showing the
// selected one). A node text cut off by the view's width keeps its count and shows whole as a
// tooltip (QtTreeItemDelegate).
class QtTreeView final : public QTreeView {
 public:
  // Called with the position in the viewport and on the screen.
  using ContextMenuHandler =
      std::function<void(QPoint const& viewportPosition, QPoint const& globalPosition)>;

  QtTreeView();
  void contextMenuHandlerSet(ContextMenuHandler handler) { m_contextMenu = std::move(handler); }
  // The text painted for the item of `index` at its place now (cut to the view's width).
  [[nodiscard]] QString shownText(QModelIndex const& index) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  ContextMenuHandler m_contextMenu;
};

}  // namespace qor::ui::qt

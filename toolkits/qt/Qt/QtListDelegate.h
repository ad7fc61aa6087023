#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace qor::ui::qt {

// Paints a list cell as Qt does (background, selection, text), then lets the owner draw paint
// over it: `ownerDraw` gets the painter and the cell.
class QtListDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using OwnerDraw =
      std::function<void(QPainter& painter, QStyleOptionViewItem const& option, QModelIndex const& index)>;

  explicit QtListDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  // An empty function paints the cells only.
  void ownerDrawSet(OwnerDraw ownerDraw) { m_ownerDraw = std::move(ownerDraw); }

  void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

 private:
  OwnerDraw m_ownerDraw;
};

}  // namespace qor::ui::qt

#pragma once

#include "QorIssueUi/Qt/QtElidedTextDelegate.h"

#include <functional>

namespace qor::ui::qt {

// Paints a list cell as Qt does (background, selection, text), then lets the owner draw paint
// over it: `ownerDraw` gets the painter and the cell. A text's leading spaces are an indent: they
// are painted as kTextIndent pixels, whatever their number, so that texts line up in bold and
// normal rows alike (spaces are wider in bold). The model's text keeps its spaces.
class QtListDelegate final : public QtElidedTextDelegate {
  Q_OBJECT

 public:
  static constexpr int kTextIndent = 10;  // pixels

  using OwnerDraw =
      std::function<void(QPainter& painter, QStyleOptionViewItem const& option, QModelIndex const& index)>;

  explicit QtListDelegate(QObject* parent = nullptr) : QtElidedTextDelegate(parent) {}
  // An empty function paints the cells only.
  void ownerDrawSet(OwnerDraw ownerDraw) { m_ownerDraw = std::move(ownerDraw); }

  void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

 protected:
  [[nodiscard]] std::pair<QString, int> paintedText(QString const& text) const override;

 private:
  OwnerDraw m_ownerDraw;
};

}  // namespace qor::ui::qt

#pragma once

#include <QModelIndex>
#include <QStyledItemDelegate>

#include <map>
#include <string>

class QAbstractItemModel;
class QTreeView;

namespace qor::issuelog::test {

// The tree as its Qt model shows it, one item's display text after another, children in
// brackets: "HS-01 [2][Pipe sizing [2]] DCW [1]". Only the rows the view shows (not hidden, below
// expanded rows) are listed, as a person sees them.
std::string shownTree(QTreeView const& view);

// A delegate over the view's own that remembers the last text it painted for each row of a view, so that a
// test can ask what the view painted, not what the model would answer when asked now.
class PaintedTexts final : public QStyledItemDelegate {
 public:
  // Replaces the view's delegate; the view's parent chain does not own it.
  explicit PaintedTexts(QTreeView& view);
  ~PaintedTexts() override;
  PaintedTexts(PaintedTexts const&) = delete;
  PaintedTexts& operator=(PaintedTexts const&) = delete;

  void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
  [[nodiscard]] QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
  // The texts painted last for the rows shown now, in the form of shownTree.
  [[nodiscard]] std::string shown() const;

 private:
  QTreeView& m_view;
  QAbstractItemDelegate* m_previous = nullptr;
  mutable std::map<QPersistentModelIndex, std::string> m_painted;
};

}  // namespace qor::issuelog::test

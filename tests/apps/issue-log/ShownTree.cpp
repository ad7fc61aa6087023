/*
 * Writes the rows a tree view shows as one line of text, taken either from the model's present
 * data or from what was last painted. Both use one recursive walk and differ only in the function
 * that gives a row's text. The delegate records each text in paint() and leaves the drawing to the
 * delegate it replaced.
 */
#include "ShownTree.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <functional>

namespace qor::issuelog::test {

namespace {

std::string listed(QTreeView const& view, std::function<std::string(QModelIndex const&)> const& textOf) {
  QAbstractItemModel const* const model = view.model();
  std::function<std::string(QModelIndex const&)> below = [&](QModelIndex const& parent) {
    std::string out;
    for (int row = 0; row < model->rowCount(parent); ++row) {
      if (view.isRowHidden(row, parent)) {
        continue;
      }
      QModelIndex const index = model->index(row, 0, parent);
      if (!out.empty()) {
        out += ' ';
      }
      out += textOf(index);
      // Hidden children count here too: an expanded A over B and C gives "A[B C]", or "A[]" if
      // both are hidden.
      if (model->rowCount(index) > 0 && view.isExpanded(index)) {
        out += '[' + below(index) + ']';
      }
    }
    return out;
  };
  return model == nullptr ? std::string() : below(QModelIndex());
}

}  // namespace

std::string shownTree(QTreeView const& view) {
  return listed(
      view, [](QModelIndex const& index) { return index.data(Qt::DisplayRole).toString().toStdString(); });
}

PaintedTexts::PaintedTexts(QTreeView& view) : m_view(view), m_previous(view.itemDelegate()) {
  view.setItemDelegate(this);
}

PaintedTexts::~PaintedTexts() {
  // Uses the view, so the view must outlive this object.
  m_view.setItemDelegate(m_previous);
}

void PaintedTexts::paint(QPainter* painter, QStyleOptionViewItem const& option,
                         QModelIndex const& index) const {
  // Overwritten only by a new paint, so a row not repainted after a model change keeps its old
  // text.
  m_painted[QPersistentModelIndex(index)] = index.data(Qt::DisplayRole).toString().toStdString();
  m_previous->paint(painter, option, index);
}

QSize PaintedTexts::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const {
  return m_previous->sizeHint(option, index);
}

std::string PaintedTexts::shown() const {
  return listed(m_view, [this](QModelIndex const& index) {
    auto const it = m_painted.find(QPersistentModelIndex(index));
    return it == m_painted.end() ? std::string("(not painted)") : it->second;
  });
}

}  // namespace qor::issuelog::test

#pragma once

#include "QorIssueUi/Qor/Ui/ListBoxLines.h"

#include <QAbstractListModel>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <string>

namespace qor::ui::qt {

// The lines of a QtListBox for its QListView: lines handed over all at once (setLines), kept as
// the object the box was given and turned into a QString only when the view asks for one (the
// rows it paints, with uniform row sizes), followed by lines added one by one (append). No item
// object per line, so a hundred thousand lines cost one model reset.
class QtListBoxModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Drops every line.
  void clear();
  // Every line replaced by `lines`.
  void setLines(std::shared_ptr<ListBoxLines const> lines);
  // Lines at the end, in one insertion.
  void append(QStringList added);

  [[nodiscard]] std::size_t lineCount() const;
  // `index` below lineCount().
  [[nodiscard]] std::string lineText(std::size_t index) const;

  [[nodiscard]] int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  [[nodiscard]] Qt::ItemFlags flags(QModelIndex const& index) const override;

 private:
  [[nodiscard]] std::size_t handedCount() const { return m_lines ? m_lines->size() : 0U; }

  std::shared_ptr<ListBoxLines const> m_lines;  // the first lines, may be null
  QStringList m_added;                          // after them
};

}  // namespace qor::ui::qt

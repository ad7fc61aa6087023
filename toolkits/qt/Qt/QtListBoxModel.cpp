/*
 * Presents two sources as one run of rows: first the lines of the shared object, then the strings
 * added after it. Both readers split an index at handedCount(), and changes are wrapped in the
 * model's begin and end calls so that the view follows them.
 */
#include "QorIssueUi/Qt/QtListBoxModel.h"

#include <limits>
#include <utility>

namespace qor::ui::qt {

void QtListBoxModel::clear() {
  beginResetModel();
  m_lines.reset();
  m_added.clear();
  endResetModel();
}

void QtListBoxModel::setLines(std::shared_ptr<ListBoxLines const> lines) {
  beginResetModel();
  m_lines = std::move(lines);
  m_added.clear();
  endResetModel();
}

void QtListBoxModel::append(QStringList added) {
  if (added.isEmpty()) {
    return;
  }
  // Taken before the strings go in, as Qt wants the rows the new lines will have: 5 rows and 3
  // added lines announce rows 5 to 7.
  int const first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
  m_added.append(std::move(added));
  endInsertRows();
}

std::size_t QtListBoxModel::lineCount() const {
  return handedCount() + static_cast<std::size_t>(m_added.size());
}

std::string QtListBoxModel::lineText(std::size_t index) const {
  std::size_t const handed = handedCount();
  // With 10 lines handed over, index 12 is the added string 2. There is no range check here, so
  // the caller keeps the index below lineCount().
  return index < handed ? m_lines->text(index)
                        : m_added.at(static_cast<qsizetype>(index - handed)).toStdString();
}

int QtListBoxModel::rowCount(QModelIndex const& parent) const {
  // A list is flat: rows have no children.
  if (parent.isValid()) {
    return 0;
  }
  // A view counts rows in an int; lines beyond it are not shown.
  std::size_t const count = lineCount();
  return count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                           : static_cast<int>(count);
}

QVariant QtListBoxModel::data(QModelIndex const& index, int role) const {
  if (!index.isValid() || index.row() < 0 || role != Qt::DisplayRole) {
    return {};
  }
  auto const row = static_cast<std::size_t>(index.row());
  std::size_t const handed = handedCount();
  if (row < handed) {
    return QString::fromStdString(m_lines->text(row));
  }
  if (row - handed < static_cast<std::size_t>(m_added.size())) {
    return m_added.at(static_cast<qsizetype>(row - handed));
  }
  return {};
}

Qt::ItemFlags QtListBoxModel::flags(QModelIndex const& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace qor::ui::qt

/*
 * Answers Qt's questions about a table whose contents live in the list control: the model keeps
 * the counts, the tint and the given header tooltips, and fetches cell texts, bold flags and
 * related-row flags from the control at the moment of the call. Count changes are wrapped in Qt's
 * begin and end calls so that attached views follow them; a change of contents alone is announced
 * by allChanged. Without a control the cells have no data, though the counts still stand.
 */
#include "QorIssueUi/Qt/QtListModel.h"

#include "QorIssueUi/Qor/Ui/ListControl.h"

#include <QBrush>
#include <QFont>

#include <limits>

namespace qor::ui::qt {

namespace {

// Qt counts rows in int.
int toInt(std::size_t count) {
  // Clamps instead of wrapping: a count above INT_MAX becomes INT_MAX, where a bare cast could
  // turn negative.
  return static_cast<int>(
      std::min<std::size_t>(count, static_cast<std::size_t>(std::numeric_limits<int>::max())));
}

}  // namespace

QtListModel::QtListModel() = default;
QtListModel::~QtListModel() = default;

void QtListModel::rowsSet(std::size_t rows) {
  // The clamped value is compared, so once m_rows is INT_MAX a still larger request announces no
  // further growth.
  std::size_t const clamped = static_cast<std::size_t>(toInt(rows));
  if (clamped > m_rows) {
    // Qt wants the first and last row, both inclusive: growing from 3 to 5 inserts rows 3 to 4,
    // and shrinking back removes the same two. m_rows changes between begin and end because
    // rowCount reads it.
    beginInsertRows({}, toInt(m_rows), toInt(clamped - 1));
    m_rows = clamped;
    endInsertRows();
  } else if (clamped < m_rows) {
    beginRemoveRows({}, toInt(clamped), toInt(m_rows - 1));
    m_rows = clamped;
    endRemoveRows();
  }
}

void QtListModel::countsReset(std::size_t rows, std::size_t columns) {
  beginResetModel();
  m_rows = static_cast<std::size_t>(toInt(rows));
  m_columns = static_cast<std::size_t>(toInt(columns));
  endResetModel();
}

void QtListModel::allChanged() {
  // An empty table has no corner cells to name, and 0 - 1 would wrap in std::size_t. Headers exist
  // without rows, hence their separate test.
  if (m_rows > 0 && m_columns > 0) {
    Q_EMIT dataChanged(index(0, 0), index(toInt(m_rows - 1), toInt(m_columns - 1)));
  }
  if (m_columns > 0) {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, toInt(m_columns - 1));
  }
}

void QtListModel::headerToolTipSet(std::size_t column, QString text) {
  if (text.isEmpty()) {
    m_headerToolTips.erase(column);
  } else {
    m_headerToolTips[column] = std::move(text);
  }
}

int QtListModel::rowCount(QModelIndex const& parent) const {
  return parent.isValid() ? 0 : toInt(m_rows);
}

int QtListModel::columnCount(QModelIndex const& parent) const {
  return parent.isValid() ? 0 : toInt(m_columns);
}

QVariant QtListModel::data(QModelIndex const& index, int role) const {
  if (m_control == nullptr ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  auto const row = static_cast<std::size_t>(index.row());
  auto const column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(m_control->itemTextGet(ItemInfo{row, column}));
    case Qt::FontRole:
      if (m_control->itemStyleGet(ItemInfo{row, std::nullopt}).isBold()) {
        // Only the bold attribute is set, so the delegate takes family and size from the view's
        // font.
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::BackgroundRole:
      return m_control->isRowRelated(row) ? QVariant(QBrush(m_relatedTint)) : QVariant();
    default:
      return {};
  }
}

QVariant QtListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || static_cast<std::size_t>(section) >= m_columns) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  auto const column = static_cast<std::size_t>(section);
  if (role == Qt::ToolTipRole) {
    if (auto const given = m_headerToolTips.find(column); given != m_headerToolTips.end()) {
      return given->second;
    }
    return m_control != nullptr ? QString::fromStdString(m_control->columnHeaderTextGet(column)) : QString();
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  if (m_control == nullptr) {
    // An empty string, not the base class's answer, which would be the section number.
    return QString();
  }
  return m_control->isColumnNameShown(column) ? QString::fromStdString(m_control->columnHeaderTextGet(column))
                                              : QString();
}

Qt::ItemFlags QtListModel::flags(QModelIndex const& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                         : Qt::NoItemFlags;
}

}  // namespace qor::ui::qt

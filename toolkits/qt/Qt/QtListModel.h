#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <cstddef>
#include <map>

namespace qor::ui {
class ListControl;
}  // namespace qor::ui

namespace qor::ui::qt {

// The virtual table behind the list control: it holds only the row and column counts and asks the
// wrapper, in data() and headerData(), for cell texts, the row style (bold), the related-row flag
// (a background tint) and the header texts (empty where the column name is not to be shown). Qt
// calls these for the cells it paints, so a million rows cost nothing up front.
class QtListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  QtListModel();
  ~QtListModel() override;

  // Null answers empty data (a detached model).
  void controlSet(ListControl* control) { m_control = control; }
  void relatedTintSet(QColor tint) { m_relatedTint = tint; }
  // The header's tooltip for `column` (empty: its name).
  void headerToolTipSet(std::size_t column, QString text);

  [[nodiscard]] std::size_t rows() const { return m_rows; }
  [[nodiscard]] std::size_t columns() const { return m_columns; }
  // Row count changes as insertions or removals at the end, so the view keeps the selection of the
  // rows that stay.
  void rowsSet(std::size_t rows);
  // A new column count resets the model (the caller restores the selection).
  void countsReset(std::size_t rows, std::size_t columns);
  // Tells the view that every cell and header may read differently now.
  void allChanged();

  // QAbstractItemModel
  [[nodiscard]] int rowCount(QModelIndex const& parent = {}) const override;
  [[nodiscard]] int columnCount(QModelIndex const& parent = {}) const override;
  [[nodiscard]] QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role = Qt::DisplayRole) const override;
  [[nodiscard]] Qt::ItemFlags flags(QModelIndex const& index) const override;

 private:
  ListControl* m_control = nullptr;
  std::size_t m_rows = 0;
  std::size_t m_columns = 0;
  QColor m_relatedTint{210, 225, 250};
  std::map<std::size_t, QString> m_headerToolTips;
};

}  // namespace qor::ui::qt

#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <QFont>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <memory>
#include <vector>

namespace qor::bench {

// The same panel built the way a Qt developer would without this module: a QStandardItemModel
// tree grouped by system instance, action and message whose items keep their unread counts (text
// "name [n]", bold while n > 0, updated on every change), hash look-ups from keys to items, and a
// QStandardItemModel list of the selected node's rows (one per object, nine columns) behind a
// QSortFilterProxyModel that filters case-insensitively on every column. No view is attached,
// as no window is shown on the panel's headless side either.
//
// It is written as a careful Qt developer would: the proxy is detached while the list is filled
// (so it does not map every inserted row), every bold cell shares one font, and the filter is a
// `filterAcceptsRow` testing each cell with a case-insensitive `contains` instead of
// `setFilterFixedString`, which in Qt 6 matches a regular expression per cell.
class QtIssuePeer {
 public:
  QtIssuePeer();
  ~QtIssuePeer();
  QtIssuePeer(QtIssuePeer const&) = delete;
  QtIssuePeer& operator=(QtIssuePeer const&) = delete;

  // Files each issue under its message item, creating the path, and counts it up the path.
  void add(std::shared_ptr<log::issue::IssueInstance> const& issue);
  void removeAll();

  // Text and boldness of the group, every system instance and every action item.
  std::size_t repaint() const;

  [[nodiscard]] QStandardItem* groupItem() const { return m_group; }
  [[nodiscard]] QStandardItem* systemItem(std::uint32_t system) const;
  [[nodiscard]] QStandardItem* messageItem(std::uint32_t system, std::uint32_t action,
                                           std::uint32_t message) const;

  // Fills the list with the rows of the node's issues, merged by object as the panel's list does.
  std::size_t fill(QStandardItem const& node);
  void clearList();
  // Sets the filter text and answers the number of rows passing it.
  std::size_t filter(QString const& text);
  // The read-state toggle of the first `count` rows: all read become unread, else all read; the
  // tree counts and the row fonts follow.
  void toggleReadOfRows(std::size_t count);

 private:
  class ContainsFilter;
  struct PathKey {
    QUuid system;
    QUuid action;
    QUuid message;
    friend bool operator==(PathKey const&, PathKey const&) = default;
  };
  friend std::size_t qHash(PathKey const& key, std::size_t seed) noexcept;
  struct Row {
    log::issue::ObjectIdentifier object;
    std::vector<std::shared_ptr<log::issue::IssueInstance>> issues;
  };

  QStandardItem* pathFor(log::issue::Category const& category);
  void countUnread(QStandardItem* item, int delta);
  void collect(QStandardItem const& node,
               std::vector<std::shared_ptr<log::issue::IssueInstance>>& issues) const;
  void rowFontSet(std::size_t row, bool bold);

  QStandardItemModel m_tree;
  QStandardItemModel m_list;
  std::unique_ptr<ContainsFilter> m_proxy;
  QFont m_regularFont;
  QFont m_boldFont;
  QStandardItem* m_group = nullptr;
  QHash<QUuid, QStandardItem*> m_systems;
  QHash<QPair<QUuid, QUuid>, QStandardItem*> m_actions;
  QHash<PathKey, QStandardItem*> m_messages;
  QHash<QStandardItem const*, std::vector<std::shared_ptr<log::issue::IssueInstance>>> m_issuesOfMessage;
  std::vector<Row> m_rows;
};

}  // namespace qor::bench

/*
 * Keeps an issue tree and a flat object list in two Qt item models. add files issues under their
 * message item through pathFor, and countUnread carries a change in the unread count from there up
 * to the group. fill gathers the issues below a node into m_rows and writes one list row per
 * entry, so m_rows[r] and row r of m_list must stay in step; clearList empties both and has to
 * come before another fill. The hashes hold bare pointers to items the tree owns.
 */
#include "Qor/Bench/QtIssuePeer.h"

#include "Qor/Bench/BenchAttributeGetter.h"
#include "Qor/Bench/BenchMessageTexts.h"
#include "Qor/Bench/IssueSetGenerator.h"
#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"

#include <QList>

namespace qor::bench {

using log::issue::Category;
using log::issue::IssueInstance;

namespace {

constexpr int kUnreadRole = Qt::UserRole + 1;
// The name is kept apart from the displayed text, which carries the unread count, so countUnread
// can rebuild the text without stripping the old suffix.
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kColumns = 9;

QUuid uuidOf(Guid const& guid) {
  return QUuid(guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
               guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
}

// The result has no owner until the caller appends it to the tree.
QStandardItem* newNodeItem(QString const& name) {
  auto item = std::make_unique<QStandardItem>(name);
  item->setData(name, kNameRole);
  item->setData(0, kUnreadRole);
  item->setEditable(false);
  return item.release();  // the model takes it over
}

}  // namespace

// Accepts a row when any of its cells contains the needle, ignoring case.
class QtIssuePeer::ContainsFilter : public QSortFilterProxyModel {
 public:
  void needleSet(QString const& needle) {
    m_needle = needle;
    // The proxy caches which rows pass, so a new needle has no effect until the filter is
    // invalidated.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const override {
    if (m_needle.isEmpty()) {
      return true;
    }
    QAbstractItemModel const* const source = sourceModel();
    int const columns = source->columnCount(sourceParent);
    for (int column = 0; column < columns; ++column) {
      if (source->index(sourceRow, column, sourceParent)
              .data(Qt::DisplayRole)
              .toString()
              .contains(m_needle, Qt::CaseInsensitive)) {
        return true;
      }
    }
    return false;
  }

 private:
  QString m_needle;
};

std::size_t qHash(QtIssuePeer::PathKey const& key, std::size_t seed) noexcept {
  return qHashMulti(seed, key.system, key.action, key.message);
}

QtIssuePeer::QtIssuePeer() : m_proxy(std::make_unique<ContainsFilter>()) {
  m_boldFont.setBold(true);
  m_list.setColumnCount(kColumns);
  m_proxy->setSourceModel(&m_list);
}

// Defaulted here, where ContainsFilter is complete, as the unique_ptr's deleter needs. m_proxy is
// declared after m_list and so is destroyed before its source model.
QtIssuePeer::~QtIssuePeer() = default;

QStandardItem* QtIssuePeer::pathFor(Category const& category) {
  PathKey const key{uuidOf(category.systemInstanceGuid), uuidOf(category.actionGuid),
                    uuidOf(category.messageGuid)};
  if (QStandardItem* const found = m_messages.value(key, nullptr)) {
    return found;
  }
  if (m_group == nullptr) {
    m_group = newNodeItem(QStringLiteral("Issues"));
    m_tree.appendRow(m_group);
  }
  // operator[] inserts a null for a new key, and the reference lets the assignment below fill that
  // entry.
  QStandardItem*& system = m_systems[key.system];
  if (system == nullptr) {
    // The guid holds the number plus one: data1 4 is system 3, named "SA-04 Supply air".
    system = newNodeItem(
        QString::fromStdString(IssueSetGenerator::systemInstanceName(category.systemInstanceGuid.data1 - 1)));
    m_group->appendRow(system);
  }
  // The same action guid occurs under different systems, so the system is part of the key.
  QStandardItem*& action = m_actions[qMakePair(key.system, key.action)];
  if (action == nullptr) {
    action =
        newNodeItem(QString::fromStdString(IssueSetGenerator::actionName(category.actionGuid.data1 - 1)));
    system->appendRow(action);
  }
  QStandardItem* const message =
      newNodeItem(QString::fromStdString(BenchMessageTexts().messageText(category.messageGuid)));
  action->appendRow(message);
  m_messages.insert(key, message);
  return message;
}

void QtIssuePeer::countUnread(QStandardItem* item, int delta) {
  // parent() is null for a top-level item, so the walk ends after the group.
  for (; item != nullptr; item = item->parent()) {
    int const unread = item->data(kUnreadRole).toInt() + delta;
    item->setData(unread, kUnreadRole);
    QString const name = item->data(kNameRole).toString();
    item->setText(unread == 0 ? name
                              : name + QStringLiteral(" [") + QString::number(unread) + QStringLiteral("]"));
    // The font changes only when the count leaves or reaches zero: 0 to 1 has unread == delta and
    // turns bold, 1 to 2 touches the text alone, 1 to 0 turns regular.
    if (unread == 0 || unread == delta) {
      item->setFont(unread != 0 ? m_boldFont : m_regularFont);
    }
  }
}

void QtIssuePeer::add(std::shared_ptr<IssueInstance> const& issue) {
  QStandardItem* const message = pathFor(*issue->category);
  m_issuesOfMessage[message].push_back(issue);
  if (!issue->read) {
    countUnread(message, 1);
  }
}

void QtIssuePeer::removeAll() {
  clearList();
  // Clearing the model deletes its items, so each pointer kept to them has to be dropped as well.
  m_tree.clear();
  m_group = nullptr;
  m_systems.clear();
  m_actions.clear();
  m_messages.clear();
  m_issuesOfMessage.clear();
}

std::size_t QtIssuePeer::repaint() const {
  std::size_t checksum = 0;
  auto const paint = [&checksum](QStandardItem const& item) {
    checksum += static_cast<std::size_t>(item.data(Qt::DisplayRole).toString().size());
    checksum += item.data(Qt::FontRole).value<QFont>().bold() ? 1 : 0;
  };
  if (m_group == nullptr) {
    return 0;
  }
  paint(*m_group);
  for (int s = 0; s < m_group->rowCount(); ++s) {
    QStandardItem const& system = *m_group->child(s);
    paint(system);
    for (int a = 0; a < system.rowCount(); ++a) {
      paint(*system.child(a));
    }
  }
  return checksum;
}

// Null until an issue of that system has been added; value() does not insert.
QStandardItem* QtIssuePeer::systemItem(std::uint32_t system) const {
  return m_systems.value(uuidOf(IssueSetGenerator::systemInstanceGuid(system)), nullptr);
}

QStandardItem* QtIssuePeer::messageItem(std::uint32_t system, std::uint32_t action,
                                        std::uint32_t message) const {
  return m_messages.value(PathKey{uuidOf(IssueSetGenerator::systemInstanceGuid(system)),
                                  uuidOf(IssueSetGenerator::actionGuid(action)),
                                  uuidOf(IssueSetGenerator::messageGuid(action, message))},
                          nullptr);
}

// Appends without clearing. Only message items have an entry, so the group or a system contributes
// through its children, depth first: the result follows the tree's rows, not store order.
void QtIssuePeer::collect(QStandardItem const& node,
                          std::vector<std::shared_ptr<IssueInstance>>& issues) const {
  auto const it = m_issuesOfMessage.constFind(&node);
  if (it != m_issuesOfMessage.constEnd()) {
    issues.insert(issues.end(), it->begin(), it->end());
  }
  for (int row = 0; row < node.rowCount(); ++row) {
    collect(*node.child(row), issues);
  }
}

void QtIssuePeer::clearList() {
  m_proxy->setSourceModel(nullptr);
  m_list.removeRows(0, m_list.rowCount());
  m_rows.clear();
  m_proxy->setSourceModel(&m_list);
}

std::size_t QtIssuePeer::fill(QStandardItem const& node) {
  // Detached, the proxy does not map each appended row; it maps them once when attached again.
  m_proxy->setSourceModel(nullptr);
  std::vector<std::shared_ptr<IssueInstance>> issues;
  collect(node, issues);
  QHash<QUuid, std::size_t> rowOfObject;
  // Rows appear in the order their objects are first met. If issue A names objects 7 and 9 and
  // issue B names 7, row 0 is 7 with A and B, and row 1 is 9 with A.
  for (auto const& issue : issues) {
    for (auto const& object : issue->objects) {
      QUuid const key = uuidOf(object.objectGuid);
      auto found = rowOfObject.constFind(key);
      if (found == rowOfObject.constEnd()) {
        found = rowOfObject.insert(key, m_rows.size());
        m_rows.push_back({object, {}});
      }
      m_rows[*found].issues.push_back(issue);
    }
  }
  BenchAttributeGetter const getter;
  for (Row const& row : m_rows) {
    // The first issue supplies the cell values; the others matter just for the bold font.
    log::issue::IssueReportItem const item(row.issues.front());
    bool unread = false;
    for (auto const& issue : row.issues) {
      unread = unread || !issue->read;
    }
    QList<QStandardItem*> cells;
    cells.reserve(kColumns);
    for (int column = 0; column < kColumns; ++column) {
      auto const value =
          getter.attributeValueGet(item, static_cast<log::issue::IssueObjectAttribute>(column),
                                   row.object.objectGuid, row.object.furtherGuid, std::nullopt, std::nullopt);
      auto cell = std::make_unique<QStandardItem>(value ? QString::fromStdString(*value) : QString());
      cell->setEditable(false);
      if (unread) {
        cell->setFont(m_boldFont);
      }
      cells.append(cell.release());  // the model takes it over
    }
    m_list.appendRow(cells);
  }
  m_proxy->setSourceModel(&m_list);
  return m_rows.size();
}

std::size_t QtIssuePeer::filter(QString const& text) {
  m_proxy->needleSet(text);
  return static_cast<std::size_t>(m_proxy->rowCount());
}

// The row counts in m_list, not in the filtered proxy.
void QtIssuePeer::rowFontSet(std::size_t row, bool bold) {
  QFont const& font = bold ? m_boldFont : m_regularFont;
  for (int column = 0; column < kColumns; ++column) {
    m_list.item(static_cast<int>(row), column)->setFont(font);
  }
}

void QtIssuePeer::toggleReadOfRows(std::size_t count) {
  count = std::min(count, m_rows.size());
  bool allRead = true;
  for (std::size_t row = 0; row < count && allRead; ++row) {
    for (auto const& issue : m_rows[row].issues) {
      allRead = allRead && issue->read;
    }
  }
  bool const read = !allRead;
  for (std::size_t row = 0; row < count; ++row) {
    for (auto const& issue : m_rows[row].issues) {
      // An issue naming two objects sits in two rows. The check skips it the second time, so the
      // tree count moves once per issue.
      if (issue->read != read) {
        issue->read = read;
        countUnread(pathFor(*issue->category), read ? -1 : 1);
      }
    }
    rowFontSet(row, !read);
  }
}

}  // namespace qor::bench

#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportAttributeGetterInterface.h"
#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlTextPool.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// Produces the column texts of one row during a cache rebuild: one attribute value per column,
// asked of the host's attribute getter, optionally replaced by the list control's override.
class ListControlItemColumnsGetter {
 public:
  // Given a column's attribute and the host's text for it (empty when the host has none); a text
  // answered replaces the host's.
  using ColumnTextOverride =
      std::function<std::optional<std::string>(IssueObjectAttribute, std::string const&)>;

  // `attributeGetter` must outlive the getter. `reportItem` is the row's report object, handed on
  // to the attribute getter only. `columnTextOverride` may be empty. `textPool` is where the row
  // keeps the texts it caches, shared by the rows of one list; without one the row keeps a pool
  // of its own.
  ListControlItemColumnsGetter(std::vector<IssueObjectAttribute> columns,
                               IssueReportAttributeGetterInterface const& attributeGetter,
                               std::unique_ptr<ReportItemInterface> reportItem,
                               ObjectIdentifier objectIdentifier, ColumnTextOverride columnTextOverride,
                               std::shared_ptr<ListControlTextPool> textPool = nullptr);

  // The same over columns the caller keeps (they must outlive the getter), so that a rebuild of
  // many rows does not copy them for every row.
  ListControlItemColumnsGetter(std::span<IssueObjectAttribute const> columns,
                               IssueReportAttributeGetterInterface const& attributeGetter,
                               std::unique_ptr<ReportItemInterface> reportItem,
                               ObjectIdentifier objectIdentifier, ColumnTextOverride columnTextOverride,
                               std::shared_ptr<ListControlTextPool> textPool);

  // One text per column, in column order; an empty text where neither the host nor the override
  // has one. Without a report object (a list control may have none) the host is not asked and
  // only the override answers.
  [[nodiscard]] std::vector<std::string> getColumnTexts() const;
  // May be null.
  [[nodiscard]] std::shared_ptr<ListControlTextPool> const& textPool() const { return m_textPool; }

 private:
  std::vector<IssueObjectAttribute> m_ownColumns;  // empty when the caller keeps them
  std::span<IssueObjectAttribute const> m_columns;
  IssueReportAttributeGetterInterface const& m_attributeGetter;
  std::unique_ptr<ReportItemInterface> m_reportItem;
  ObjectIdentifier m_objectIdentifier;
  ColumnTextOverride m_columnTextOverride;
  std::shared_ptr<ListControlTextPool> m_textPool;
};

}  // namespace qor::log::issue::ui

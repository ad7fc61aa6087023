/*
 * Turns the columns of a row into display texts: the host's attribute getter is asked first, then
 * the override sees that answer and may replace it. Both constructors feed the same span, so
 * getColumnTexts need not know who owns the columns. ListControlItemBase::rebuildTexts takes the
 * texts from here, along with the pool to keep them in.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"

#include <utility>

namespace qor::log::issue::ui {

// The span views the vector owned here, so m_ownColumns must stay declared before m_columns:
// members are initialised in declaration order.
ListControlItemColumnsGetter::ListControlItemColumnsGetter(
    std::vector<IssueObjectAttribute> columns, IssueReportAttributeGetterInterface const& attributeGetter,
    std::unique_ptr<ReportItemInterface> reportItem, ObjectIdentifier objectIdentifier,
    ColumnTextOverride columnTextOverride, std::shared_ptr<ListControlTextPool> textPool)
    : m_ownColumns(std::move(columns)),
      m_columns(m_ownColumns),
      m_attributeGetter(attributeGetter),
      m_reportItem(std::move(reportItem)),
      m_objectIdentifier(std::move(objectIdentifier)),
      m_columnTextOverride(std::move(columnTextOverride)),
      m_textPool(std::move(textPool)) {}

ListControlItemColumnsGetter::ListControlItemColumnsGetter(
    std::span<IssueObjectAttribute const> columns, IssueReportAttributeGetterInterface const& attributeGetter,
    std::unique_ptr<ReportItemInterface> reportItem, ObjectIdentifier objectIdentifier,
    ColumnTextOverride columnTextOverride, std::shared_ptr<ListControlTextPool> textPool)
    : m_columns(columns),
      m_attributeGetter(attributeGetter),
      m_reportItem(std::move(reportItem)),
      m_objectIdentifier(std::move(objectIdentifier)),
      m_columnTextOverride(std::move(columnTextOverride)),
      m_textPool(std::move(textPool)) {}

std::vector<std::string> ListControlItemColumnsGetter::getColumnTexts() const {
  std::vector<std::string> texts;
  texts.reserve(m_columns.size());
  for (IssueObjectAttribute const attribute : m_columns) {
    std::optional<std::string> value;
    if (m_reportItem) {
      value = m_attributeGetter.attributeValueGet(*m_reportItem, attribute, m_objectIdentifier.objectGuid,
                                                  m_objectIdentifier.furtherGuid, std::nullopt, std::nullopt);
    }
    if (m_columnTextOverride) {
      // Only nullopt keeps the host's text; an empty string is an answer too. For a host text "A",
      // nullopt leaves "A" and "" blanks the cell.
      if (auto replacement = m_columnTextOverride(attribute, value ? *value : std::string())) {
        value = std::move(replacement);
      }
    }
    // Pushes even when there is no value, so that a text's index stays equal to its column's.
    texts.push_back(value ? std::move(*value) : std::string());
  }
  return texts;
}

}  // namespace qor::log::issue::ui

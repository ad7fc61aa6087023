/*
 * Answers what a list cell shows for an attribute by looking up the row's issue, category and
 * object in the project index. The candidates are resolved first, with fallbacks between category
 * and object, and the switch then picks one text. A lookup that finds nothing leaves a null
 * pointer, which ends as an empty cell and not as an error.
 */
#include "IssueLog/HostAttributeGetter.h"

#include "Host/ColumnNames.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Qor/DateTime/DateTime.h"

#include <utility>

namespace qor::issuelog {

using log::issue::IssueObjectAttribute;

HostAttributeGetter::HostAttributeGetter(std::shared_ptr<ProjectIndex const> project)
    : m_project(std::move(project)) {}

std::optional<std::string> HostAttributeGetter::attributeNameGet(IssueObjectAttribute attribute) const {
  return host::columnNameOf(attribute);
}

std::optional<std::string> HostAttributeGetter::attributeValueGet(
    log::issue::ReportItemInterface const& item, IssueObjectAttribute attribute, Guid const& objectGuid,
    std::optional<Guid> const& /*furtherGuid*/, std::optional<Guid> const& /*extra1*/,
    std::optional<Guid> const& /*extra2*/) const {
  // Null for another kind of report item; issue and category then stay null too, and only the
  // object can fill the cells.
  auto const* const issueItem = dynamic_cast<log::issue::IssueReportItem const*>(&item);
  log::issue::IssueInstance const* const issue = issueItem != nullptr ? issueItem->issue().get() : nullptr;
  log::issue::Category const* const category = issue != nullptr ? issue->category.get() : nullptr;
  ProjectFile::Object const* const object = m_project->object(objectGuid);
  // A clash has no system of its own: its rows show their object's.
  ProjectFile::System const* system =
      category != nullptr ? m_project->system(category->systemInstanceGuid) : nullptr;
  // This also applies when the category names a system that the index doesn't hold.
  if (system == nullptr && object != nullptr && object->system) {
    system = m_project->system(*object->system);
  }
  ProjectFile::SystemType const* systemType =
      category != nullptr ? m_project->systemType(category->systemTypeGuid) : nullptr;
  // Must follow the system fallback: a row without a category gets its type through the object's
  // system found just above.
  if (systemType == nullptr && system != nullptr) {
    systemType = m_project->systemType(system->systemType);
  }
  switch (attribute) {
    case IssueObjectAttribute::TypeIcon:
    case IssueObjectAttribute::ReadState:
      return std::string();
    case IssueObjectAttribute::ObjectName:
      return object != nullptr ? object->name : std::string();
    case IssueObjectAttribute::Description:
      return issue != nullptr ? issue->text : std::string();
    case IssueObjectAttribute::Profession:
      // The object's own profession wins; the name of the system type stands in when it is empty.
      if (object != nullptr && !object->profession.empty()) {
        return object->profession;
      }
      return systemType != nullptr ? systemType->name : std::string();
    case IssueObjectAttribute::Model: {
      // The object's model comes before the category's, the reverse of the order used for the
      // system.
      ProjectFile::Model const* model = object != nullptr ? m_project->model(object->model) : nullptr;
      if (model == nullptr && category != nullptr) {
        model = m_project->model(category->modelGuid);
      }
      return model != nullptr ? model->name : std::string();
    }
    case IssueObjectAttribute::SystemType:
      return systemType != nullptr ? systemType->name : std::string();
    case IssueObjectAttribute::SystemInstance:
      return system != nullptr ? system->name : std::string();
    case IssueObjectAttribute::TimeStamp:
      return issue != nullptr ? timeText(issue->timeStamp.value()) : std::string();
  }
  // Reached only by an attribute without a case above; a handled one without a value gives an
  // empty string instead.
  return std::nullopt;
}

std::string HostAttributeGetter::timeText(double secondsSinceEpoch) {
  // Zero counts as no time, so the cell stays blank instead of showing the start of 1970.
  if (secondsSinceEpoch == 0.0) {
    return {};
  }
  std::string text = datetime::DateTime(secondsSinceEpoch).toIso8601Utc();
  // "2024-05-14T09:30:00Z" -> "2024-05-14 09:30:00": a list column, not a data format.
  if (text.size() == 20 && text[10] == 'T' && text.back() == 'Z') {
    // Index 10 follows the ten characters of the date. Text of another shape is returned
    // unchanged.
    text[10] = ' ';
    text.pop_back();
  }
  return text;
}

}  // namespace qor::issuelog

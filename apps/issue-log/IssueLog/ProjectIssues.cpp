#include "IssueLog/ProjectIssues.h"

#include <utility>

namespace qor::issuelog {

using log::issue::Category;
using log::issue::IssueInstance;

ProjectIssues::ProjectIssues(std::shared_ptr<ProjectIndex const> project) : m_project(std::move(project)) {}

std::shared_ptr<Category const> ProjectIssues::categoryOf(ProjectFile::Issue const& issue) {
  // The loader guarantees that the system and its type exist.
  ProjectFile::System const* const system = m_project->system(issue.system);
  Guid const systemType = system != nullptr ? system->systemType : Guid{};
  Guid const model = system != nullptr ? system->model : Guid{};
  CategoryKey const key{systemType, issue.action, issue.system, model, issue.message, issue.type};
  auto& category = m_categories[key];
  if (!category) {
    category = std::make_shared<Category const>(
        Category{systemType, issue.action, issue.system, model, issue.message, issue.type});
  }
  return category;
}

std::shared_ptr<IssueInstance> ProjectIssues::instanceOf(ProjectFile::Issue const& issue) {
  auto instance = std::make_shared<IssueInstance>();
  instance->category = categoryOf(issue);
  for (Guid const& object : issue.objects) {
    instance->objects.push_back({object, std::nullopt});
  }
  instance->text = issue.text;
  instance->guid = issue.guid;
  instance->notificationKind = issue.notificationKind;
  for (std::string const& name : issue.solvers) {
    // The model is a stand-in: every solver succeeds on every object.
    instance->solvers.push_back({name, [](log::issue::ObjectIdentifier const&) { return true; }});
  }
  instance->solversOfferedWithoutActiveModel = issue.solversWithoutActiveModel;
  instance->read = issue.read;
  instance->timeStamp = datetime::DateTime(issue.time);
  return instance;
}

std::vector<std::shared_ptr<IssueInstance>> ProjectIssues::all() {
  std::vector<std::shared_ptr<IssueInstance>> issues;
  issues.reserve(m_project->file().issues.size());
  for (auto const& issue : m_project->file().issues) {
    issues.push_back(instanceOf(issue));
  }
  return issues;
}

}  // namespace qor::issuelog

#include "IssueLog/ProjectIssues.h"

#include "ProjectStore/ProjectStoreRecorder.h"

#include <string>
#include <utility>

namespace qor::issuelog {

using log::issue::Category;
using log::issue::IssueInstance;

ProjectIssues::ProjectIssues(std::shared_ptr<ProjectIndex const> project) : m_project(std::move(project)) {}

std::shared_ptr<Category const> const& ProjectIssues::categoryOf(ProjectFile::Issue const& issue) {
  // The issues of one category mostly come one after another: the issue's own Guids and type
  // decide (the system's type and model follow from its system).
  if (m_lastCategory != nullptr) {
    Category const& last = **m_lastCategory;
    if (last.systemInstanceGuid == issue.system && last.actionGuid == issue.action &&
        last.messageGuid == issue.message && last.type == issue.type) {
      return *m_lastCategory;
    }
  }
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
  m_lastCategory = &category;
  return category;
}

namespace {

// The record of `issue` in `category`; `text` becomes its text.
std::shared_ptr<IssueInstance> recordOf(ProjectFile::Issue const& issue,
                                        std::shared_ptr<Category const> const& category, std::string text) {
  auto instance = std::make_shared<IssueInstance>();
  instance->category = category;
  instance->objects.reserve(issue.objects.size());
  for (Guid const& object : issue.objects) {
    instance->objects.push_back({object, std::nullopt});
  }
  instance->text = std::move(text);
  instance->guid = issue.guid;
  instance->notificationKind = issue.notificationKind;
  instance->solvers.reserve(issue.solvers.size());
  for (std::string const& name : issue.solvers) {
    // The model is a stand-in: every solver succeeds on every object.
    instance->solvers.push_back({name, [](log::issue::ObjectIdentifier const&) { return true; }});
  }
  instance->solversOfferedWithoutActiveModel = issue.solversWithoutActiveModel;
  instance->read = issue.read;
  instance->timeStamp = datetime::DateTime(issue.time);
  return instance;
}

}  // namespace

std::shared_ptr<IssueInstance> ProjectIssues::instanceOf(ProjectFile::Issue const& issue) {
  return recordOf(issue, categoryOf(issue), issue.text);
}

std::vector<std::shared_ptr<IssueInstance>> ProjectIssues::take(std::vector<ProjectFile::Issue> issues) {
  std::vector<std::shared_ptr<IssueInstance>> made;
  made.reserve(issues.size());
  m_templates.reserve(m_templates.size() + issues.size());
  for (auto& issue : issues) {
    std::shared_ptr<Category const> const& category = categoryOf(issue);
    made.push_back(recordOf(issue, category, std::move(issue.text)));
    // The file's entry goes as soon as its record exists.
    issue = ProjectFile::Issue{};
    m_templates.push_back(made.back());
  }
  return made;
}

ProjectFile::Issue ProjectIssues::templateAt(std::size_t index) const {
  ProjectFile::Issue issue = ProjectStoreRecorder::issueOf(*m_templates.at(index));
  issue.read = false;  // the file's issue, not what someone has read of it
  return issue;
}

}  // namespace qor::issuelog

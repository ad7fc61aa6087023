#include "IssueLog/ProjectIssues.h"

#include <algorithm>

#include "ProjectStore/ProjectStoreRecorder.h"

#include <cstdint>
#include <string>
#include <utility>

namespace qor::issuelog {

using log::issue::Category;
using log::issue::IssueInstance;

ProjectIssues::ProjectIssues(std::shared_ptr<ProjectIndex const> project) : m_project(std::move(project)) {}

std::size_t ProjectIssues::CategoryKeyHash::operator()(CategoryKey const& key) const noexcept {
  GuidHash const hash;
  // Each Guid's hash is already well mixed; an odd multiplier between them keeps the order.
  std::size_t value = hash(key.system);
  value = value * 0x9e3779b97f4a7c15ULL + hash(key.action);
  value = value * 0x9e3779b97f4a7c15ULL + hash(key.message);
  return value * 0x9e3779b97f4a7c15ULL + static_cast<std::size_t>(key.type);
}

namespace {

// Whether `category` is the one `issue` names: its own Guids and type decide (the system's type
// and model follow from its system).
bool isCategoryOf(Category const& category, ProjectFile::Issue const& issue) {
  return category.systemInstanceGuid == issue.system && category.actionGuid == issue.action &&
         category.messageGuid == issue.message && category.type == issue.type;
}

}  // namespace

std::shared_ptr<Category const> const& ProjectIssues::categoryOf(ProjectFile::Issue const& issue) {
  // The issues of one category often come one after another.
  if (m_lastCategory != nullptr && isCategoryOf(**m_lastCategory, issue)) {
    return *m_lastCategory;
  }
  // A reader's number for the category, checked against the Guids: a wrong or stale number
  // costs the hash look-up below, never a wrong category.
  std::uint32_t const number = issue.categoryNumber;
  if (number != 0 && number < m_byNumber.size()) {
    std::shared_ptr<Category const> const* const known = m_byNumber[number];
    if (known != nullptr && isCategoryOf(**known, issue)) {
      m_lastCategory = known;
      return *known;
    }
  }
  auto& category = m_categories[CategoryKey{issue.system, issue.action, issue.message, issue.type}];
  if (!category) {
    // The loader guarantees that the system and its type exist.
    ProjectFile::System const* const system = m_project->system(issue.system);
    Guid const systemType = system != nullptr ? system->systemType : Guid{};
    Guid const model = system != nullptr ? system->model : Guid{};
    category = std::make_shared<Category const>(
        Category{systemType, issue.action, issue.system, model, issue.message, issue.type});
  }
  m_lastCategory = &category;
  // Numbers are kept up to a bound that grows with the categories, so that a reader's odd
  // numbers cannot make the table large.
  if (number != 0 && number <= 2 * m_categories.size() + kNumbersAlwaysKept) {
    if (m_byNumber.size() <= number) {
      m_byNumber.resize(std::size_t{number} + 1, nullptr);
    }
    m_byNumber[number] = &category;
  }
  return category;
}

namespace {

// The record of `issue` in `category`; `text` becomes its text. The solvers' names are copied
// even from a taken entry: moving them saved no time and raised the first open's peak RSS at 1M
// by about 16 MB.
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
  return recordsOf(issues, Entries::Release);
}

std::vector<std::shared_ptr<IssueInstance>> ProjectIssues::takeFrom(std::span<ProjectFile::Issue> issues) {
  return recordsOf(issues, Entries::Keep);
}

std::vector<std::shared_ptr<IssueInstance>> ProjectIssues::recordsOf(std::span<ProjectFile::Issue> issues,
                                                                     Entries entries) {
  std::vector<std::shared_ptr<IssueInstance>> made;
  made.reserve(issues.size());
  if (m_templates.capacity() < m_templates.size() + issues.size()) {
    // Called batch after batch while a store is read: grown by half, not to each batch's end.
    m_templates.reserve(std::max(m_templates.size() + issues.size(), m_templates.capacity() * 3 / 2));
  }
  for (auto& issue : issues) {
    std::shared_ptr<Category const> const& category = categoryOf(issue);
    made.push_back(recordOf(issue, category, std::move(issue.text)));
    if (entries == Entries::Release) {
      // The file's entry goes as soon as its record exists.
      issue = ProjectFile::Issue{};
    }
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

#include "IssueLog/ProjectIssues.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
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

// Below this many issues a thread costs more than it saves.
constexpr std::size_t kIssuesPerThread = 8192;
constexpr std::size_t kMaxThreads = 4;

}  // namespace

std::shared_ptr<IssueInstance> ProjectIssues::instanceOf(ProjectFile::Issue const& issue) {
  return recordOf(issue, categoryOf(issue), issue.text);
}

std::vector<std::shared_ptr<IssueInstance>> ProjectIssues::take(std::vector<ProjectFile::Issue> issues) {
  // The shared categories first, in file order; then the records, which depend on nothing but
  // their own entry, made by a few threads on contiguous parts (a million records are mostly
  // allocations, which the threads' own arenas serve side by side).
  std::vector<std::shared_ptr<Category const> const*> categories;
  categories.reserve(issues.size());
  for (auto const& issue : issues) {
    categories.push_back(&categoryOf(issue));
  }
  std::vector<std::shared_ptr<IssueInstance>> made(issues.size());
  auto makePart = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      ProjectFile::Issue& issue = issues[i];
      made[i] = recordOf(issue, *categories[i], std::move(issue.text));
      // The file's entry goes as soon as its record exists.
      issue = ProjectFile::Issue{};
    }
  };
  std::size_t const hardware = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  std::size_t const parts =
      std::clamp<std::size_t>(issues.size() / kIssuesPerThread, 1, std::min(kMaxThreads, hardware));
  std::vector<std::exception_ptr> failures(parts);
  {
    std::vector<std::jthread> helpers;
    std::size_t const perPart = (issues.size() + parts - 1) / parts;
    for (std::size_t part = 1; part < parts; ++part) {
      auto const makeThisPart = [&, part] {
        try {
          makePart(std::min(issues.size(), part * perPart), std::min(issues.size(), (part + 1) * perPart));
        } catch (...) {
          failures[part] = std::current_exception();
        }
      };
      try {
        helpers.emplace_back(makeThisPart);
      } catch (std::system_error const&) {
        makeThisPart();  // no thread to be had: this one does the part
      }
    }
    try {
      makePart(0, std::min(issues.size(), perPart));
    } catch (...) {
      failures[0] = std::current_exception();
    }
  }
  for (std::exception_ptr const& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  m_templates.insert(m_templates.end(), made.begin(), made.end());
  return made;
}

ProjectFile::Issue ProjectIssues::templateAt(std::size_t index) const {
  IssueInstance const& instance = *m_templates.at(index);
  ProjectFile::Issue issue;
  issue.guid = instance.guid;
  issue.type = instance.category->type;
  issue.system = instance.category->systemInstanceGuid;
  issue.action = instance.category->actionGuid;
  issue.message = instance.category->messageGuid;
  for (auto const& object : instance.objects) {
    issue.objects.push_back(object.objectGuid);
  }
  issue.text = instance.text;
  issue.notificationKind = instance.notificationKind;
  for (auto const& solver : instance.solvers) {
    issue.solvers.push_back(solver.name);
  }
  issue.solversWithoutActiveModel = instance.solversOfferedWithoutActiveModel;
  issue.time = instance.timeStamp.value();
  return issue;
}

}  // namespace qor::issuelog

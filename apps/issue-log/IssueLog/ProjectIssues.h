#pragma once

#include "IssueLog/ProjectIndex.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace qor::issuelog {

// Turns the project file's issues into the store's records. Issues of the same category share
// one Category record, as the application's checks produce them.
class ProjectIssues {
 public:
  explicit ProjectIssues(std::shared_ptr<ProjectIndex const> project);

  // A new instance of the file's issue (a fresh record every call).
  [[nodiscard]] std::shared_ptr<log::issue::IssueInstance> instanceOf(ProjectFile::Issue const& issue);
  // Every issue of the file, in file order.
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> all();

  [[nodiscard]] ProjectIndex const& project() const { return *m_project; }

 private:
  using CategoryKey = std::tuple<Guid, Guid, Guid, Guid, Guid, log::issue::Category::Type>;

  [[nodiscard]] std::shared_ptr<log::issue::Category const> categoryOf(ProjectFile::Issue const& issue);

  std::shared_ptr<ProjectIndex const> m_project;
  std::map<CategoryKey, std::shared_ptr<log::issue::Category const>> m_categories;
};

}  // namespace qor::issuelog

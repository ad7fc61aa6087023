#pragma once

#include "IssueLog/ProjectIndex.h"
#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"

#include <memory>
#include <utility>

namespace qor::issuelog {

// Message texts from the project file's "messages"; empty for a message it does not define.
class HostMessageTexts : public log::issue::MessageTextProviderInterface {
 public:
  explicit HostMessageTexts(std::shared_ptr<ProjectIndex const> project) : m_project(std::move(project)) {}

  [[nodiscard]] std::string messageText(Guid const& messageGuid) const override {
    auto const* const message = m_project->message(messageGuid);
    return message != nullptr ? message->text : std::string();
  }

 private:
  std::shared_ptr<ProjectIndex const> m_project;
};

}  // namespace qor::issuelog

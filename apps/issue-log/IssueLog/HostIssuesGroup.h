#pragma once

#include "IssueLog/HostImages.h"
#include "QorIssueUi/Application/Log/Issue/IssuesGroupProviderInterface.h"

#include <string>
#include <utility>

namespace qor::issuelog {

// The top node of the issue tree: the project's name (or "Issues") with the group icon.
class HostIssuesGroup : public log::issue::IssuesGroupProviderInterface {
 public:
  explicit HostIssuesGroup(std::string text) : m_text(std::move(text)) {}

  [[nodiscard]] std::string issuesGroupText() const override { return m_text; }
  [[nodiscard]] Guid issuesGroupImageId() const override {
    return HostImages::id(HostImages::Icon::IssuesGroup);
  }

 private:
  std::string m_text;
};

}  // namespace qor::issuelog

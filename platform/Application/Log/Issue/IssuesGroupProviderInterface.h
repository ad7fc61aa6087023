#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <string>

namespace qor::log::issue {

// Text and image of the issues group node, supplied by the host.
class IssuesGroupProviderInterface {
public:
  virtual ~IssuesGroupProviderInterface() = default;
  [[nodiscard]] virtual std::string issuesGroupText() const = 0;
  [[nodiscard]] virtual Guid issuesGroupImageId() const = 0;
};

}  // namespace qor::log::issue

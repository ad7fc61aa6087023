#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

namespace qor::log::issue {

class HelperFunctions_OverriddenMessageProperties {  // NOLINT(readability-identifier-naming)
public:
  // A copy of `issue` with the current store's override for its message applied (type, text,
  // notification kind); an unchanged copy without a current store or override.
  [[nodiscard]] static IssueInstance getIssueInstanceIncludingOverriddenProperties(IssueInstance const& issue);
};

}  // namespace qor::log::issue

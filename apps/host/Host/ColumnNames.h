#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"

#include <optional>
#include <string>

namespace qor::host {

// The column header this host shows for each attribute of the issue list.
[[nodiscard]] std::optional<std::string> columnNameOf(log::issue::IssueObjectAttribute attribute);

}  // namespace qor::host

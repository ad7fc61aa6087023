#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"

#include <functional>
#include <string>

namespace qor::log::issue {

// One way to resolve an issue: a display name and a function run per object (may be empty,
// which counts as failing).
struct IssueSolver {
  std::string name;
  std::function<bool(ObjectIdentifier const&)> solve;
};

}  // namespace qor::log::issue

/*
 * Runs one chosen solver over an issue's objects and folds the answers into one result.
 */
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

namespace qor::log::issue {

bool IssueInstance::resolveIssue(std::size_t solverIndex) const {
  if (solverIndex >= solvers.size()) {
    QOR_ASSERT_REPORT("Assert Error: Found no issue to resolve.");
    return false;
  }
  IssueSolver const& solver = solvers[solverIndex];
  bool resolved = true;
  for (ObjectIdentifier const& object : objects) {
    // Called before the && below, so an earlier failure cannot skip it: answers false, true still
    // make two calls.
    bool const ok = solver.solve ? solver.solve(object) : false;
    resolved = resolved && ok;
  }
  return resolved;
}

}  // namespace qor::log::issue

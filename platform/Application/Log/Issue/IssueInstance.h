#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/IssueSolver.h"
#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Qor/DateTime/DateTime.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue {

// One issue as the store keeps it; shared with the panel as std::shared_ptr<IssueInstance>.
struct IssueInstance {
  std::shared_ptr<Category const> category;
  std::vector<ObjectIdentifier> objects;  // an issue without objects gets no message node
  std::string text;
  Guid guid;
  std::int32_t notificationKind = 0;  // 2: the host shows a notification for it
  std::vector<IssueSolver> solvers;
  bool solversOfferedWithoutActiveModel = false;
  bool read = false;
  datetime::DateTime timeStamp;

  // Runs solver `solverIndex` over every object, all of them even after a failure. True when
  // every call answered true (an empty function answers false; no objects: true). A missing
  // solver is reported and answers false.
  bool resolveIssue(std::size_t solverIndex) const;
};

}  // namespace qor::log::issue

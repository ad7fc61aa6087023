#pragma once

#include "ProjectFile/ProjectFile.h"

#include <functional>
#include <vector>

namespace qor::issuelog {

// Takes one batch of a project's issues, in store order (the batch is the taker's to keep).
using IssueBatchTaker = std::function<void(std::vector<ProjectFile::Issue>)>;
// Hands every issue of a project to the taker, batch by batch, in order; throws what reading them
// threw (after the taker has seen the batches read before the fault).
using IssueSource = std::function<void(IssueBatchTaker const&)>;

}  // namespace qor::issuelog

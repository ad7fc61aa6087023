#pragma once

#include "ProjectFile/ProjectFile.h"

#include <functional>
#include <span>

namespace qor::issuelog {

// Takes one batch of a project's issues, in store order. It may move from them; they are the
// source's again once it answers (a source that reuses their strings and lists for the next
// batch allocates less).
using IssueBatchTaker = std::function<void(std::span<ProjectFile::Issue>)>;
// Hands every issue of a project to the taker, batch by batch, in order; throws what reading them
// threw (after the taker has seen the batches read before the fault).
using IssueSource = std::function<void(IssueBatchTaker const&)>;

}  // namespace qor::issuelog

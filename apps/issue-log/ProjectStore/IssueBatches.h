#pragma once

#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/BatchHandOver.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace qor::issuelog {

// Takes one batch of a project's issues, in store order (the batch is the taker's to keep).
using IssueBatchTaker = std::function<void(std::vector<ProjectFile::Issue>)>;
// Hands every issue of a project to the taker, batch by batch, in order; throws what reading them
// threw (after the taker has seen the batches read before the fault).
using IssueSource = std::function<void(IssueBatchTaker const&)>;

// Batches of a store's issues read on one thread (the reader) and taken on another (the taker),
// so that reading a store and making its records overlap. The reader runs at most kAhead batches
// ahead, so that the issues waiting are a small part of the project.
class IssueBatches : public BatchHandOver<std::vector<ProjectFile::Issue>> {
 public:
  // Batches of 1 024 (32 ahead) made the later open about 10 ms faster at 100k issues in one run;
  // at 1M the one run fell within the spread of these (1.06 to 1.20 s over three runs).
  static constexpr std::size_t kBatch = 4096;
  static constexpr std::size_t kAhead = 8;

  IssueBatches() : BatchHandOver(kAhead) {}
};

}  // namespace qor::issuelog

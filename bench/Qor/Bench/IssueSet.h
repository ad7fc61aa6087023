#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qor::bench {

// A generated set of issues, in store order, with what the scenarios need to know about its
// shape. The instances are shared by every panel, store and peer built over the set; whoever
// changes a read flag restores it (originalRead) before the next one looks.
struct IssueSet {
  std::vector<std::shared_ptr<log::issue::IssueInstance>> issues;
  std::vector<bool> originalRead;  // the read flag each issue was generated with
  std::uint32_t objectCount = 0;   // object numbers run from 1 to objectCount
  // Issues that are not in the set, each of an existing category on a fresh object: added and
  // removed again by the single-event scenarios.
  std::vector<std::shared_ptr<log::issue::IssueInstance>> spares;
};

}  // namespace qor::bench

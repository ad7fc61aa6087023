#pragma once

#include "QorIssueUi/Headless/HeadlessTreeControl.h"

#include <functional>
#include <string>

namespace qor::test {

// Routes the headless tree control's contract violations to `handler` for its lifetime and
// restores the previous handler afterwards. Every test binary that links
// qor_test_support_headless already holds one that fails the running test with the violation's
// text; a test that provokes violations on purpose installs its own for its duration.
class HeadlessContractGuard {
 public:
  explicit HeadlessContractGuard(std::function<void(std::string const&)> handler);
  ~HeadlessContractGuard();
  HeadlessContractGuard(HeadlessContractGuard const&) = delete;
  HeadlessContractGuard& operator=(HeadlessContractGuard const&) = delete;

 private:
  ui::headless::HeadlessTreeControl::ViolationHandler m_previous;
};

}  // namespace qor::test

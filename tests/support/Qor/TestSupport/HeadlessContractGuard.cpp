#include "Qor/TestSupport/HeadlessContractGuard.h"

#include <gtest/gtest.h>

#include <utility>

namespace qor::test {

HeadlessContractGuard::HeadlessContractGuard(std::function<void(std::string const&)> handler)
    : m_previous(ui::headless::HeadlessTreeControl::setContractViolationHandler(std::move(handler))) {}

HeadlessContractGuard::~HeadlessContractGuard() {
  ui::headless::HeadlessTreeControl::setContractViolationHandler(std::move(m_previous));
}

namespace {

// Installed before main runs, so a dangling or misplaced tree item fails whichever test made it.
HeadlessContractGuard const s_failRunningTest{[](std::string const& violation) {
  ADD_FAILURE() << "headless tree control contract violated: " << violation;
}};

}  // namespace

}  // namespace qor::test

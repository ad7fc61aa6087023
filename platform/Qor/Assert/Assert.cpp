/*
 * Passes each assertion report to one program-wide sink, stderr until setSink swaps it. The
 * enabled flag is only stored and returned here; addAssert does not consult it.
 */
#include "QorIssueUi/Qor/Assert/Assert.h"

#include <cstdio>
#include <utility>

namespace qor::assert {

namespace {

class StderrSink final : public AssertSinkInterface {
public:
  void onAssert(AssertInfo const& info) override {
    // Each text comes with its length, and the precision in %.*s stops there, so no terminating
    // null is needed.
    std::fprintf(stderr, "assertion: %.*s [%.*s, %.*s:%u]\n", static_cast<int>(info.messageLength),
                 info.message, static_cast<int>(info.functionLength), info.function,
                 static_cast<int>(info.sourceLength), info.source, info.line);
  }
};

struct State {
  bool enabled = true;
  std::shared_ptr<AssertSinkInterface> sink = std::make_shared<StderrSink>();
};

State& state() {
  // Built on first use, so assertions raised during static initialisation find it ready.
  static State s;
  return s;
}

}  // namespace

bool Assert::isEnabled() { return state().enabled; }

void Assert::setEnabled(bool enabled) { state().enabled = enabled; }

void Assert::addAssert(AssertInfo const& info) {
  // Hold a reference so a sink that replaces itself during the call stays alive.
  std::shared_ptr<AssertSinkInterface> sink = state().sink;
  if (sink) {
    sink->onAssert(info);
  }
}

std::shared_ptr<AssertSinkInterface> Assert::setSink(std::shared_ptr<AssertSinkInterface> sink) {
  if (!sink) {
    // Null brings back the default, so the stored sink is never null.
    sink = std::make_shared<StderrSink>();
  }
  return std::exchange(state().sink, std::move(sink));
}

}  // namespace qor::assert

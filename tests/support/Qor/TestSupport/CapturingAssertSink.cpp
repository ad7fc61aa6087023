/*
 * Redirects assertion reports into a list while an instance lives, with assertions forced on, and
 * puts back the previous sink and enabled state at the end. Nested instances must be destroyed in
 * reverse order, or an outer sink is restored wrongly.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"

namespace qor::test {

class CapturingAssertSink::Sink final : public assert::AssertSinkInterface {
public:
  void onAssert(assert::AssertInfo const& info) override {
    reports.push_back({std::string(info.messageView()), std::string(info.functionView()),
                       std::string(info.sourceView()), info.line});
  }
  std::vector<CapturedAssert> reports;
};

// The initialisers depend on member order: m_sink must exist before setSink receives it, and the
// enabled state must be read before the body overwrites it.
CapturingAssertSink::CapturingAssertSink()
    : m_sink(std::make_shared<Sink>()), m_previous(assert::Assert::setSink(m_sink)),
      m_wasEnabled(assert::Assert::isEnabled()) {
  assert::Assert::setEnabled(true);
}

CapturingAssertSink::~CapturingAssertSink() {
  assert::Assert::setSink(m_previous);
  assert::Assert::setEnabled(m_wasEnabled);
}

std::vector<CapturedAssert> const& CapturingAssertSink::reports() const { return m_sink->reports; }

std::vector<std::string> CapturingAssertSink::messages() const {
  std::vector<std::string> messages;
  messages.reserve(m_sink->reports.size());
  for (auto const& report : m_sink->reports) {
    messages.push_back(report.message);
  }
  return messages;
}

void CapturingAssertSink::clear() { m_sink->reports.clear(); }

}  // namespace qor::test

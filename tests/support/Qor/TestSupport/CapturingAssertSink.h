#pragma once

#include "QorIssueUi/Qor/Assert/Assert.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor::test {

// One captured report, with its texts copied.
struct CapturedAssert {
  std::string message;
  std::string function;
  std::string source;
  std::uint32_t line = 0;
};

// Installs itself as the assertion sink for its lifetime (restoring the previous sink after)
// and records every report. Tests assert on messages() for a readable diff.
class CapturingAssertSink {
public:
  CapturingAssertSink();
  ~CapturingAssertSink();
  CapturingAssertSink(CapturingAssertSink const&) = delete;
  CapturingAssertSink& operator=(CapturingAssertSink const&) = delete;

  [[nodiscard]] std::vector<CapturedAssert> const& reports() const;
  [[nodiscard]] std::vector<std::string> messages() const;
  void clear();

private:
  class Sink;
  std::shared_ptr<Sink> m_sink;
  std::shared_ptr<assert::AssertSinkInterface> m_previous;
  bool m_wasEnabled;
};

}  // namespace qor::test

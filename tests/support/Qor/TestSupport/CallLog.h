#pragma once

#include <string>
#include <vector>

namespace qor::test {

// Calls recorded as readable strings ("objectsSelect(1,2)"), so a failing test prints a diff.
class CallLog {
public:
  void add(std::string call) { m_calls.push_back(std::move(call)); }
  [[nodiscard]] std::vector<std::string> const& calls() const { return m_calls; }
  // The recorded calls, then cleared.
  std::vector<std::string> take() {
    std::vector<std::string> calls;
    calls.swap(m_calls);
    return calls;
  }
  void clear() { m_calls.clear(); }

private:
  std::vector<std::string> m_calls;
};

}  // namespace qor::test

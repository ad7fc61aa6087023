#pragma once
// The host's assertion service: consistency faults are reported here and execution goes on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace qor::assert {

// One report. The character pointers are only valid during the call to the sink; a sink that
// keeps a report must copy the texts.
struct AssertInfo {
  std::uint32_t reserved = 0;  // always 0
  char const* message = "";
  std::size_t messageLength = 0;
  char const* function = "";
  std::size_t functionLength = 0;
  char const* source = "";
  std::size_t sourceLength = 0;
  std::uint32_t line = 0;

  [[nodiscard]] std::string_view messageView() const { return {message, messageLength}; }
  [[nodiscard]] std::string_view functionView() const { return {function, functionLength}; }
  [[nodiscard]] std::string_view sourceView() const { return {source, sourceLength}; }
};

// Receives every report while the service is enabled.
class AssertSinkInterface {
public:
  virtual ~AssertSinkInterface() = default;
  virtual void onAssert(AssertInfo const& info) = 0;
};

class Assert {
public:
  // Callers ask this first and only build a report when it answers true.
  static bool isEnabled();
  static void setEnabled(bool enabled);

  static void addAssert(AssertInfo const& info);

  // Replaces the sink and returns the previous one. A null sink restores the default, which
  // writes one line per report to stderr.
  static std::shared_ptr<AssertSinkInterface> setSink(std::shared_ptr<AssertSinkInterface> sink);
};

}  // namespace qor::assert

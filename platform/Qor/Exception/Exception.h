#pragma once

#include <exception>
#include <string>
#include <utility>

namespace qor {

// The module's own exception: a std::exception holding its message.
class exception : public std::exception {  // NOLINT(readability-identifier-naming)
public:
  explicit exception(std::string message) : m_message(std::move(message)) {}
  [[nodiscard]] char const* what() const noexcept override { return m_message.c_str(); }

private:
  std::string m_message;
};

}  // namespace qor

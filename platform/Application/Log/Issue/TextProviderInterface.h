#pragma once

#include <string>

namespace qor::log::issue {

// Display texts by numeric text identifier, supplied by the host.
class TextProviderInterface {
public:
  virtual ~TextProviderInterface() = default;
  [[nodiscard]] virtual std::string textGet(int textId) const = 0;
};

}  // namespace qor::log::issue

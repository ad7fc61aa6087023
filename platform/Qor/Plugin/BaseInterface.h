#pragma once

#include <string>

namespace qor::plugin {

// Every plug-in the administration lists.
class BaseInterface {
public:
  virtual ~BaseInterface() = default;
  [[nodiscard]] virtual std::string pluginName() const = 0;
};

}  // namespace qor::plugin

#pragma once

#include "QorIssueUi/Qor/Plugin/BaseInterface.h"

#include <memory>
#include <vector>

namespace qor::plugin {

// The host's plug-in administration. The host installs one as current; without one, current()
// answers an empty administrator.
class AbstractPluginAdministrator {
public:
  virtual ~AbstractPluginAdministrator() = default;
  [[nodiscard]] virtual std::vector<std::shared_ptr<BaseInterface>> plugins() const = 0;

  [[nodiscard]] static AbstractPluginAdministrator& current();
  // Installs `administrator` as current (null: back to the empty one); returns the previous.
  static std::shared_ptr<AbstractPluginAdministrator> currentSet(
      std::shared_ptr<AbstractPluginAdministrator> administrator);
};

// An administrator over a list the host fills, in registration order.
class PluginAdministrator : public AbstractPluginAdministrator {
public:
  void pluginRegister(std::shared_ptr<BaseInterface> plugin);
  void pluginUnregister(BaseInterface const& plugin);
  [[nodiscard]] std::vector<std::shared_ptr<BaseInterface>> plugins() const override;

private:
  std::vector<std::shared_ptr<BaseInterface>> m_plugins;
};

}  // namespace qor::plugin

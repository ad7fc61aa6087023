/*
 * Holds the process-wide current administrator in one shared pointer that is never null, and keeps
 * the plain list of registered plug-ins behind it.
 */
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"

#include <algorithm>
#include <utility>

namespace qor::plugin {

namespace {

std::shared_ptr<AbstractPluginAdministrator>& currentAdministrator() {
  static std::shared_ptr<AbstractPluginAdministrator> administrator = std::make_shared<PluginAdministrator>();
  return administrator;
}

}  // namespace

// The reference stays good only while something owns that administrator; currentSet() hands the
// ownership of the old one to its caller.
AbstractPluginAdministrator& AbstractPluginAdministrator::current() { return *currentAdministrator(); }

std::shared_ptr<AbstractPluginAdministrator> AbstractPluginAdministrator::currentSet(
    std::shared_ptr<AbstractPluginAdministrator> administrator) {
  // Null is replaced here because current() dereferences the pointer unchecked.
  if (!administrator) {
    administrator = std::make_shared<PluginAdministrator>();
  }
  return std::exchange(currentAdministrator(), std::move(administrator));
}

void PluginAdministrator::pluginRegister(std::shared_ptr<BaseInterface> plugin) {
  if (plugin) {
    m_plugins.push_back(std::move(plugin));
  }
}

void PluginAdministrator::pluginUnregister(BaseInterface const& plugin) {
  // Compares addresses, so a plug-in registered twice loses both entries.
  std::erase_if(m_plugins, [&](auto const& entry) { return entry.get() == &plugin; });
}

std::vector<std::shared_ptr<BaseInterface>> PluginAdministrator::plugins() const { return m_plugins; }

}  // namespace qor::plugin

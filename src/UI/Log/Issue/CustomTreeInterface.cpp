/*
 * Keeps the list-control factories by action and builds a handler's list control from them.
 * Registering, unregistering and creating work on one shared map; an action without an entry falls
 * back on the handler's own createDefaultListControl.
 */
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"

#include "QorIssueUi/Qor/Assert/Assert.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <map>
#include <utility>

namespace qor::log::issue::ui {

namespace {

std::map<Guid, CustomTreeInterface::ListControlFactory>& listControlFactories() {
  // Being local to the function, the map is constructed on first use, so a factory can be
  // registered even during static initialisation.
  static std::map<Guid, CustomTreeInterface::ListControlFactory> s_factories;
  return s_factories;
}

}  // namespace

CustomTreeInterface::ListControlFactory CustomTreeInterface::listControlFactoryRegister(Guid const& action,
                                                                                        ListControlFactory factory) {
  auto& factories = listControlFactories();
  auto const it = factories.find(action);
  if (it == factories.end()) {
    factories.emplace(action, std::move(factory));
    // The empty function tells the caller that nothing was replaced; a non-empty one can be
    // registered again to restore the earlier factory.
    return {};
  }
  return std::exchange(it->second, std::move(factory));
}

void CustomTreeInterface::listControlFactoryUnregister(Guid const& action) { listControlFactories().erase(action); }

std::unique_ptr<ListControlInterface> CustomTreeInterface::createListControl(Guid const& action,
                                                                             CustomListControlOwnerInterface& owner) {
  // A null action is only reported; the look-up below still runs.
  if (qor::assert::Assert::isEnabled() && action.isNull()) {
    QOR_ASSERT_REPORT("Action guid can't be 0.");
  }
  auto content = std::make_unique<ListControlContent>(std::make_unique<SearchFilter>());
  std::unique_ptr<ListControlInterface> list;
  auto const it = listControlFactories().find(action);
  if (it != listControlFactories().end()) {
    list = it->second(owner, std::move(content));
  } else {
    list = createDefaultListControl(owner, std::move(content));
  }
  // A factory may answer null. That is reported and passed on, so callers have to check the
  // result.
  if (!list) {
    QOR_ASSERT_REPORT("Unable to create action list control.");
  }
  return list;
}

}  // namespace qor::log::issue::ui

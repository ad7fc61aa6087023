#pragma once

#include "QorIssueUi/Application/Log/Issue/TextProviderInterface.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/UI/Log/Issue/FiltersInterface.h"

#include <functional>
#include <memory>

namespace qor::log::issue::ui {

class TreeControllerInterface;
class TreeControllerOwnerInterface;

// What the filters factory receives: the panel, the new tree controller, and the host's text
// provider (may be empty).
struct FiltersFactoryArguments {
  TreeControllerOwnerInterface& owner;
  TreeControllerInterface& treeController;
  std::unique_ptr<TextProviderInterface> const& textProvider;
};

// Moved into the tree controller at construction.
struct TreeControllerParams {
  TreeControllerOwnerInterface& owner;
  std::shared_ptr<qor::ui::TreeControl> treeControl;
  std::unique_ptr<TextProviderInterface> textProvider;  // display texts by id (the context menu)
  // Called exactly once, by the constructor.
  std::function<std::unique_ptr<FiltersInterface>(FiltersFactoryArguments const&)> filtersFactory;
};

}  // namespace qor::log::issue::ui

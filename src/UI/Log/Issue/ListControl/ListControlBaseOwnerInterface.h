#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"
#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/UI/Log/Issue/TreeAndListControlsOwnerInterface.h"

namespace qor::log::issue::ui {

class CustomTreeInterface;
class ExtraInfoListBoxInterface;

// What every list control asks of the panel. The panel outlives its list controls.
class ListControlBaseOwnerInterface : public virtual TreeAndListControlsOwnerInterface {
 public:
  // The extra info list box, or null when the panel has none.
  virtual ExtraInfoListBoxInterface* pExtraInfoListBox() = 0;
  // The host's object operations the list reads and shows with (selection, position markers,
  // icons).
  [[nodiscard]] virtual ObjectFunctionsInterface const& hostInterface() = 0;
  // The same object for the operations that act on the model (the context menu's two object
  // commands, the model activation), which the host does not offer on a constant object. The
  // default is hostInterface() without its const: a host that hands out its own object there
  // needs nothing more; one whose object is itself constant overrides this.
  [[nodiscard]] virtual ObjectFunctionsInterface& hostCommandInterface() {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    return const_cast<ObjectFunctionsInterface&>(hostInterface());
  }
  // The handler of the custom tree of `actionGuid` (created on first use); for custom list
  // controls.
  virtual CustomTreeInterface& getCustomTreeHandlerForAction(Guid const& actionGuid) = 0;
  // Repaints the tree control; the list controls of this module do not call it.
  virtual void vTreeControlInvalidate() = 0;
};

}  // namespace qor::log::issue::ui

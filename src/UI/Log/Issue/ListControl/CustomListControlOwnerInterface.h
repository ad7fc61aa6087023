#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBaseOwnerInterface.h"

#include <memory>

namespace qor::log::issue::ui {

// What the list controls of custom trees ask of the panel besides the common operations.
class CustomListControlOwnerInterface : public ListControlBaseOwnerInterface {
 public:
  // The toolkit list control reserved for the custom tree of `actionGuid`.
  virtual std::shared_ptr<qor::ui::ListControl> getListControlForActionTreeNodes(Guid const& actionGuid) = 0;
};

}  // namespace qor::log::issue::ui

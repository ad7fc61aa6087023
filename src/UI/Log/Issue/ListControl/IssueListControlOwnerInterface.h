#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueActionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBaseOwnerInterface.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace qor::log::issue::ui {

class MessageTypeImages;

// What the issue list asks of the panel besides the common operations.
class IssueListControlOwnerInterface : public ListControlBaseOwnerInterface {
 public:
  // The host's message descriptions; may be null.
  virtual std::shared_ptr<MessageTextProviderInterface> messageTexts() = 0;
  // The type icons; may be null.
  virtual MessageTypeImages const* messageTypeImages() = 0;
  // Writes the read state of `issues` to the issue store, which then broadcasts the change.
  virtual void updateReadState(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) = 0;
  // Not owned; may be null.
  virtual IssueActionsInterface* issueActions() = 0;
  // The store's number for `issue`'s place in its order (StorageInterface::storeOrderOf), by
  // which the list orders the instances of a row; empty when there is none, and by default.
  [[nodiscard]] virtual std::optional<std::size_t> storeOrderOf(IssueInstance const& /*issue*/) {
    return std::nullopt;
  }
};

}  // namespace qor::log::issue::ui

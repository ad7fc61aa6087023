#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <string>

namespace qor::log::issue {

// Message descriptions by message Guid, supplied by the host.
class MessageTextProviderInterface {
public:
  virtual ~MessageTextProviderInterface() = default;
  [[nodiscard]] virtual std::string messageText(Guid const& messageGuid) const = 0;
};

}  // namespace qor::log::issue

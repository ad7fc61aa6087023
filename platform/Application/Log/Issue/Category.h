#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <tuple>

namespace qor::log::issue {

// The message definition an issue belongs to. Shared as std::shared_ptr<Category const>.
// Equality compares the five Guids (not the type); ordering is by action, system type,
// system instance, model, message Guid.
struct Category {
  enum class Type : std::int32_t { Message = 0, Error = 1, Warning = 2 };

  Guid systemTypeGuid;
  Guid actionGuid;  // null: the issue has no action level
  Guid systemInstanceGuid;
  Guid modelGuid;
  Guid messageGuid;
  Type type = Type::Message;

  friend bool operator==(Category const& a, Category const& b) {
    return a.systemTypeGuid == b.systemTypeGuid && a.actionGuid == b.actionGuid &&
           a.systemInstanceGuid == b.systemInstanceGuid && a.modelGuid == b.modelGuid &&
           a.messageGuid == b.messageGuid;
  }
  friend bool operator<(Category const& a, Category const& b) {
    return std::tie(a.actionGuid, a.systemTypeGuid, a.systemInstanceGuid, a.modelGuid, a.messageGuid) <
           std::tie(b.actionGuid, b.systemTypeGuid, b.systemInstanceGuid, b.modelGuid, b.messageGuid);
  }
};

}  // namespace qor::log::issue

#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <compare>
#include <optional>

namespace qor::log::issue {

// Names a model object. A null object Guid names no object. Identifiers compare and order by
// the object Guid alone; the further Guid rides along.
struct ObjectIdentifier {
  Guid objectGuid;
  std::optional<Guid> furtherGuid;

  [[nodiscard]] bool hasObject() const { return !objectGuid.isNull(); }

  friend bool operator==(ObjectIdentifier const& a, ObjectIdentifier const& b) {
    return a.objectGuid == b.objectGuid;
  }
  friend std::strong_ordering operator<=>(ObjectIdentifier const& a, ObjectIdentifier const& b) {
    return a.objectGuid <=> b.objectGuid;
  }
};

}  // namespace qor::log::issue

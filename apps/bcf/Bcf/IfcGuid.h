#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <optional>
#include <string>
#include <string_view>

namespace qor::bcf {

// The 22-character form IFC gives a Guid: its 128 bits, read as one unsigned number from the
// canonical text's first hexadecimal digit to its last, written in base 64 with the digits
// "0-9", "A-Z", "a-z", "_", "$" (in this order, "0" is zero), most significant digit first. The
// first digit carries the top two bits only and is therefore "0" to "3".
class IfcGuid {
 public:
  [[nodiscard]] static std::string fromGuid(Guid const& guid);
  // The Guid of a well-formed IFC form (see isWellFormed), else empty.
  [[nodiscard]] static std::optional<Guid> toGuid(std::string_view ifcGuid);
  // 22 characters of the IFC alphabet, the first of them "0" to "3".
  [[nodiscard]] static bool isWellFormed(std::string_view ifcGuid);
};

}  // namespace qor::bcf

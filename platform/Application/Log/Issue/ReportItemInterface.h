/*
 * Read-only view of one report object, where every getter except the associated-objects list
 * returns an optional, so an absent value is an empty optional and not a special value.
 */
#pragma once

#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Qor/DateTime/DateTime.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue {

// A report object: what the extra info box and the tree relations look at.
class ReportItemInterface {
public:
  virtual ~ReportItemInterface() = default;
  [[nodiscard]] virtual std::vector<ObjectIdentifier> getAssociatedObjects() const = 0;
  // Takes the object because one item can list several in getAssociatedObjects; the getters below
  // describe the item as a whole.
  [[nodiscard]] virtual std::optional<std::string> getProfessionDescription(ObjectIdentifier const& object) const = 0;
  [[nodiscard]] virtual std::optional<std::string> getModelName() const = 0;
  [[nodiscard]] virtual std::optional<Guid> getSystemTypeGuid() const = 0;
  [[nodiscard]] virtual std::optional<Guid> getSystemInstanceGuid() const = 0;
  [[nodiscard]] virtual std::optional<datetime::DateTime> getTimeStamp() const = 0;
};

}  // namespace qor::log::issue

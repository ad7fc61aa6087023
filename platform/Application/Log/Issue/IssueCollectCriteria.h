#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <optional>
#include <set>

namespace qor::log::issue {

// What issuesCollect looks for: matches a category when `types` is empty or holds its type, and
// every Guid that is set equals the category's Guid of the same role.
struct IssueCollectCriteria {
  std::set<Category::Type> types;
  std::optional<Guid> actionGuid;
  std::optional<Guid> systemTypeGuid;
  std::optional<Guid> systemInstanceGuid;
  std::optional<Guid> modelGuid;
  std::optional<Guid> messageGuid;

  [[nodiscard]] bool matches(Category const& category) const {
    auto const fits = [](std::optional<Guid> const& wanted, Guid const& actual) {
      return !wanted || *wanted == actual;
    };
    return (types.empty() || types.contains(category.type)) && fits(actionGuid, category.actionGuid) &&
           fits(systemTypeGuid, category.systemTypeGuid) &&
           fits(systemInstanceGuid, category.systemInstanceGuid) && fits(modelGuid, category.modelGuid) &&
           fits(messageGuid, category.messageGuid);
  }
  // Same types and the same Guids set to the same values.
  friend bool operator==(IssueCollectCriteria const&, IssueCollectCriteria const&) = default;
  // True when neither a type nor any Guid is set.
  [[nodiscard]] bool isEmpty() const {
    return types.empty() && !actionGuid && !systemTypeGuid && !systemInstanceGuid && !modelGuid &&
           !messageGuid;
  }
};

}  // namespace qor::log::issue

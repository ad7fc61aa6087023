#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qor::log::issue::ui {

// Through this the panel hands the issue list the issue instances of the selected tree node.
class IssueListControlInterface {
 public:
  virtual ~IssueListControlInterface() = default;
  // Adds rows for `issues` to what the list holds (the panel resets the list before a new node);
  // the column texts follow at the next vRebuildCache.
  virtual void setIssuesToDisplay(std::vector<std::shared_ptr<IssueInstance>>& issues) = 0;
  // What the store holds now for the list's node, in store order; asked for only when rows have
  // to be ordered again.
  using IssuesNow = std::function<std::vector<std::shared_ptr<IssueInstance>>()>;
  // A number for an issue's place in the store's order (numbers compare as places do while the
  // store does not change), empty for an issue it does not hold or when it cannot tell.
  using StoreOrder = std::function<std::optional<std::size_t>(IssueInstance const&)>;
  // Takes the removed `issues` out of the rows shown, and makes the rows holding any of
  // `readChanged` again (their texts follow the read state at the time they are made), so that
  // the list shows what a reset and a fill from the store would. Answers false when it cannot be
  // sure of that; the panel then resets and fills the list. A list that cannot patch its rows
  // answers false. `storeOrder` places a row that moves without asking for `issuesNow`.
  virtual bool removeIssuesFromDisplay(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                                       std::vector<std::shared_ptr<IssueInstance>> const& /*readChanged*/,
                                       IssuesNow const& /*issuesNow*/, StoreOrder const& /*storeOrder*/) {
    return false;
  }
};

}  // namespace qor::log::issue::ui

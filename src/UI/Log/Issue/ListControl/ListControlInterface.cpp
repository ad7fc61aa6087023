/*
 * Defaults a list control may override: one only reports an assertion, the other unites the
 * per-row answers.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

namespace qor::log::issue::ui {

void ListControlInterface::vContentUpdateFromNode(node::NodeInterface const& /*node*/) {
  QOR_ASSERT_REPORT("Function not implemented");
}

std::set<std::size_t> ListControlInterface::itemsRelatedItemsGet(
    std::vector<std::size_t> const& indices) const {
  std::set<std::size_t> related;
  for (std::size_t const index : indices) {
    // merge splices nodes over without copying; an index already in `related` stays behind in the
    // temporary.
    related.merge(itemRelatedItemsGet(index));
  }
  return related;
}

}  // namespace qor::log::issue::ui

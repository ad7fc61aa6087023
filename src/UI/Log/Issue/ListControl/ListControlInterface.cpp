/*
 * Gives list controls that don't override the node update a default that only reports the call,
 * ignoring the node.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"

#include "QorIssueUi/Qor/Assert/AssertReport.h"

namespace qor::log::issue::ui {

void ListControlInterface::vContentUpdateFromNode(node::NodeInterface const& /*node*/) {
  QOR_ASSERT_REPORT("Function not implemented");
}

}  // namespace qor::log::issue::ui

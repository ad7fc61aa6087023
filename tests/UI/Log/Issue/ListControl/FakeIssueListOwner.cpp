/*
 * Applies a read-state change to the given issues and writes it to the log as one entry with the
 * issue texts; asking for a custom tree handler throws instead.
 */
#include "Log/Issue/ListControl/FakeIssueListOwner.h"

#include <stdexcept>

namespace qor::test {

log::issue::ui::CustomTreeInterface& FakeIssueListOwner::getCustomTreeHandlerForAction(
    Guid const& /*actionGuid*/) {
  throw std::logic_error("The issue list asks for no custom tree handler.");
}

void FakeIssueListOwner::updateReadState(
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues, bool read) {
  std::string written;
  for (auto const& issue : issues) {
    written += (written.empty() ? "" : ",") + issue->text;
    issue->read = read;
  }
  // With no issues the entry reads "updateReadState(:read)".
  log.add("updateReadState(" + written + ":" + (read ? "read" : "unread") + ")");
}

}  // namespace qor::test

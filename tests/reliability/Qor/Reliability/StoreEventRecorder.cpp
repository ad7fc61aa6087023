/*
 * Turns each store callback into one Event and passes it to the sink before the callback returns,
 * storing nothing itself. The text form of an event is built only when text() is called.
 */
#include "Qor/Reliability/StoreEventRecorder.h"

namespace qor::test::reliability {

std::string StoreEventRecorder::Event::text() const {
  std::string names;
  for (std::size_t i = 0; i < issues.size(); ++i) {
    // A null issue prints as "null" instead of being dereferenced, so a pipe issue followed by a
    // null one gives "pipe,null".
    names += (i > 0 ? "," : "") + (issues[i] ? issues[i]->text : std::string("null"));
  }
  switch (kind) {
    case Kind::Added:
      return std::string(value ? "addedFlagged(" : "added(") + names + ")";
    case Kind::Removed:
      return "removed(" + names + ")";
    case Kind::RemoveAll:
      return "removeAll()";
    case Kind::ReadChanged:
      return std::string(value ? "read(" : "unread(") + names + ")";
  }
  // Reached only if kind holds a value outside the enumeration, since every enumerator returns
  // above.
  return "?";
}

void StoreEventRecorder::issueAdded(std::shared_ptr<log::issue::IssueInstance> const& issue, bool flag) {
  m_sink({Event::Kind::Added, {issue}, flag});
}

void StoreEventRecorder::issuesRemoved(
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) {
  m_sink({Event::Kind::Removed, issues, false});
}

void StoreEventRecorder::issuesRemoveAll() {
  m_sink({Event::Kind::RemoveAll, {}, false});
}

void StoreEventRecorder::issueReadStateChanged(
    std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues, bool read) {
  m_sink({Event::Kind::ReadChanged, issues, read});
}

}  // namespace qor::test::reliability

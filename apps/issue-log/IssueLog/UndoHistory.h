#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qor::issuelog {

// What the person did in this session that Ctrl+Z takes back, newest last: removals (the tree's
// "Delete issues", a resolution), read marks of issues, and read marks of clashes. It listens to
// the issue store; the host suspends it while changes that are not the person's are applied
// (another session's, the undo's own).
//
// A step holds the issue records themselves: an undone removal adds the same records back, with
// the read flags they had.
class UndoHistory final : public log::issue::StorageListenerInterface {
 public:
  enum class Kind { Removal, IssueReadMark, ClashReadMark };
  struct Step {
    Kind kind = Kind::Removal;
    std::vector<std::shared_ptr<log::issue::IssueInstance>> issues;
    bool read = false;  // the read marks' new state
  };

  static constexpr std::size_t kDepth = 100;

  // Heard after a step was added.
  using Added = std::function<void(Step const& step)>;
  void addedListenerSet(Added added) { m_added = std::move(added); }

  // While suspended, the store's changes are not the person's and not kept.
  void suspend(bool suspended) { m_suspended = suspended; }
  [[nodiscard]] bool isSuspended() const { return m_suspended; }
  void clashesMarked(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes, bool read);

  // Forgets every step (what the program itself did while opening is nothing to undo).
  void clear() { m_steps.clear(); }
  [[nodiscard]] bool empty() const { return m_steps.empty(); }
  [[nodiscard]] std::size_t size() const { return m_steps.size(); }
  [[nodiscard]] Step const& last() const { return m_steps.back(); }
  // The newest step, taken out of the history; the caller takes it back.
  [[nodiscard]] Step take();

  // StorageListenerInterface
  void issueAdded(std::shared_ptr<log::issue::IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) override;
  // Nothing before it can be taken back.
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                             bool read) override;

 private:
  void add(Step step);

  std::deque<Step> m_steps;
  bool m_suspended = false;
  Added m_added;
};

}  // namespace qor::issuelog

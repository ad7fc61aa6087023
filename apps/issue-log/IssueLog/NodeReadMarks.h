#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <functional>
#include <memory>
#include <vector>

namespace qor::node {
class NodeInterface;
}  // namespace qor::node

namespace qor::ui {
class TreeControl;
}  // namespace qor::ui

namespace qor::log::issue::ui {
class UserControl;
}  // namespace qor::log::issue::ui

namespace qor::issuelog {

// The tree menu's "Mark as read" and "Mark as unread" (after the panel's own entries): every
// issue of the node as the filters show it, or every clash below a clash node, at once. An entry
// that would change nothing is disabled.
//
// The tree control and the panel must outlive this object; its connections go with it.
class NodeReadMarks {
 public:
  static constexpr int kMenuIdMarkRead = 101;
  static constexpr int kMenuIdMarkUnread = 102;

  // `changed` hears what was marked: the issues (or clash records) and their new read state,
  // after the change (a host's undo keeps it).
  using Changed = std::function<void(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                                     bool read, bool clashes)>;

  NodeReadMarks(ui::TreeControl& tree, log::issue::ui::UserControl& panel, Guid clashAction,
                Changed changed = {});

  // The issues (or clash records, then `clashes` is set) a mark of `node` would change to `read`.
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> changedBy(
      node::NodeInterface const& node, bool read, bool& clashes) const;
  // Marks them, as the menu entry does; answers how many changed.
  std::size_t mark(node::NodeInterface const& node, bool read);

 private:
  ui::TreeControl& m_tree;
  log::issue::ui::UserControl& m_panel;
  Guid m_clashAction;
  Changed m_changed;
  std::vector<ScopedEventConnection> m_connections;
};

}  // namespace qor::issuelog

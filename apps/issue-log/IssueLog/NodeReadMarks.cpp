/*
 * Adds two read-state entries to a tree's context menu and carries them out. Opening the menu and
 * choosing an entry both go through changedBy, which gathers the records under a node whose read
 * flag differs from the wanted one. Clash records and stored issues part ways twice: in how they
 * are gathered, and in who writes the new state, the clash handler or the panel.
 */
#include "IssueLog/NodeReadMarks.h"

#include "Host/ClashNode.h"
#include "Host/ClashTreeHandler.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <utility>

namespace qor::issuelog {

namespace {

// Walks depth first and starts with the node itself, so a single clash node yields its own record.
// A node without a record adds nothing, but its children are still visited.
void clashesBelow(node::NodeInterface const& node,
                  std::vector<std::shared_ptr<log::issue::IssueInstance>>& out) {
  if (auto const* const clash = dynamic_cast<host::ClashNode const*>(&node);
      clash != nullptr && clash->m_clash) {
    out.push_back(clash->m_clash);
  }
  if (auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(&node)) {
    for (node::NodeInterface const* const child : parent->childNodesGet()) {
      clashesBelow(*child, out);
    }
  }
}

}  // namespace

NodeReadMarks::NodeReadMarks(ui::TreeControl& tree, log::issue::ui::UserControl& panel, Guid clashAction,
                             Changed changed)
    : m_tree(tree), m_panel(panel), m_clashAction(std::move(clashAction)), m_changed(std::move(changed)) {
  m_connections.emplace_back(
      tree.contextMenu.append([this](auto&, node::NodeInterface const& node, ui::PopupMenu& menu) {
        bool clashes = false;
        // Asking for what a change to read would touch finds the unread issues, and the other way
        // round below.
        bool const anyUnread = !changedBy(node, true, clashes).empty();
        bool const anyRead = !changedBy(node, false, clashes).empty();
        menu.iMenuElemAdd(ui::MenuEntry(kMenuIdMarkRead, "Mark as read", true, !anyUnread));
        menu.iMenuElemAdd(ui::MenuEntry(kMenuIdMarkUnread, "Mark as unread", false, !anyRead));
      }));
  m_connections.emplace_back(
      tree.contextMenuItemSelected.append([this](auto&, node::NodeInterface& node, int item) {
        // Other entries of the same menu arrive here too and are left alone.
        if (item == kMenuIdMarkRead || item == kMenuIdMarkUnread) {
          mark(node, item == kMenuIdMarkRead);
        }
      }));
}

std::vector<std::shared_ptr<log::issue::IssueInstance>> NodeReadMarks::changedBy(
    node::NodeInterface const& node, bool read, bool& clashes) const {
  std::vector<std::shared_ptr<log::issue::IssueInstance>> found;
  auto const* const base = dynamic_cast<log::issue::ui::BaseNode const*>(&node);
  if (base == nullptr) {
    return found;
  }
  auto const* const custom = dynamic_cast<log::issue::ui::CustomBaseNode const*>(&node);
  // Written only once the node is known to be a BaseNode; before that the caller's value stays, so
  // callers start with false.
  clashes = custom != nullptr && custom->m_actionGuid == m_clashAction;
  if (clashes) {
    clashesBelow(node, found);
  } else if (custom != nullptr) {
    return found;  // another custom tree keeps its read states itself
  } else if (std::shared_ptr<log::issue::StorageInterface> const storage = m_panel.storage().lock()) {
    log::issue::IssueCollectCriteria criteria;
    base->updateCriteria(criteria);
    if (log::issue::ui::TreeControllerInterface* const controller = m_panel.treeController()) {
      controller->filters().updateCriteriaFromFilter(criteria);
    }
    // Counted first: a node without unread issues has none to mark read, whatever its size.
    if (read && storage->unreadIssuesCount(criteria) == 0) {
      return found;
    }
    found = storage->issuesCollect(criteria);
  }
  // With read true, a list of one read, one unread and one null entry keeps just the unread one.
  std::erase_if(found, [read](auto const& issue) { return !issue || issue->read == read; });
  return found;
}

std::size_t NodeReadMarks::mark(node::NodeInterface const& node, bool read) {
  bool clashes = false;
  std::vector<std::shared_ptr<log::issue::IssueInstance>> const issues = changedBy(node, read, clashes);
  if (issues.empty()) {
    return 0;
  }
  if (clashes) {
    // The cast goes through a pointer, so a handler of another type gives null and ends the call
    // instead of throwing.
    auto* const handler =
        dynamic_cast<host::ClashTreeHandler*>(&m_panel.getCustomTreeHandlerForAction(m_clashAction));
    if (handler == nullptr || handler->clashesReadSet(issues, read) == 0) {
      return 0;
    }
    // Clash records do not pass through updateReadState, so the tree and the current list are
    // redrawn from here.
    m_tree.invalidate(false, false);
    if (log::issue::ui::ListControlInterface* const list = m_panel.getCurrentListControl()) {
      list->getListControl()->redrawAllItems();
    }
  } else {
    m_panel.updateReadState(issues, read);
  }
  // Reached only after a change: the early returns above keep the callback from hearing of an
  // empty mark.
  if (m_changed) {
    m_changed(issues, read, clashes);
  }
  return issues.size();
}

}  // namespace qor::issuelog

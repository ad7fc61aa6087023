#pragma once

#include "Qor/Bench/CountingNotification.h"
#include "Qor/Bench/QuietWindowNative.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Application/Log/Issue/IssuesGroupProviderInterface.h"
#include "QorIssueUi/Headless/HeadlessControl.h"
#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor::node {
class NodeInterface;
}  // namespace qor::node

namespace qor::bench {

// The whole panel as a host builds it, on the headless toolkit (tree, issue list, extra info box,
// search box) over a store: the real one, or the linear-scan reference. The filter and navigator
// buttons and the count display are quiet windows, and the host objects answer without
// recording, so what is timed is the panel, the store and the toolkit's bookkeeping.
//
// The tree control runs without its contract check (a walk of the whole tree around every
// operation, a test aid) and names nodes by their own text, so logging never asks the panel.
class BenchPanel : public log::issue::IssuesGroupProviderInterface {
 public:
  enum class StoreKind { Indexed, LinearScan };

  explicit BenchPanel(StoreKind kind);
  ~BenchPanel() override;
  BenchPanel(BenchPanel const&) = delete;
  BenchPanel& operator=(BenchPanel const&) = delete;

  [[nodiscard]] std::string issuesGroupText() const override { return "Issues"; }
  [[nodiscard]] Guid issuesGroupImageId() const override { return Guid(100, 9, 0, {}); }

  // registerAsStorageListener, then addExistingIssuesInStorage: what a host does at start.
  void attach();
  void detach();

  // Filter-tree nodes by the generator's 0-based numbers; null when absent.
  [[nodiscard]] node::NodeInterface* groupNode() const;
  [[nodiscard]] node::NodeInterface* systemNode(std::uint32_t system) const;
  [[nodiscard]] node::NodeInterface* actionNode(std::uint32_t system, std::uint32_t action) const;
  [[nodiscard]] node::NodeInterface* messageNode(std::uint32_t system, std::uint32_t action,
                                                 std::uint32_t message) const;

  // A user click on the node's tree item, then idle processing.
  bool click(node::NodeInterface& node);
  void idle() { panel->vOnIdleProcessing(); }
  // Expands the issues group and every system instance, as a user looking at the actions does;
  // answers the number of items then visible.
  std::size_t expandTopLevels();
  // What the tree shows: text, boldness and colour of every visible item, rendered by the
  // headless tree (for comparing panels).
  [[nodiscard]] std::string repaint();
  // The nodes expandTopLevels makes visible, in display order: the group, each system instance
  // and its actions.
  [[nodiscard]] std::vector<node::NodeInterface*> visibleNodes() const;
  // What a native tree's paint asks of each of `nodes`: text, boldness and colour; answers a
  // checksum. The headless renderer's own text building is left out, as the peer's paint has none.
  [[nodiscard]] std::size_t paint(std::vector<node::NodeInterface*> const& nodes);
  // The navigator's "next unread" button.
  bool clickNextUnread() { return m_nextNative->click(); }
  [[nodiscard]] std::size_t listRowCount() const { return list.native->getItemCount(); }
  // Drops what the headless controls logged (commands only; a host's controls log nothing).
  void clearLogs();

  std::shared_ptr<log::issue::IssueStorage> store;
  ui::headless::HeadlessControl<ui::TreeControl, ui::headless::HeadlessTreeControl> tree;
  ui::headless::HeadlessControl<ui::ListControl, ui::headless::HeadlessListControl> list;
  ui::headless::HeadlessControl<ui::ListBox, ui::headless::HeadlessListBox> extraInfo;
  ui::headless::HeadlessControl<ui::EditBox, ui::headless::HeadlessEditBox> searchBox;
  CountingNotification notification;
  std::shared_ptr<log::issue::ui::UserControl> panel;

 private:
  std::shared_ptr<ui::Button> quietButton(QuietWindowNative** native = nullptr);

  std::array<std::shared_ptr<ui::Button>, 3> m_filterButtons;
  std::shared_ptr<ui::Button> m_nextButton;
  std::shared_ptr<ui::Button> m_previousButton;
  std::shared_ptr<ui::Window> m_unreadCount;
  QuietWindowNative* m_nextNative = nullptr;
  bool m_attached = false;
};

}  // namespace qor::bench

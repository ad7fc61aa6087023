#pragma once

#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "QorIssueUi/Application/Log/Issue/IssueActionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Application/Log/Issue/IssuesGroupProviderInterface.h"
#include "QorIssueUi/Qt/QtToolkit.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"
#include "QtTestSupport.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace qor::ui::qt::test {

// The whole panel as a host builds it, on Qt controls over the real store, laid out in one window:
// the filter buttons ("Errors", "Warnings", "Messages") and the search box on top, the tree beside
// the issue list and the extra info box, the navigator ("%1 of %2", " unread", "No unread issues")
// below. Names: system instance n is "si<n>", action n "action<n>", message n "msg<n>"; the
// issues group is "Issues". Both models run under Qt's model tester for the panel's lifetime, and
// every context menu goes to `menu`.
class QtPanel : public log::issue::IssuesGroupProviderInterface,
                public log::issue::ui::NewIssuesNotificationInterface,
                public log::issue::IssueActionsInterface {
 public:
  QtPanel();
  ~QtPanel() override;
  QtPanel(QtPanel const&) = delete;
  QtPanel& operator=(QtPanel const&) = delete;

  [[nodiscard]] std::string issuesGroupText() const override { return "Issues"; }
  [[nodiscard]] Guid issuesGroupImageId() const override;
  bool boOnIssueAdded(log::issue::IssueInstance const& issue) override;
  void vOnIssuesRemoved() override { hostLog.add("removed"); }
  void vOnNewIssueCountChanged(std::size_t count) override {
    hostLog.add("count(" + std::to_string(count) + ")");
  }
  void issuesResolved(std::vector<log::issue::IssueInstance> const& issues) override;

  // An issue of (type, system instance, action, message) on `objects`, added to the store.
  std::shared_ptr<log::issue::IssueInstance> add(log::issue::Category::Type type,
                                                 std::uint32_t systemInstance, std::uint32_t action,
                                                 std::uint32_t message,
                                                 std::initializer_list<std::uint32_t> objects = {1},
                                                 bool read = false, std::string const& text = "issue");
  // The filter-tree node whose text starts with `text` (depth first), or null.
  [[nodiscard]] node::NodeInterface* nodeByText(std::string const& text) const;
  // A user's click on the node's row (expanding its ancestors first); false without such a node.
  bool clickNode(std::string const& text);
  // A user's click on a cell of the issue list.
  void clickRow(int row, int column = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void rightClickRow(int row, int column = 1);
  void rightClickNode(std::string const& text);
  void idle() { panel->vOnIdleProcessing(); }

  // The tree as a string ("Issues[si1[action1[msg1]]]", "*...*" for bold) and the issue list's
  // rows ("*" in front of a bold row).
  [[nodiscard]] std::string treeText() const;
  [[nodiscard]] std::vector<std::string> listRows() const;

  QWidget window;
  std::shared_ptr<QtImageCatalogue> images = std::make_shared<QtImageCatalogue>();
  std::shared_ptr<log::issue::IssueStorage> store = std::make_shared<log::issue::IssueStorage>();
  QtControl<TreeControl, QtTreeControl, QTreeView> tree;
  QtControl<ListControl, QtListControl, QTableView> list;
  QtControl<ListBox, QtListBox, QListView> extraInfo;
  QtControl<EditBox, QtEditBox, QLineEdit> searchBox;
  std::array<QtControl<Button, QtButton, QPushButton>, 3> filterButtons;
  QtControl<Button, QtButton, QPushButton> nextButton;
  QtControl<Button, QtButton, QPushButton> previousButton;
  QtControl<Window, QtLabel, QLabel> unreadCount;
  MenuPicker menu;

  qor::test::FakeObjectFunctions* objects = nullptr;  // owned by the panel
  std::shared_ptr<qor::test::CallLog> objectLog;      // the host object calls, outliving the panel
  qor::test::CallLog hostLog;                         // notifications and resolved issues
  std::shared_ptr<log::issue::ui::UserControl> panel;

 private:
  std::weak_ptr<log::issue::IssueStorage> m_previousStorage;
  std::unique_ptr<ModelTester> m_treeTester;
  std::unique_ptr<ModelTester> m_listTester;
};

}  // namespace qor::ui::qt::test

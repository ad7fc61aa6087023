// Lifetimes of the panel and what it is wired to, for the sanitizer build: every object here dies
// in an order a host may produce, and what survives is then used. AddressSanitizer turns a
// dangling handler or pointer into a failure of the test that made it; the expectations say what
// the survivors must (not) do.

#include "Host/ClashTreeHandler.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/Qor/Exception/Exception.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"
#include "QorIssueUi/UI/Log/Issue/UserActionListenerInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"
#include "QorIssueUi/UI/Log/Issue/UserControlAPI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using test::PanelHarness;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Type = Category::Type;

// A harness whose panel is registered with the store by the test itself, so that the test decides
// what goes first.
PanelHarness::Options unregistered() {
  PanelHarness::Options options;
  options.register_ = false;
  return options;
}

// Fills the panel so that every part of it holds something: issues of two types, a clash set,
// a selected node with its rows selected and processed, a search text, a navigation step.
void exercise(PanelHarness& harness) {
  harness.add(Type::Error, 1, 11, 21, {31, 32}, false, "pipe");
  harness.add(Type::Warning, 1, 11, 22, {33}, false, "duct");
  harness.addClashSet("set", {PanelHarness::makeClash(34, 35)});
  ASSERT_TRUE(harness.clickNode("msg21"));
  harness.list.native->click(0);
  harness.idle();
  harness.searchBox.native->type("p");
  harness.nextButton.native->click();
  harness.idle();
}

TEST(PanelLifetimeTest, ControlsThatOutliveThePanelRaiseEveryEventIntoNothing) {
  test::CapturingAssertSink asserts;
  std::shared_ptr<test::CallLog> objectLog;
  std::unique_ptr<PanelHarness> harness = std::make_unique<PanelHarness>();
  exercise(*harness);
  objectLog = harness->objectLog;

  // The host keeps its controls (they belong to its dialog) and releases only the panel.
  harness->panel->unregisterAsStorageListener(harness->store->broadcaster());
  std::weak_ptr<UserControl> const gone = harness->panel;
  harness->panel.reset();
  ASSERT_TRUE(gone.expired());
  objectLog->clear();
  asserts.clear();

  PanelHarness& h = *harness;
  // The tree control shows nothing of the filter tree that died with the panel (its contract
  // check is the next test's); a fresh node of the host's own tree raises every tree event into
  // no handler.
  EXPECT_EQ(h.tree.native->itemCount(), 0U);
  node::Node<InternalNode> stranger("stranger", Guid{}, test::guidOf(7), InternalNodeType::SystemInstance);
  EXPECT_EQ(h.tree.control->nodeTextGet(stranger), "");
  h.tree.control->nodeSelected.raise(stranger);
  h.tree.control->nodeDeselected.raise(stranger);
  qor::ui::PopupMenu menu;
  h.tree.control->contextMenu.raise(stranger, menu);
  EXPECT_TRUE(menu.entries().empty());
  h.tree.control->contextMenuItemSelected.raise(stranger, 0);
  h.tree.native->focus(true);
  h.tree.native->focus(false);

  // The issue list and the spare lists: clicks, menus, focus, painting.
  for (auto* list : {&h.list, &h.spareLists.front(), &h.spareLists.back()}) {
    list->control->show();
    list->control->setItemAndColumnCounts(3, 9);
    list->native->click(0);
    list->native->ctrlClick(1);
    list->native->click(0, 1);
    qor::ui::PopupMenu const* const rowMenu = list->native->rightClick(2);
    ASSERT_NE(rowMenu, nullptr);
    EXPECT_TRUE(rowMenu->entries().empty()) << "no entries without a panel";
    list->native->focus(true);
    list->native->focus(false);
    EXPECT_EQ(list->control->itemTextGet({0, 2}), "");
    EXPECT_FALSE(list->control->itemStyleGet({0, 0}).isBold());
    EXPECT_FALSE(list->control->isRowRelated(0));
    (void)list->native->render();
  }

  // The search box, the extra info box and the buttons.
  h.searchBox.native->focus(true);
  h.searchBox.native->type("duct");
  h.searchBox.native->backspace(2);
  h.searchBox.native->focus(false);
  h.searchBox.control->setText("");
  h.extraInfo.control->addItem("line");
  h.extraInfo.native->selectLine(0);
  h.extraInfo.native->activateLine(0);
  (void)h.extraInfo.native->rightClick();
  h.extraInfo.native->focus(true);
  for (auto& button : h.filterButtons) {
    button.native->click();
  }
  h.nextButton.native->click();
  h.previousButton.native->click();

  // The store lives on too and keeps changing.
  h.add(Type::Error, 2, 12, 25, {36});
  h.store->readStateSet(h.store->issuesGet(), true);
  h.store->removeAll();

  EXPECT_THAT(objectLog->calls(), IsEmpty()) << "no host object is called once the panel is gone";
  EXPECT_THAT(asserts.messages(), IsEmpty());
  harness.reset();
}

// Found here: when the panel went, the tree control's wrapper forgot the filter tree's root but
// the native control kept its address, and the next walk of the control's tree (the headless
// contract check; a host building a new panel on the same controls) read freed memory. Clearing
// the root now points the native control at an empty tree that outlives every panel.
TEST(PanelLifetimeTest, TheTreeControlForgetsTheFilterTreeWhenThePanelGoes) {
  auto harness = std::make_unique<PanelHarness>();
  exercise(*harness);
  harness->panel->unregisterAsStorageListener(harness->store->broadcaster());
  harness->panel.reset();
  EXPECT_EQ(harness->tree.native->checkContract(), 0U);
  EXPECT_EQ(harness->tree.native->render(), "");
  harness.reset();
}

TEST(PanelLifetimeTest, AStoreThatGoesFirstLeavesAPanelThatStillWorksWithoutIssues) {
  test::CapturingAssertSink asserts;
  PanelHarness harness(unregistered());
  harness.panel->registerAsStorageListener(harness.store->broadcaster(), harness.store);
  exercise(harness);
  std::shared_ptr<IssueInstance> const kept = harness.store->issuesGet().front();

  // The store dies with the panel still listening: the broadcaster dies with it.
  std::weak_ptr<IssueStorage> const gone = harness.store;
  harness.store.reset();
  ASSERT_TRUE(gone.expired());
  asserts.clear();

  // Everything the user can do; the store is asked for nothing because there is none.
  ASSERT_TRUE(harness.clickNode("msg22"));
  EXPECT_EQ(harness.tree.control->nodeTextGet(*harness.nodeByText("msg22")), "msg22") << "no unread count";
  harness.list.native->click(0);
  harness.idle();
  harness.list.native->click(0, 1);
  harness.filterButtons[1].native->click();  // the warnings go
  harness.idle();
  harness.filterButtons[1].native->click();  // and nothing comes back: no store to ask
  harness.idle();
  EXPECT_EQ(harness.nodeByText("msg22"), nullptr);
  ASSERT_TRUE(harness.clickNode("Issues"));
  harness.nextButton.native->click();
  harness.previousButton.native->click();
  harness.idle();
  harness.searchBox.native->type("x");
  harness.tree.native->focus(true);
  vSelectMessageInstance(*kept);
  harness.panel->selectFirstNewIssue();
  removeAllIssues();  // the current store is gone as well: nothing happens
  removeIssuesFromSystemInstance(test::guidOf(1));
  (void)harness.listText();
  ASSERT_TRUE(harness.clickNode("set"));
  harness.idle();
  (void)harness.treeText();
  (void)harness.spareLists.back().native->render();
  EXPECT_THAT(asserts.messages(), IsEmpty());
}

// A user-action listener that records the filter changes it hears.
class FilterListener : public UserActionListenerInterface {
 public:
  void vIssueListActionPerformed(int) override {}
  void vNamedActionPerformed(std::string const&) override {}
  void vUnreadNavigationPerformed(int) override {}
  void vSearchTextUsed(std::string const&) override {}
  void vFilterChanged(int type, bool active, FilterStates const&) override {
    heard.push_back(std::to_string(type) + (active ? "+" : "-"));
  }
  void vOtherActionPerformed(std::any const&) override {}
  std::vector<std::string> heard;
};

TEST(PanelLifetimeTest, ListenersThatDieWithoutUnregisteringAreReportedAndSkipped) {
  test::CapturingAssertSink asserts;
  auto harness = std::make_unique<PanelHarness>(unregistered());
  std::shared_ptr<IssueStorage> const store = harness->store;
  harness->panel->registerAsStorageListener(store->broadcaster(), store);
  harness->add(Type::Error, 1, 11, 21, {31});
  auto listener = std::make_shared<FilterListener>();
  UserActionBroadcaster::getInstance().registerListener(listener);
  harness->filterButtons[0].native->click();
  EXPECT_THAT(listener->heard, ElementsAre("0-"));

  // The user-action listener goes without unregistering: the next broadcast skips it.
  listener.reset();
  asserts.clear();
  harness->filterButtons[0].native->click();
  EXPECT_THAT(asserts.messages(), ElementsAre("Listener got deleted without unregistering first"));

  // The panel goes without unregistering from the store: its three listeners (counters, new-issue
  // set, panel) expire, and each later store event reports each of them once.
  harness->panel.reset();
  asserts.clear();
  harness->add(Type::Error, 1, 11, 21, {32});
  EXPECT_EQ(asserts.messages().size(), 3U);
  EXPECT_THAT(asserts.messages(), Each(std::string("Listener got deleted without unregistering first")));
  asserts.clear();
  store->readStateSet(store->issuesGet(), true);
  store->removeAll();
  EXPECT_EQ(asserts.messages().size(), 6U);
  EXPECT_EQ(store->size(), 0U);

  // The panel's face for other modules has expired with it.
  vSelectMessageInstance(*PanelHarness::makeIssue(Type::Error, 1, 11, 21, {31}, false, "late"));
  EXPECT_THAT(asserts.messages(), ::testing::Contains(std::string("No current user control API.")));
  harness.reset();
}

TEST(PanelLifetimeTest, AHandlerOutlivesTheUnregistrationOfItsFactory) {
  test::CapturingAssertSink asserts;
  PanelHarness harness;
  harness.add(Type::Error, 1, 11, 21, {31});
  ASSERT_TRUE(harness.addClashSet("first", {PanelHarness::makeClash(34, 35)}));

  // The module that supplied the factory unloads it; the panel keeps the handler it made.
  unregisterActionTreeHandlerFactory(PanelHarness::clashAction());
  ASSERT_FALSE(UserControl::isActionTreeHandlerFactoryRegistered(PanelHarness::clashAction()));
  ASSERT_TRUE(harness.addClashSet("second", {PanelHarness::makeClash(36, 31)}));
  ASSERT_TRUE(harness.clickNode("clash 36/31"));
  harness.idle();
  EXPECT_EQ(harness.spareLists.back().control->getItemCount(), 2U);
  qor::ui::PopupMenu const* const menu = harness.tree.native->rightClick(*harness.nodeByText("clash 34/35"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(harness.tree.native->chooseMenuEntry(host::ClashTreeHandler::kMenuIdHide));
  harness.idle();
  EXPECT_EQ(harness.nodeByText("first"), nullptr);
  EXPECT_THAT(asserts.messages(), IsEmpty());

  // A panel made after the unregistration cannot make a handler: a clash set is refused with the
  // module's exception and leaves its tree and the store as they were.
  {
    PanelHarness::Options options = unregistered();
    options.clashTree = false;
    PanelHarness later(options);
    std::unique_ptr<node::NodeLeafInterface> set = host::ClashTreeHandler::makeClashSet(
        PanelHarness::clashAction(), "refused", {PanelHarness::makeClash(1, 2)});
    asserts.clear();
    EXPECT_THROW(addCustomTree(set), qor::exception);
    EXPECT_THAT(asserts.messages(),
                ElementsAre("No custom handler for action found. Forgot vActionTypeSet?"));
    EXPECT_NE(set, nullptr) << "the refused tree stays with the caller";
    EXPECT_EQ(later.treeText(), "");
    later.idle();
  }
}

}  // namespace
}  // namespace qor::log::issue::ui

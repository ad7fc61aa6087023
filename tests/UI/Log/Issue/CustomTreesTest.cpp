/*
 * Drives a whole panel through PanelHarness to check trees that other modules add beside the issue
 * tree. Such a tree lives in the handler of its action; the filters hold a copy of the part that
 * may be shown, and the native tree control displays that copy. Most cases change one of these and
 * compare all three as text, so a missing update shows up as differing strings. The last cases
 * cover the registries for handlers, list controls and the collision-detection action, whose
 * contents outlive a single panel and so have to be put back by the test.
 */
#include "Host/ClashNode.h"
#include "Host/ClashTreeHandler.h"
#include "Log/Issue/UserActionsHeard.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/Qor/Exception/Exception.h"
#include "QorIssueUi/Qor/Factory/FactoryPlant.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContentInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using test::PanelHarness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Type = Category::Type;

// Gives each entry as "id:text", separated by blanks; no menu at all gives an empty string, the
// same as a menu without entries.
std::string menuText(qor::ui::PopupMenu const* menu) {
  std::string text;
  if (menu != nullptr) {
    for (auto const& entry : menu->entries()) {
      text += (text.empty() ? "" : " ") + std::to_string(entry.id()) + ":" + entry.text();
    }
  }
  return text;
}

// The handler's own tree: "Clashes[clash 5/6 clash 7/8]".
std::string handlerTreeText(node::NodeParentInterface const& parent) {
  // Serves the filter tree too. A child that is not a BaseNode makes the reference cast throw
  // std::bad_cast, which fails the test.
  std::string text;
  for (node::NodeInterface const* const child : parent.childNodesGet()) {
    text += (text.empty() ? "" : " ") + dynamic_cast<BaseNode const&>(*child).m_text;
    if (auto const* const branch = dynamic_cast<node::NodeParentInterface const*>(child);
        branch != nullptr && branch->iChildCountGet() > 0) {
      // Brackets appear just for nodes with children, so an emptied set reads "Clashes" and not
      // "Clashes[]".
      text += "[" + handlerTreeText(*branch) + "]";
    }
  }
  return text;
}

class CustomTreesTest : public ::testing::Test {
 protected:
  std::string handlerTree() {
    return handlerTreeText(
        *harness.panel->getCustomTreeHandlerForAction(PanelHarness::clashAction()).getTree());
  }
  // The filters may have no tree at all, which reads as an empty string here.
  std::string filterTree() const {
    return harness.panel->treeController()->filters().filterTree() == nullptr
               ? ""
               : handlerTreeText(*harness.panel->treeController()->filters().filterTree());
  }
  // Common starting point: one error issue under si1, action2, msg3, and a clash set with two
  // clashes of two objects each. Expected strings and row counts in the cases below build on
  // exactly this content.
  void addClashes() {
    harness.add(Type::Error, 1, 2, 3, {1});
    ASSERT_TRUE(
        harness.addClashSet("Clashes", {PanelHarness::makeClash(5, 6), PanelHarness::makeClash(7, 8)}));
  }

  // Declared first so that it is there before the panel is built and still there while the panel
  // is torn down. `heard` comes last and goes first, before the harness.
  test::CapturingAssertSink sink;
  PanelHarness harness;
  test::UserActionsHeard heard;
};

TEST_F(CustomTreesTest, AnAddedClashSetIsMirroredIntoTheFilterTreeAndShown) {
  addClashes();
  EXPECT_EQ(handlerTree(), "Collision detection[Clashes[clash 5/6 clash 7/8]]");
  EXPECT_EQ(filterTree(), "Issues[si1[action2[msg3]]] Collision detection[Clashes[clash 5/6 clash 7/8]]");
  EXPECT_EQ(harness.tree.native->structure(),
            "root[Issues[si1[action2[msg3]]] Collision detection[Clashes[clash 5/6 clash 7/8]]]");
  // A second set goes below the existing group copy.
  ASSERT_TRUE(harness.addClashSet("More", {PanelHarness::makeClash(1, 2)}));
  EXPECT_EQ(
      harness.tree.native->structure(),
      "root[Issues[si1[action2[msg3]]] Collision detection[Clashes[clash 5/6 clash 7/8] More[clash 1/2]]]");
  // The number is the unread count: two clashes from the first set plus one from the second. The
  // asterisks mark a node shown in bold.
  EXPECT_THAT(harness.treeText(), HasSubstr("*Collision detection [3]*"));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, TheCollisionDetectionFilterTakesClashesOutAndBringsThemBackFromTheHandler) {
  addClashes();
  // Switching the filter off removes the copies from the filter tree and the control. The
  // handler's tree keeps its nodes, and they are the source for the new copies when the filter
  // comes back on.
  harness.panel->treeController()->filters().vDeactivate(FilterType::CollisionDetection);
  EXPECT_EQ(filterTree(), "Issues[si1[action2[msg3]]]");
  EXPECT_EQ(harness.tree.native->structure(), "root[Issues[si1[action2[msg3]]]]");
  EXPECT_EQ(handlerTree(), "Collision detection[Clashes[clash 5/6 clash 7/8]]");

  // Added while filtered out: only the handler keeps it.
  ASSERT_TRUE(harness.addClashSet("Late", {PanelHarness::makeClash(1, 2)}));
  EXPECT_EQ(filterTree(), "Issues[si1[action2[msg3]]]");

  harness.panel->treeController()->filters().vActivate(FilterType::CollisionDetection);
  EXPECT_EQ(filterTree(),
            "Issues[si1[action2[msg3]]] Collision detection[Clashes[clash 5/6 clash 7/8] Late[clash 1/2]]");
  // Nothing incremental is assumed here: the control has to match the filter tree as a whole after
  // the group was taken out and put in again.
  EXPECT_EQ(harness.tree.native->structure(), "root[" + filterTree() + "]");
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, SelectingAClashShowsTheHandlersListInPlaceOfTheIssueList) {
  addClashes();
  ASSERT_TRUE(harness.clickNode("clash 5/6"));
  harness.idle();
  EXPECT_FALSE(harness.panel->isIssueListControlCurrent());
  ASSERT_FALSE(harness.spareLists.empty());
  // The pool hands out its last control first.
  auto& clashList = harness.spareLists.back();
  EXPECT_TRUE(clashList.control->isVisible());
  EXPECT_FALSE(harness.list.control->isVisible());
  // One row per object of the clash, so two for clash 5/6. Selecting the set further down gives
  // four, two for each of its clashes.
  EXPECT_EQ(clashList.control->getItemCount(), 2U);
  EXPECT_THAT(harness.clashLog->take(), ElementsAre("selected(clash 5/6)"));

  // The hidden issue list may still be laid out by a toolkit: its questions get neutral answers,
  // not the clash list's (which has two columns).
  EXPECT_EQ(harness.list.control->columnHeaderText.raise(5), std::optional<std::string>(""));
  EXPECT_EQ(harness.list.control->itemText.raise(qor::ui::ItemInfo{0, 7}), std::optional<std::string>(""));
  EXPECT_EQ(harness.list.control->columnNameShown.raise(8), std::optional<bool>(true));
  EXPECT_NE(clashList.control->columnHeaderText.raise(1), std::nullopt);

  ASSERT_TRUE(harness.clickNode("Clashes"));
  EXPECT_EQ(clashList.control->getItemCount(), 4U);
  // Taking the log empties it, so this holds just what the second click caused. The old node is
  // told of its deselection before the new one is told of its selection.
  EXPECT_THAT(harness.clashLog->take(), ElementsAre("deselected(clash 5/6)", "selected(Clashes)"));

  // Going back to an issue node has to swap the controls again: the issue list becomes visible and
  // current, the clash list is hidden.
  ASSERT_TRUE(harness.clickNode("msg3"));
  EXPECT_TRUE(harness.panel->isIssueListControlCurrent());
  EXPECT_TRUE(harness.list.control->isVisible());
  EXPECT_FALSE(clashList.control->isVisible());
  EXPECT_EQ(harness.list.control->getItemCount(), 1U);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// A clash of many objects shows a row per object, each related to the others. The rows read the
// clash's objects, which they share: none keeps a set of the other N - 1 (made at the fill, they
// held N sets of N - 1), and selecting every row relates every row.
TEST_F(CustomTreesTest, TheRowsOfAClashOfManyObjectsShareItsObjects) {
  // Starts with objects 5 and 6; the loop adds 7 to 1499, which makes 1495 objects and as many
  // rows. All are added before the set is handed over, so that the rows are made from the full
  // list.
  auto clash = PanelHarness::makeClash(5, 6, "wide clash");
  for (std::uint32_t object = 7; object < 1500; ++object) {
    clash->objects.push_back({test::guidOf(object), std::nullopt});
  }
  ASSERT_TRUE(harness.addClashSet("Clashes", {clash}));
  ASSERT_TRUE(harness.clickNode("wide clash"));
  auto* const list = dynamic_cast<ListControlBase*>(harness.panel->getCurrentListControl());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->iItemCountGet(), clash->objects.size());
  std::vector<std::size_t> rows(clash->objects.size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  // With every row passed in, each one is related to some other row, so the union is the complete
  // set. For a single row, the row itself is left out, which gives 1494.
  EXPECT_EQ(list->itemsRelatedItemsGet(rows), std::set<std::size_t>(rows.begin(), rows.end()));
  EXPECT_EQ(list->itemRelatedItemsGet(3).size(), rows.size() - 1);
  EXPECT_FALSE(list->itemRelatedItemsGet(3).contains(3));
  std::size_t rowsKeepingRelatedObjects = 0;
  ListControlItemInterface const* first = nullptr;
  list->forEachItem([&](ListControlItemInterface const& item) {
    // Counts rows that store a set of their own. It must be read before relatedObjectsGet() is
    // called below, so that the count describes the rows as the selection left them.
    rowsKeepingRelatedObjects += dynamic_cast<ListControlItem const&>(item).relatedObjectsHeld() ? 1 : 0;
    first = first == nullptr ? &item : first;
  });
  EXPECT_EQ(rowsKeepingRelatedObjects, 0U);
  // What a row answers when asked for its related objects is unchanged: the clash's others.
  ASSERT_NE(first, nullptr);
  std::set<ObjectIdentifier> const& related = first->relatedObjectsGet();
  EXPECT_EQ(related.size(), rows.size() - 1);
  // The first row stands for object 5, the clash's first object, so 5 is the one missing from its
  // related objects, while the last one, 1499, is among them.
  EXPECT_FALSE(related.contains({test::guidOf(5), std::nullopt}));
  EXPECT_TRUE(related.contains({test::guidOf(1499), std::nullopt}));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, AClashNodesMenuIsTheHandlersAndItsEntryRemovesTheClashFromBothTrees) {
  addClashes();
  auto* const clash = harness.nodeByText("clash 7/8");
  ASSERT_NE(clash, nullptr);
  // The right click opens the menu that chooseMenuEntry() then acts on, so the two calls have to
  // come in this order.
  EXPECT_EQ(menuText(harness.tree.native->rightClick(*clash)), "1:Hide");
  ASSERT_TRUE(harness.tree.native->chooseMenuEntry(1));
  EXPECT_EQ(handlerTree(), "Collision detection[Clashes[clash 5/6]]");
  EXPECT_EQ(harness.tree.native->structure(),
            "root[Issues[si1[action2[msg3]]] Collision detection[Clashes[clash 5/6]]]");
  // The hidden clash no longer counts as unread.
  EXPECT_THAT(harness.treeText(), HasSubstr("*Collision detection [1]*"));
  EXPECT_THAT(harness.clashLog->take(), ElementsAre("menu(clash 7/8)", "hide(clash 7/8)"));

  // The last clash takes its set and the group along: nothing empty stays behind, and switching
  // the collision-detection filter off and on shows nothing and reports nothing.
  (void)harness.tree.native->rightClick(*harness.nodeByText("clash 5/6"));
  ASSERT_TRUE(harness.tree.native->chooseMenuEntry(1));
  EXPECT_EQ(handlerTree(), "");
  EXPECT_EQ(harness.tree.native->structure(), "root[Issues[si1[action2[msg3]]]]");
  // Hiding a clash is the handler's own action, and the listener for user actions hears nothing of
  // it.
  EXPECT_THAT(heard.listener->log.take(), IsEmpty());
  harness.panel->treeController()->filters().vDeactivate(FilterType::CollisionDetection);
  harness.panel->treeController()->filters().vActivate(FilterType::CollisionDetection);
  EXPECT_EQ(harness.tree.native->structure(), "root[Issues[si1[action2[msg3]]]]");
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, TheDeleteEntryOfTheClashGroupRemovesItEverywhereWithoutTouchingTheStore) {
  addClashes();
  auto* const group = harness.nodeByText("Collision detection");
  ASSERT_NE(group, nullptr);
  // Group nodes get the panel's own menu, with Delete as entry 0; the clash nodes below get the
  // one their handler supplies.
  EXPECT_EQ(menuText(harness.tree.native->rightClick(*group)), "0:Delete");
  ASSERT_TRUE(harness.tree.native->chooseMenuEntry(0));
  EXPECT_EQ(handlerTree(), "");
  EXPECT_EQ(harness.tree.native->structure(), "root[Issues[si1[action2[msg3]]]]");
  // The issue has to survive: a clash group has no counterpart in the store, so deleting it
  // concerns the trees alone. No user action is announced either, in contrast to deleting an issue
  // node.
  EXPECT_EQ(harness.store->issuesGet().size(), 1U);
  EXPECT_THAT(heard.listener->log.take(), IsEmpty());

  EXPECT_THAT(sink.messages(), IsEmpty());

  // Another item on a group node is not one the panel offers.
  ASSERT_TRUE(harness.addClashSet("Again", {PanelHarness::makeClash(1, 2)}));
  auto* const again = harness.nodeByText("Collision detection");
  ASSERT_NE(again, nullptr);
  // Raises the control's event directly, because no menu offers an entry 3. The panel must report
  // it and leave the tree as it is.
  harness.tree.control->contextMenuItemSelected.raise(*again, 3);
  EXPECT_EQ(handlerTree(), "Collision detection[Again[clash 1/2]]");
  EXPECT_THAT(sink.messages(), ElementsAre("Not implemented."));
}

// One round of the delete test: the node to delete by its text, and what must be left. `remaining`
// has to be in sorted order, since the test sorts the store's texts before comparing.
struct DeleteCase {
  char const* node;
  std::vector<std::string> remaining;  // texts of the issues left in the store
};

TEST_F(CustomTreesTest, TheDeleteEntryOfIssueNodesRemovesWhatTheNodeStandsForFromTheStore) {
  DeleteCase const cases[] = {
      {"Issues", {}},
      {"si1", {"si2 a1"}},
      {"action1", {"si1 a2", "si2 a1"}},
      {"msg3", {"si1 a1 m4", "si1 a2", "si2 a1"}},
  };
  for (auto const& c : cases) {
    // The rounds share one panel and store, so each clears what the previous one left before
    // adding its four issues.
    harness.store->removeAll();
    harness.idle();
    harness.add(Type::Error, 1, 1, 3, {1}, false, "si1 a1 m3");
    harness.add(Type::Error, 1, 1, 4, {1}, false, "si1 a1 m4");
    harness.add(Type::Warning, 1, 2, 5, {1}, false, "si1 a2");
    harness.add(Type::Error, 2, 1, 6, {1}, false, "si2 a1");
    // Drops whatever the setup produced, so that the check at the end of the round sees the
    // deletion alone.
    heard.listener->log.take();

    // "action1" exists below both si1 and si2. The lookup yields the one below si1, which is why
    // "si2 a1" is expected to remain in that round.
    auto* const node = harness.nodeByText(c.node);
    ASSERT_NE(node, nullptr) << c.node;
    EXPECT_EQ(menuText(harness.tree.native->rightClick(*node)), "0:Delete") << c.node;
    ASSERT_TRUE(harness.tree.native->chooseMenuEntry(0));
    harness.idle();

    std::vector<std::string> remaining;
    for (auto const& issue : harness.store->issuesGet()) {  // NOLINT(readability-qualified-auto)
      remaining.push_back(issue->text);
    }
    std::sort(remaining.begin(), remaining.end());
    EXPECT_EQ(remaining, c.remaining) << c.node;
    // Deleting issue nodes is announced as one user action named Delete, however many issues go
    // with the node.
    EXPECT_THAT(heard.listener->log.take(), ElementsAre("named(Delete)")) << c.node;
    EXPECT_THAT(harness.tree.native->contractViolations(), IsEmpty()) << c.node;
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, DeletingByGuidTakesAnOnlyChildsParentAlongWhenAsked) {
  addClashes();
  ASSERT_TRUE(harness.addClashSet("Single", {PanelHarness::makeClash(1, 2)}));
  auto& handler = harness.panel->getCustomTreeHandlerForAction(PanelHarness::clashAction());
  auto const guidOfText = [&handler](std::string const& text) {
    // Depth-first search for a text, answering a null guid if nothing matches. It is a
    // std::function because the lambda calls itself.
    std::function<Guid(node::NodeParentInterface const&)> find =
        [&](node::NodeParentInterface const& parent) {
          for (node::NodeInterface const* const child : parent.childNodesGet()) {
            auto const& base = dynamic_cast<BaseNode const&>(*child);
            if (base.m_text == text) {
              return base.m_guid;
            }
            if (auto const* const branch = dynamic_cast<node::NodeParentInterface const*>(child)) {
              // A null guid means that this branch had no match, and the search goes on with the
              // next sibling.
              if (Guid const found = find(*branch); !found.isNull()) {
                return found;
              }
            }
          }
          return Guid();
        };
    return find(*handler.getTree());
  };

  // The flag asks for the parent to go as well, but that applies when the node is its only child.
  // Clashes keeps clash 5/6 here, so it stays.
  vCustomNodeDelete(PanelHarness::clashAction(), guidOfText("clash 7/8"), true);  // has a sibling: alone
  EXPECT_EQ(handlerTree(), "Collision detection[Clashes[clash 5/6] Single[clash 1/2]]");
  // Without the flag the emptied set is left standing, which shows as "Clashes" without brackets.
  vCustomNodeDelete(PanelHarness::clashAction(), guidOfText("clash 5/6"), false);  // parent stays
  EXPECT_EQ(handlerTree(), "Collision detection[Clashes Single[clash 1/2]]");
  // Clash 1/2 was alone in Single, so the set goes with it. The group above still has Clashes and
  // stays.
  vCustomNodeDelete(PanelHarness::clashAction(), guidOfText("clash 1/2"), true);  // parent goes too
  EXPECT_EQ(handlerTree(), "Collision detection[Clashes]");
  EXPECT_EQ(filterTree(), "Issues[si1[action2[msg3]]] Collision detection[Clashes]");
  EXPECT_EQ(harness.tree.native->structure(), "root[" + filterTree() + "]");

  // Filtered out: the handler's tree alone holds it, and it goes there.
  harness.panel->treeController()->filters().vDeactivate(FilterType::CollisionDetection);
  vCustomNodeDelete(PanelHarness::clashAction(), guidOfText("Clashes"), false);
  EXPECT_EQ(handlerTree(), "Collision detection");
  // A Guid the handler does not know changes nothing.
  vCustomNodeDelete(PanelHarness::clashAction(), test::guidOf(4242), true);
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, DeleteAllCustomNodesRemovesEveryShownGroup) {
  addClashes();
  ASSERT_TRUE(harness.addClashSet("Second", {PanelHarness::makeClash(1, 2)}));
  // The group goes with both of its sets; the issue branch, which is not a custom node, is
  // untouched.
  deleteAllCustomNodes();
  EXPECT_EQ(handlerTree(), "");
  EXPECT_EQ(filterTree(), "Issues[si1[action2[msg3]]]");
  EXPECT_EQ(harness.tree.native->structure(), "root[Issues[si1[action2[msg3]]]]");
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, ReadStateOfCustomNodesReachesBothTreesAndTheTreeControlsBold) {
  addClashes();
  // The harness finds the node that the tree control shows, which is the filter tree's copy and
  // not the handler's node.
  auto* const clash = dynamic_cast<BaseNode*>(harness.nodeByText("clash 5/6"));
  ASSERT_NE(clash, nullptr);
  EXPECT_THAT(harness.treeText(), HasSubstr("*clash 5/6 [1]*"));
  EXPECT_THAT(harness.treeText(), HasSubstr("*Collision detection [2]*"));

  std::vector<node::NodeLeafInterface*> nodes{
      dynamic_cast<node::NodeLeafInterface*>(harness.nodeByText("clash 5/6"))};
  vOnNodesReadStateChanged(nodes, true);
  EXPECT_EQ(clash->readState(), std::optional<bool>(true));
  // Looks up the handler's counterpart of the shown copy. Read flags are held per node, unlike the
  // shared counts, so the change has to be applied to both.
  auto* const original =
      dynamic_cast<BaseNode*>(harness.panel->getCustomTreeHandlerForAction(PanelHarness::clashAction())
                                  .findNodeInCustomTree(*harness.nodeByText("clash 5/6")));
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->readState(), std::optional<bool>(true));
  // Copies share the counts: each level loses exactly one.
  EXPECT_THAT(harness.treeText(), ::testing::Not(HasSubstr("*clash 5/6")));
  EXPECT_THAT(harness.treeText(), HasSubstr("*Collision detection [1]*"));
  EXPECT_THAT(harness.treeText(), HasSubstr("*Clashes [1]*"));

  // Issue nodes change as well but are reported: their read state belongs to the store.
  std::vector<node::NodeLeafInterface*> issueNodes{
      dynamic_cast<node::NodeLeafInterface*>(harness.nodeByText("msg3"))};
  vOnNodesReadStateChanged(issueNodes, true);
  EXPECT_THAT(sink.messages(), ElementsAre("Not implemented for issue nodes."));
}

// A clash set that is shown without its clashes: the filters copy it alone.
class FoldedClashSet : public host::ClashNode {
 public:
  using ClashNode::ClashNode;
  [[nodiscard]] bool boFilterChildNodes() const override { return false; }
  // An inherited clone cannot produce this type. The mirrored copy must remain a FoldedClashSet so
  // that it goes on answering false above.
  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const override {
    return std::make_unique<node::Node<FoldedClashSet>>(*this);
  }
  bool operator==(FoldedClashSet const& other) const { return BaseNode::operator==(other); }
};

TEST_F(CustomTreesTest, MirroringFollowsTheTypeFiltersAndTheNodesOwnWishForItsChildren) {
  harness.add(Type::Error, 1, 2, 3, {1});
  // A set holding message nodes (not clashes) of each issue type next to a clash; each follows
  // the filter of its own type.
  auto set = host::ClashTreeHandler::makeClashSet(PanelHarness::clashAction(), "Mixed",
                                                  {PanelHarness::makeClash(5, 6)});
  // Access to the children is needed before the tree is handed over, since the set has to be
  // complete when addCustomTree() mirrors it.
  auto* const setNode = dynamic_cast<node::NodeRoot<node::NodeLeafInterface>*>(set.get());
  ASSERT_NE(setNode, nullptr);
  setNode->addChild(
      std::make_unique<node::Node<MessageNode>>(test::categoryOf(Type::Warning, 1, 2, 9), "warned", Guid()));
  setNode->addChild(
      std::make_unique<node::Node<MessageNode>>(test::categoryOf(Type::Error, 1, 2, 10), "erred", Guid()));
  setNode->addChild(
      std::make_unique<node::Node<MessageNode>>(test::categoryOf(Type::Message, 1, 2, 11), "noted", Guid()));
  // Switched off before the tree is added, so "warned" is left out while the copy is being made.
  // The handler takes the set whole, whatever the filters say.
  harness.panel->treeController()->filters().vDeactivate(FilterType::Warning);
  addCustomTree(set);
  EXPECT_EQ(filterTree(), "Issues[si1[action2[msg3]]] Collision detection[Mixed[clash 5/6 erred noted]]");
  EXPECT_EQ(handlerTree(), "Collision detection[Mixed[clash 5/6 warned erred noted]]");

  // With every type filter on, the message node is copied too.
  harness.panel->treeController()->filters().vActivate(FilterType::Warning);
  // Switching collision detection off and on makes the filters copy the set afresh from the
  // handler, now with the warning let through.
  harness.panel->treeController()->filters().vDeactivate(FilterType::CollisionDetection);
  harness.panel->treeController()->filters().vActivate(FilterType::CollisionDetection);
  EXPECT_EQ(filterTree(),
            "Issues[si1[action2[msg3]]] Collision detection[Mixed[clash 5/6 warned erred noted]]");

  std::unique_ptr<node::NodeLeafInterface> folded =
      std::make_unique<node::Node<FoldedClashSet>>("Folded", Guid(), nullptr);
  // Set by hand to the same action as the other clash nodes, because the constructor call above
  // does not pass it.
  dynamic_cast<FoldedClashSet&>(*folded).m_actionGuid = PanelHarness::clashAction();
  dynamic_cast<node::NodeRoot<node::NodeLeafInterface>&>(*folded).addChild(
      host::ClashTreeHandler::makeClash(PanelHarness::clashAction(), PanelHarness::makeClash(7, 8)));
  std::unique_ptr<node::NodeLeafInterface> outer =
      host::ClashTreeHandler::makeClashSet(PanelHarness::clashAction(), "Outer", {});
  // Folded is placed one level down, so the wish of an inner node is tested and not just that of
  // the tree's top.
  dynamic_cast<node::NodeRoot<node::NodeLeafInterface>&>(*outer).addChild(std::move(folded));
  addCustomTree(outer);
  EXPECT_EQ(handlerTree(),
            "Collision detection[Mixed[clash 5/6 warned erred noted] Outer[Folded[clash 7/8]]]");
  // Folded appears without brackets: the node itself is copied, its clash 7/8 stays with the
  // handler.
  EXPECT_EQ(
      filterTree(),
      "Issues[si1[action2[msg3]]] Collision detection[Mixed[clash 5/6 warned erred noted] Outer[Folded]]");
  EXPECT_EQ(harness.tree.native->structure(), "root[" + filterTree() + "]");
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(CustomTreesTest, ATreeWhoseRootIsNoCustomNodeIsRefusedAndStaysWithTheCaller) {
  // An InternalNode is a valid leaf but no CustomBaseNode, so it passes the parameter type and is
  // turned down at run time.
  std::unique_ptr<node::NodeLeafInterface> tree =
      std::make_unique<node::Node<InternalNode>>("plain", Guid(), test::guidOf(1), InternalNodeType::Group);
  try {
    addCustomTree(tree);
    FAIL() << "no exception";
  } catch (std::exception const& error) {
    EXPECT_STREQ(error.what(), "Node must be a CustomBaseNode.");
  }
  // The tree is passed by reference, so the callee decides when ownership moves. The check must
  // come before that move, or the caller would lose the tree with the exception.
  EXPECT_NE(tree, nullptr);
  EXPECT_EQ(handlerTree(), "");
}

// No harness here, hence no current panel. Adding must leave ownership where it was, and both
// delete functions must simply return.
TEST(CustomTreesWithoutPanelTest, AddCustomTreeLeavesTheTreeWithTheCaller) {
  std::unique_ptr<node::NodeLeafInterface> tree = host::ClashTreeHandler::makeClashSet(
      PanelHarness::clashAction(), "Clashes", {PanelHarness::makeClash(1, 2)});
  addCustomTree(tree);
  EXPECT_NE(tree, nullptr);
  deleteAllCustomNodes();
  vCustomNodeDelete(PanelHarness::clashAction(), test::guidOf(1), true);
}

TEST(CustomTreeRegistryTest, TheFirstFactoryWinsAndAnActionWithoutOneThrowsWhenItsHandlerIsNeeded) {
  test::CapturingAssertSink sink;
  Guid const action = test::guidOf(990);
  // The registered factories refer to these counters, and the registration outlives the panel.
  // That is why the test has to unregister the action before it ends.
  int firstCalls = 0;
  int secondCalls = 0;
  auto first = [&firstCalls]() -> std::unique_ptr<CustomTreeInterface> {
    ++firstCalls;
    return std::make_unique<host::ClashTreeHandler>(test::guidOf(990), "Other", Guid(), nullptr);
  };
  auto second = [&secondCalls]() -> std::unique_ptr<CustomTreeInterface> {
    ++secondCalls;
    return nullptr;
  };
  registerActionTreeHandlerFactory(
      action, std::make_unique<qor::FunctionFactoryPlant<CustomTreeInterface, decltype(first)>>(first));
  // The second registration for the same action is reported and has no effect: the handler
  // requested below comes from the first factory.
  registerActionTreeHandlerFactory(
      action, std::make_unique<qor::FunctionFactoryPlant<CustomTreeInterface, decltype(second)>>(second));
  EXPECT_THAT(sink.messages(), ElementsAre("Factory already registered."));
  {
    // The inner block ends the panel, and with it the handler it made, before the factory is
    // unregistered.
    PanelHarness harness;
    (void)harness.panel->getCustomTreeHandlerForAction(action);
    (void)harness.panel->getCustomTreeHandlerForAction(action);
    // Two requests, one call: the panel keeps the handler it created for an action.
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);

    // Removes the earlier report about the second factory, so that the check after the catch sees
    // the missing handler alone.
    sink.clear();
    try {
      (void)harness.panel->getCustomTreeHandlerForAction(test::guidOf(991));
      FAIL() << "no exception";
    } catch (qor::exception const& error) {
      // The exception carries the short text, while the report adds a hint for the developer; both
      // are expected.
      EXPECT_STREQ(error.what(), "No custom handler for action found");
    }
    EXPECT_THAT(sink.messages(), ElementsAre("No custom handler for action found. Forgot vActionTypeSet?"));
  }
  unregisterActionTreeHandlerFactory(action);
  EXPECT_FALSE(UserControl::isActionTreeHandlerFactoryRegistered(action));
}

TEST(CustomTreeRegistryTest, ThreeActionsShareTwoPooledListControlsUntilThePoolIsEmpty) {
  test::CapturingAssertSink sink;
  PanelHarness harness;
  // The pool has two controls and gives out the last one first, so action 1 gets index 1 and
  // action 2 gets index 0. Asking again for action 1 returns its control without using up another.
  // Action 3 finds the pool empty and gets null, with two reports.
  auto const a = harness.panel->getListControlForActionTreeNodes(test::guidOf(1));
  auto const b = harness.panel->getListControlForActionTreeNodes(test::guidOf(2));
  auto const again = harness.panel->getListControlForActionTreeNodes(test::guidOf(1));
  auto const c = harness.panel->getListControlForActionTreeNodes(test::guidOf(3));
  EXPECT_EQ(a, harness.spareLists[1].control);
  EXPECT_EQ(b, harness.spareLists[0].control);
  EXPECT_EQ(again, a);
  EXPECT_EQ(c, nullptr);
  EXPECT_THAT(sink.messages(),
              ElementsAre("No more available list controls.", "Unable to create list control."));
}

TEST(CustomTreeRegistryTest, ListControlFactoriesAreReplacedAndAnsweredBack) {
  Guid const action = test::guidOf(992);
  int calls = 0;
  CustomTreeInterface::ListControlFactory const factory =
      [&calls](CustomListControlOwnerInterface&, std::unique_ptr<ListControlContentInterface>) {
        ++calls;
        return std::unique_ptr<ListControlInterface>();
      };
  // Registration answers the factory it replaces: none the first time, the same one the second
  // time.
  EXPECT_FALSE(CustomTreeInterface::listControlFactoryRegister(action, factory));
  auto const previous = CustomTreeInterface::listControlFactoryRegister(action, factory);
  ASSERT_TRUE(previous);
  CustomTreeInterface::listControlFactoryUnregister(action);
  // The empty answer proves that the unregistering took effect. Registering null leaves an entry
  // behind, so the action is unregistered once more.
  EXPECT_FALSE(CustomTreeInterface::listControlFactoryRegister(action, nullptr));
  CustomTreeInterface::listControlFactoryUnregister(action);
  // Registering, replacing and removing a factory must not run it.
  EXPECT_EQ(calls, 0);
}

TEST(CustomTreeRegistryTest, TheCollisionDetectionActionReachesTheFilters) {
  vActionGuidCollisionDetectionRegister(test::guidOf(77));
  // The filters answer the value they held when a new one replaces it.
  EXPECT_EQ(Filters::actionGuidCollisionDetectionRegister(PanelHarness::clashAction()), test::guidOf(77));
}

}  // namespace
}  // namespace qor::log::issue::ui

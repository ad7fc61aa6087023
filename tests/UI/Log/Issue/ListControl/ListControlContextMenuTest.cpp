/*
 * Drives the context menu of the issue list through a headless list control and checks which
 * entries are offered, which are enabled, and what a chosen entry sends to the host, the solvers,
 * the plug-in and the listener. A test fills the list, selects and right-clicks rows, compares the
 * menu as text, then chooses an entry by its id or calls the list's handler directly. The calls
 * arrive in logs that take() also empties, so an expectation covers only the calls since the
 * previous take.
 */
#include "Log/Issue/ListControl/IssueListFixture.h"
#include "Log/Issue/UserActionsHeard.h"
#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Format/External/Bcf/BcfPluginInterface.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "QorIssueUi/Qor/Ui/PopupMenu.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using test::guidOf;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using Type = Category::Type;

// Records the topics it is asked for: "title|description".
class RecordingBcfPlugin final : public format::external::bcf::ui::BcfPluginInterface {
 public:
  [[nodiscard]] std::string pluginName() const override { return "bcf"; }
  [[nodiscard]] bool canCreateTopic() const override { return writable; }
  void createTopic(std::string const& title, std::string const& description) override {
    log.add(title + "|" + description);
  }
  bool writable = true;
  test::CallLog log;
};

// Joins the texts with commas, so issues "a" and "b" are logged as "issuesResolved(a,b)". A call
// without issues would still add "issuesResolved()", which is why an empty log proves that the
// host was not called.
class RecordingIssueActions final : public IssueActionsInterface {
 public:
  void issuesResolved(std::vector<IssueInstance> const& issues) override {
    std::string texts;
    for (auto const& issue : issues) {
      texts += (texts.empty() ? "" : ",") + issue.text;
    }
    log.add("issuesResolved(" + texts + ")");
  }
  test::CallLog log;
};

// Installs a plug-in administration holding `plugin` (or none) for the scope's lifetime.
class PluginScope {
 public:
  explicit PluginScope(std::shared_ptr<qor::plugin::BaseInterface> plugin) {
    auto administrator = std::make_shared<qor::plugin::PluginAdministrator>();
    if (plugin) {
      administrator->pluginRegister(std::move(plugin));
    }
    // currentSet hands back the administrator it replaces. The destructor reinstates that one, so
    // nested scopes have to end in the reverse order of their construction.
    m_previous = qor::plugin::AbstractPluginAdministrator::currentSet(std::move(administrator));
  }
  ~PluginScope() { qor::plugin::AbstractPluginAdministrator::currentSet(m_previous); }
  PluginScope(PluginScope const&) = delete;
  PluginScope& operator=(PluginScope const&) = delete;

 private:
  std::shared_ptr<qor::plugin::AbstractPluginAdministrator> m_previous;
};

// "5:t7:off" per entry: id, text, flags ("off" disabled, "on" checked), sub-entries in brackets.
std::string entryText(qor::ui::MenuEntry const& entry) {
  std::string text = std::to_string(entry.id()) + ":" + entry.text();
  if (entry.isDisabled()) {
    text += ":off";
  }
  if (entry.isChecked()) {
    text += ":on";
  }
  if (!entry.subEntries().empty()) {
    text += "[";
    for (auto const& sub : entry.subEntries()) {
      // The address tells the first sub-entry from the others, so blanks stand only between
      // entries, as in "[7:a 8:b 9:c]". The loop has to bind by reference for this, since a copy
      // would have an address of its own.
      text += (&sub == &entry.subEntries().front() ? "" : " ") + entryText(sub);
    }
    text += "]";
  }
  return text;
}

std::vector<std::string> menuText(qor::ui::PopupMenu const* menu) {
  std::vector<std::string> entries;
  if (menu != nullptr) {
    for (auto const& entry : menu->entries()) {
      entries.push_back(entryText(entry));
    }
  }
  return entries;
}

// A solver that records the objects it is run on ("name(5)") and fails for the objects in
// `failFor`.
IssueSolver solverOf(std::string name, std::shared_ptr<test::CallLog> log,
                     std::set<std::uint32_t> failFor = {}) {
  return IssueSolver{name, [name, log, failFor](ObjectIdentifier const& object) {
                       // The run is logged before the result is worked out, so failing objects
                       // appear as well: solver "b" with failFor {6} adds "b(6)" for object 6 and
                       // then yields false.
                       log->add(name + "(" + std::to_string(object.objectGuid.data1) + ")");
                       return !failFor.contains(object.objectGuid.data1);
                     }};
}

class ListControlContextMenuTest : public ::testing::Test {
 protected:
  ListControlContextMenuTest() {
    // These are the captions of entries 1 to 6, numbered one higher than the entry: "2:t3" is
    // entry 2 with text 3. A single solver shows its own name instead of t6. The text for message
    // 3 below becomes part of a topic's title.
    f.list->texts = {{2, "t2"}, {3, "t3"}, {4, "t4"}, {5, "t5"}, {6, "t6"}, {7, "t7"}};
    f.owner.actions = &issueActions;
    f.owner.texts->texts[guidOf(3)] = "Pipe too long";
  }

  // An issue of `type` on `objects` in model 9.
  static std::shared_ptr<IssueInstance> issue(std::string text, std::initializer_list<std::uint32_t> objects,
                                              bool read = false, Type type = Type::Error) {
    return test::issueOf(test::categoryOf(type, 1, 2, /*message*/ 3, 4, /*model*/ 9), objects, read,
                         std::move(text));
  }

  qor::ui::headless::HeadlessListControl& native() { return *f.listControl.native; }

  // Right-clicks `row` after selecting `selection` (the first alone, the others added).
  std::vector<std::string> menuFor(std::vector<std::size_t> const& selection, std::size_t row) {
    native().click(selection.front());
    for (std::size_t i = 1; i < selection.size(); ++i) {
      native().ctrlClick(selection[i]);
    }
    // Marking the selected issues read waits for idle. Running that here and dropping what the
    // owner logged leaves a later take with only the effects of the chosen entry.
    f.idle();
    f.owner.log.take();
    return menuText(native().rightClick(row));
  }

  // Members are built in this order and destroyed in reverse, so the sink is in place before the
  // list exists and until after it is gone.
  test::CapturingAssertSink sink;
  std::shared_ptr<RecordingBcfPlugin> bcf = std::make_shared<RecordingBcfPlugin>();
  PluginScope plugins{bcf};  // before the fixture: the list looks for the plug-in when it is built
  test::IssueListFixture f;
  RecordingIssueActions issueActions;
  test::UserActionsHeard heard;
};

// Pairs one set of host answers with the expected entries 2 to 4. In these cases entry 2 is
// enabled only if the model can be activated, is the same for the selection and is not active yet;
// entry 3 needs an active model, and entry 4 also an available object.
struct HostCase {
  bool canBeActivated, sameModel, modelActive, objectAvailable;
  char const* activate;  // entry 2
  char const* first;     // entry 3
  char const* second;    // entry 4
};

TEST_F(ListControlContextMenuTest, TheFixedEntriesFollowTheHostsAnswersForTheSelection) {
  f.fill({issue("a", {5}, /*read*/ true), issue("b", {6})});
  HostCase const cases[] = {
      {true, true, false, true, "2:t3", "3:t4:off", "4:t5:off"},
      {true, true, true, true, "2:t3:off", "3:t4", "4:t5"},
      {false, true, false, true, "2:t3:off", "3:t4:off", "4:t5:off"},
      {true, false, false, true, "2:t3:off", "3:t4:off", "4:t5:off"},
      {true, true, true, false, "2:t3:off", "3:t4", "4:t5:off"},
  };
  // The host keeps the answers of the last case after the loop, which is why the menu of row 1
  // expects entry 3 enabled and entries 2 and 4 disabled.
  for (auto const& c : cases) {
    f.owner.host.modelCanBeActivated = c.canBeActivated;
    f.owner.host.sameModel = c.sameModel;
    f.owner.host.modelActive = c.modelActive;
    f.owner.host.objectAvailable = c.objectAvailable;
    // Row 0 (object 5) is read: entry 1 carries the check mark.
    EXPECT_THAT(menuFor({0}, 0), ElementsAre("1:t2:on", c.activate, c.first, c.second, "5:t6:off", "6:t7"))
        << c.canBeActivated << c.sameModel << c.modelActive << c.objectAvailable;
  }
  // Row 1 is still unread when the right click selects it: marking read waits for idle.
  EXPECT_THAT(menuText(native().rightClick(1)),
              ElementsAre("1:t2", "2:t3:off", "3:t4", "4:t5:off", "5:t6:off", "6:t7"));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlContextMenuTest, ARowWithoutObjectDisablesModelActivationWithoutAskingTheHost) {
  f.fill({issue("a", {5}), issue("b", {0})});
  // An active model would disable entry 2 by itself, so it has to be inactive for the row without
  // object to be the cause.
  f.owner.host.modelActive = false;
  // Reset after filling, so the count covers only selecting and building the menu. Row 0 does have
  // object 5, yet one selected row without an object settles the answer.
  f.owner.host.canModelBeActivatedCalls = 0;
  auto const menu = menuFor({0, 1}, 0);
  EXPECT_EQ(menu.at(1), "2:t3:off");
  EXPECT_EQ(f.owner.host.canModelBeActivatedCalls, 0);
}

TEST_F(ListControlContextMenuTest, TheBcfEntryNeedsAWritablePluginAndExactlyOneRow) {
  f.fill({issue("a", {5}), issue("b", {6})});
  EXPECT_EQ(menuFor({0}, 0).back(), "6:t7");
  EXPECT_EQ(menuFor({0, 1}, 0).back(), "6:t7:off");
  // The list was built while the plug-in was writable. The entry still turns off in the next menu,
  // so canCreateTopic has to be asked again and not remembered.
  bcf->writable = false;
  EXPECT_EQ(menuFor({0}, 0).back(), "6:t7:off");
}

TEST(ListControlContextMenuWithoutPluginTest, TheBcfEntryIsDisabled) {
  PluginScope const none{nullptr};
  test::IssueListFixture f;
  f.fill({test::issueOf(test::categoryOf(Type::Error, 1, 2, 3), {5})});
  f.listControl.native->click(0);
  f.idle();
  auto const menu = menuText(f.listControl.native->rightClick(0));
  ASSERT_EQ(menu.size(), 6U);
  EXPECT_EQ(menu.back(), "6::off");
}

// The direction is decided when the entry is chosen, not when the menu is built: the second half
// changes b in between. One unread issue is enough to mark the whole selection read, including a,
// which is read already.
TEST_F(ListControlContextMenuTest, TheReadToggleMarksAllReadUnlessAllAreReadAlready) {
  auto const a = issue("a", {5});
  auto const b = issue("b", {6});
  f.fill({a, b});

  // Selecting marks both read, so the toggle marks them unread.
  (void)menuFor({0, 1}, 1);
  ASSERT_TRUE(native().chooseMenuEntry(1));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(a,b:unread)"));

  (void)menuFor({0, 1}, 1);
  b->read = false;  // arrived unread again while the menu was open
  ASSERT_TRUE(native().chooseMenuEntry(1));
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(a,b:read)"));
  // The listener hears entry 1 as action 2, one higher than its id. A solver chosen from the
  // submenu is heard as action 6, whatever its own id.
  EXPECT_THAT(heard.listener->log.take(), ElementsAre("listAction(2)", "listAction(2)"));
}

TEST_F(ListControlContextMenuTest, ModelActivationAndTheHostCommandsGetTheSelectionsObjects) {
  f.fill({issue("a", {5}), issue("b", {6})});
  f.owner.host.modelActive = false;
  (void)menuFor({1, 0}, 1);
  f.owner.host.log->take();
  ASSERT_TRUE(native().chooseMenuEntry(2));
  EXPECT_THAT(f.owner.host.log->take(), ElementsAre("activateModel(5@9)"));
  f.owner.host.modelActive = true;
  (void)menuFor({1, 0}, 1);
  f.owner.host.log->take();
  ASSERT_TRUE(native().chooseMenuEntry(3));
  (void)native().rightClick(1);
  ASSERT_TRUE(native().chooseMenuEntry(4));

  // The toolkit keeps the selection ascending; every pair carries the row's model.
  EXPECT_THAT(f.owner.host.log->take(),
              ElementsAre("vFirstObjectsCommand(5@9,6@9)", "vSecondObjectsCommand(5@9,6@9)"));
  EXPECT_THAT(heard.listener->log.take(), ElementsAre("listAction(3)", "listAction(4)", "listAction(5)"));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlContextMenuTest, ObjectsOfDifferentModelsAreReportedAndTheFirstModelIsActivated) {
  f.fill({issue("a", {5}), issue("b", {6})});
  (void)menuFor({0, 1}, 0);
  f.owner.host.log->take();
  // The host changes its answer after the menu was built, and a new menu would show entry 2
  // disabled, so the handler is called directly. It checks the models again, reports the
  // difference and still goes on with object 5, the first selected.
  f.owner.host.sameModel = false;
  f.list->vOnContextMenuItemSelected(qor::ui::ItemInfo{0, 0}, 2);
  EXPECT_THAT(f.owner.host.log->take(), ElementsAre("activateModel(5@9)"));
  EXPECT_THAT(sink.messages(), ElementsAre("Expect all objects to be in same model"));
}

TEST_F(ListControlContextMenuTest, BadRowsAndUnknownEntriesAreReportedAndDoNothing) {
  f.fill({issue("a", {5})});
  qor::ui::PopupMenu menu;
  // Row 7 does not exist in a list of one row and cannot be clicked, so the handlers are called
  // directly. The last call has a valid row but an id that no entry uses.
  f.list->vOnContextMenu(qor::ui::ItemInfo{7, 0}, menu);
  EXPECT_TRUE(menu.isEmpty());
  f.list->vOnContextMenuItemSelected(qor::ui::ItemInfo{7, 0}, 1);
  f.list->vOnContextMenuItemSelected(qor::ui::ItemInfo{0, 0}, 42);
  EXPECT_THAT(sink.messages(),
              ElementsAre("Index out of range.", "Index out of range.", "Unknown menu entry"));
  EXPECT_THAT(heard.listener->log.take(), IsEmpty());
  EXPECT_THAT(f.owner.log.take(), IsEmpty());
}

TEST_F(ListControlContextMenuTest, ActivatingWithoutSelectionIsReported) {
  f.fill({issue("a", {5})});
  // Row 0 is valid but not selected. The entry works on the selection and not on the row passed
  // in, so there is no object to take a model from.
  f.list->vOnContextMenuItemSelected(qor::ui::ItemInfo{0, 0}, 2);
  EXPECT_THAT(sink.messages(), ElementsAre("Assertion failed: Need at least one object to provide model"));
  EXPECT_THAT(f.owner.host.log->take(), IsEmpty());
}

struct SolverCase {
  char const* name;
  std::vector<std::vector<std::string>> solverNames;  // per issue; issue i on object 10 + i
  bool offeredWithoutActiveModel;
  bool modelActive;
  char const* entry;
};

// The first issue decides what is shown: no solver gives the disabled t6, one gives its name,
// several give a submenu numbered from 7. The entries are off if the second issue has solvers that
// differ in name or number, while having none does not count as a difference. With {"fix", "cut"}
// against {"fix", "trim"} even the common "fix" is off. An inactive model disables the entry
// unless the solvers are offered without one.
TEST_F(ListControlContextMenuTest, TheSolverEntryFollowsTheConsistencyOfTheSelectedIssuesSolvers) {
  SolverCase const cases[] = {
      {"no solvers", {{}, {}}, false, true, "5:t6:off"},
      {"one solver each", {{"fix"}, {"fix"}}, false, true, "5:fix"},
      {"model inactive", {{"fix"}, {"fix"}}, false, false, "5:fix:off"},
      {"offered without model", {{"fix"}, {"fix"}}, true, false, "5:fix"},
      {"one name differs", {{"fix", "cut"}, {"fix", "trim"}}, false, true, "5:t6:off[7:fix:off 8:cut:off]"},
      {"other length", {{"fix"}, {"fix", "cut"}}, false, true, "5:fix:off"},
      {"first without solvers", {{}, {"fix"}}, false, true, "5:t6:off"},
      {"second without solvers", {{"fix"}, {}}, false, true, "5:fix"},
      {"three solvers", {{"a", "b", "c"}, {"a", "b", "c"}}, false, true, "5:t6[7:a 8:b 9:c]"},
  };
  auto const log = std::make_shared<test::CallLog>();
  for (auto const& c : cases) {
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (std::size_t i = 0; i < c.solverNames.size(); ++i) {
      auto one = issue("i" + std::to_string(i), {static_cast<std::uint32_t>(10 + i)});
      for (auto const& name : c.solverNames[i]) {
        one->solvers.push_back(solverOf(name, log));
      }
      one->solversOfferedWithoutActiveModel = c.offeredWithoutActiveModel;
      issues.push_back(one);
    }
    f.list->vReset();
    f.fill(issues);
    f.owner.host.modelActive = c.modelActive;
    EXPECT_EQ(menuFor({0, 1}, 0).at(4), c.entry) << c.name;
  }
  EXPECT_THAT(log->take(), IsEmpty());  // building a menu runs no solver
}

TEST_F(ListControlContextMenuTest, ASubmenuSolverResolvesEveryObjectAndHandsOnlyResolvedCopiesToTheHost) {
  auto const log = std::make_shared<test::CallLog>();
  auto const first = issue("first", {5, 6, 7});
  auto const second = issue("second", {5});
  for (auto const& one : {first, second}) {
    one->solvers = {solverOf("a", log), solverOf("b", log, /*failFor*/ {6}), solverOf("c", log)};
  }
  f.fill({first, second});
  // This call also selects the row and opens the menu that the choice below relies on. Sub-entries
  // count from 7, so 8 is solver b.
  EXPECT_EQ(menuFor({0}, 0).at(4), "5:t6[7:a 8:b 9:c]");

  ASSERT_TRUE(native().chooseMenuEntry(8));

  // Row 0 (object 5) holds both issues (in no order a test can rely on); the first issue's
  // solver runs on all three objects even though object 6 fails.
  EXPECT_THAT(log->take(), UnorderedElementsAre("b(5)", "b(6)", "b(7)", "b(5)"));
  // An issue counts as resolved only if its solver succeeded on all of its objects. The first
  // issue failed on 6, so its successes on 5 and 7 do not help.
  EXPECT_THAT(issueActions.log.take(), ElementsAre("issuesResolved(second)"));
  EXPECT_THAT(heard.listener->log.take(), ElementsAre("listAction(6)"));

  // Entry 6 of such a menu creates the topic of the row.
  (void)native().rightClick(0);
  ASSERT_TRUE(native().chooseMenuEntry(6));
  EXPECT_THAT(bcf->log.take(),
              ElementsAre(AnyOf("Error Pipe too long|first second", "Error Pipe too long|second first")));
  EXPECT_THAT(sink.messages(), IsEmpty());
}

TEST_F(ListControlContextMenuTest, NothingResolvedCallsNoHostAndAMissingSolverIsReported) {
  auto const log = std::make_shared<test::CallLog>();
  auto const one = issue("one", {5});
  one->solvers = {solverOf("fix", log, /*failFor*/ {5})};
  f.fill({one});
  (void)menuFor({0}, 0);
  // The solver runs but fails on the only object, so no issue is left to hand over. That is not
  // reported: the sink below holds only the message of the second step.
  ASSERT_TRUE(native().chooseMenuEntry(5));
  EXPECT_THAT(log->take(), ElementsAre("fix(5)"));
  EXPECT_THAT(issueActions.log.take(), IsEmpty());

  // The list shares this instance and sees the solvers vanish at once. A new menu would show entry
  // 5 disabled, hence the direct call.
  one->solvers.clear();
  f.list->vOnContextMenuItemSelected(qor::ui::ItemInfo{0, 0}, 5);
  EXPECT_THAT(sink.messages(), ElementsAre("Assert Error: Found no issue to resolve."));
  EXPECT_THAT(issueActions.log.take(), IsEmpty());
}

// The title is the type's name followed by the text of message 3; the description is the row's
// instance texts joined with blanks. Characters such as < and & reach the plug-in unchanged.
TEST_F(ListControlContextMenuTest, TheBcfTopicOfAWarningRowJoinsItsInstanceTexts) {
  struct TopicCase {
    Type type;
    std::vector<std::string> texts;
    std::string topic;
    std::string otherOrder;  // a row's instances are kept in no order a test can rely on
  };
  TopicCase const cases[] = {
      {Type::Warning, {"a", "b"}, "Warning Pipe too long|a b", "Warning Pipe too long|b a"},
      {Type::Message, {"only"}, "Message Pipe too long|only", ""},
      {Type::Error, {"x <&> \"y\""}, "Error Pipe too long|x <&> \"y\"", ""},
  };
  for (auto const& c : cases) {
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (auto const& text : c.texts) {
      issues.push_back(issue(text, {5}, false, c.type));
    }
    f.list->vReset();
    f.fill(issues);
    (void)menuFor({0}, 0);
    ASSERT_TRUE(native().chooseMenuEntry(6));
    EXPECT_THAT(bcf->log.take(), ElementsAre(AnyOf(c.topic, c.otherOrder)));
  }
  EXPECT_THAT(heard.listener->log.take(), ElementsAre("listAction(7)", "listAction(7)", "listAction(7)"));
}

}  // namespace
}  // namespace qor::log::issue::ui

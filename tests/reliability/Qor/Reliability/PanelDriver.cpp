/*
 * Replays panel commands against a real panel and, in step, against an oracle that predicts the
 * outcome, and reports every difference found as text. For a command that changes issues or
 * clashes, execute() first tells the oracle and queues the store events to expect, then acts on
 * the panel. Store events and list fills come back through callbacks during that call: they are
 * matched with the queue, or become the snapshot of rows the list should show. check() then
 * compares store, tree, counters and list with the oracle. runAll() stops at the first command
 * with a failure, since later ones would start from a state that already differs.
 */
#include "Qor/Reliability/PanelDriver.h"

#include "ProjectStore/SqliteProjectStore.h"
#include "Qor/Reliability/PanelVocabulary.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/FilterType.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControlAPI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace qor::test::reliability {

namespace {

using log::issue::Category;
using log::issue::IssueInstance;
using log::issue::ui::BaseNode;
using log::issue::ui::CustomBaseNode;
using log::issue::ui::CustomGroupNode;
using log::issue::ui::InternalNode;
using log::issue::ui::InternalNodeType;
using log::issue::ui::MessageNode;
using Event = StoreEventRecorder::Event;
using Op = PanelCommand::Op;
using IssueList = std::vector<std::shared_ptr<IssueInstance>>;

// A node that is no BaseNode yields "?" rather than a failed cast, so failure messages can name
// whatever the tree holds. In a path, "?" matches neither "Issues" nor a numbered prefix, so
// keyOfPath() refuses it.
std::string textOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  return base != nullptr ? base->m_text : std::string("?");
}

// The number after `prefix` in "si12", "action11", "msg21"; nothing for any other text.
std::optional<std::uint32_t> numberAfter(std::string const& text, std::string_view prefix) {
  // The size test also refuses the bare prefix: "si" alone has no number after it.
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  char const* const begin = text.data() + prefix.size();
  char const* const end = text.data() + text.size();
  auto const [last, error] = std::from_chars(begin, end, value);
  // from_chars stops at the first character that is no digit, so "si12x" parses 12 but leaves last
  // short of end and is refused. The error code covers "six", which has no digits at all, and
  // numbers too large for 32 bits.
  if (error != std::errc{} || last != end) {
    return std::nullopt;
  }
  return value;
}

std::string folded(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Names a key in failure reports, for instance "{si1 action11 msg21}". The key of the issues group
// has no parts and gives "{}"; a message directly below its system instance has action 0 and shows
// " action0".
std::string keyText(PanelOracle::NodeKey const& key) {
  std::string text = "{";
  if (key.systemInstance) {
    text += "si" + std::to_string(*key.systemInstance);
  }
  if (key.action) {
    text += " action" + std::to_string(*key.action);
  }
  if (key.message) {
    text += " msg" + std::to_string(*key.message);
  }
  return text + "}";
}

std::string eventsText(std::deque<Event> const& events) {
  std::string text;
  for (Event const& event : events) {
    text += (text.empty() ? "" : " ") + event.text();
  }
  return text;
}

// Empty text is no number, so checkCounts() refuses a navigator range with one end missing, such
// as "..3".
bool isNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

PanelHarness::Options harnessOptions(PanelDriver::Options const& options) {
  PanelHarness::Options harness;
  // Between checkpoints the tree control's own walk is off too; check() runs it at each.
  harness.contractCheck = options.checkEvery <= 1;
  return harness;
}

// A store handed in through the options may hold the issues of an earlier session. It has to be
// emptied, because closeAndReopen() reports every stored issue that the current log does not know.
// Without one, the session gets its own store in memory.
std::shared_ptr<issuelog::SqliteProjectStore> newOrEmptied(
    std::shared_ptr<issuelog::SqliteProjectStore> store) {
  if (!store) {
    return issuelog::SqliteProjectStore::createInMemory("session", issuelog::ProjectFile{}, {});
  }
  store->clear();
  return store;
}

}  // namespace

PanelDriver::PanelDriver() : PanelDriver(Options{}) {}

// The violation handler is replaced for the driver's lifetime and the former one kept for the
// destructor. Members are initialised in the order the class declares them, not in the order
// written here, so reordering them in the header can change whether violations raised while the
// panel is built are collected.
PanelDriver::PanelDriver(Options options)
    : m_options(options),
      m_previousViolationHandler(ui::headless::HeadlessTreeControl::setContractViolationHandler(
          [this](std::string const& violation) { m_violations.push_back(violation); })),
      m_harness(std::make_unique<PanelHarness>(harnessOptions(options))),
      m_projectStore(newOrEmptied(options.projectStore)) {
  // execute() calls free functions such as removeIssuesFromSystemInstance() that are given no
  // store, so the harness's store has to be the current one. If it already is, m_previousStorage
  // stays empty and the destructor has nothing to restore.
  if (log::issue::currentStorage() != m_harness->store) {
    m_previousStorage = log::issue::currentStorageSet(m_harness->store);
  }
  m_recorder = std::make_shared<StoreEventRecorder>([this](Event const& event) { onStoreEvent(event); });
  attach();
  // Nobody can receive failures from a constructor. They stay in m_failures and are returned by
  // the first run(), so runAll() reports them under command 0.
  for (CapturedAssert const& report : m_asserts.reports()) {
    fail("assertion report while building the panel: " + report.message);
  }
  m_asserts.clear();
}

// Teardown runs against the order of construction. The callbacks capture this and refer to the
// harness, so they go first, while both are alive; then the panel and its store; the violation
// handler goes last, so that a violation raised while the harness is destroyed still lands in this
// driver.
PanelDriver::~PanelDriver() {
  detach();
  // Becomes true in closeAndReopen(), which builds its harness with register_ off and registers
  // the panel by hand. Such a panel has to be unregistered by hand too, while the store's
  // broadcaster still exists.
  if (m_panelRegisteredHere) {
    m_harness->panel->unregisterAsStorageListener(m_harness->store->broadcaster());
  }
  m_harness.reset();
  // The former storage is held weakly. If it has been destroyed meanwhile, or none was replaced,
  // there is nothing to set back.
  if (!m_previousStorage.expired()) {
    log::issue::currentStorageSet(m_previousStorage);
  }
  ui::headless::HeadlessTreeControl::setContractViolationHandler(std::move(m_previousViolationHandler));
}

// The driver's listeners on the harness: the event recorder, the project store's recorder (as the
// host registers it), the list observers.
void PanelDriver::attach() {
  m_harness->store->broadcaster().registerListener(m_recorder);
  // Each harness gets a new recorder, but all of them write to the same m_projectStore, which is
  // how a session's issues outlive the harness they were made in.
  m_storeRecorder = std::make_shared<issuelog::ProjectStoreRecorder>(m_projectStore);
  m_harness->store->broadcaster().registerListener(m_storeRecorder);
  m_harness->list.native->callObserverSet(
      [this](std::string const& call) { onListCall(m_harness->list, call); });
  for (ListHandle const& spare : m_harness->spareLists) {
    // The lambda keeps a reference to the element inside spareLists, not a copy. The vector must
    // therefore stay unchanged while the observers are set, and detach() must clear them before
    // the harness is replaced.
    spare.native->callObserverSet([this, &spare](std::string const& call) { onListCall(spare, call); });
  }
}

void PanelDriver::detach() {
  m_harness->list.native->callObserverSet({});
  for (ListHandle const& spare : m_harness->spareLists) {
    spare.native->callObserverSet({});
  }
  m_harness->store->broadcaster().unregisterListener(m_storeRecorder);
  m_harness->store->broadcaster().unregisterListener(m_recorder);
}

void PanelDriver::commitToStore() {
  // An empty result means the commit went through; otherwise it holds the reason. The commit runs
  // at each Idle command and once more before a reopen.
  if (std::optional<std::string> const fault = m_storeRecorder->commit()) {
    fail("the project store refused a commit: " + *fault);
  }
}

// What the host does at its end and at its next start: a last commit, the panel gone, a new one
// over the issues the store gives back (in the store before the panel listens; its intake of
// existing issues counts them as new, as at any start).
// The store's issues are compared with the oracle's field by field; the new oracle holds what the
// old one expected, so that the usual checks find anything the store lost or invented.
void PanelDriver::closeAndReopen() {
  // The commit has to come before load(), or changes made since the last idle would look lost.
  commitToStore();
  // These are copies on purpose: m_oracle is replaced by an empty one further down, and the
  // entries are needed afterwards to fill it again.
  std::vector<PanelOracle::Entry> const expected = m_oracle.entries();
  std::vector<PanelOracle::ClashSet> const clashSets = m_oracle.clashSets();
  issuelog::ProjectFile const stored = m_projectStore->load();

  detach();
  if (m_panelRegisteredHere) {
    m_harness->panel->unregisterAsStorageListener(m_harness->store->broadcaster());
  }
  m_harness.reset();
  PanelHarness::Options options = harnessOptions(m_options);
  options.register_ = false;
  m_harness = std::make_unique<PanelHarness>(options);
  m_panelRegisteredHere = true;

  // The map points into stored.issues, which is constant and lives until the end of the function,
  // so the pointers stay valid.
  std::map<Guid, issuelog::ProjectFile::Issue const*> storedByGuid;
  for (auto const& issue : stored.issues) {
    storedByGuid.emplace(issue.guid, &issue);
  }
  m_oracle = PanelOracle();
  std::set<Guid> known;
  for (PanelOracle::Entry const& entry : expected) {
    known.insert(entry.issue->guid);
    // The new log gets a fresh instance with the read state the oracle expects, not whatever flag
    // the old instance carries. Store and oracle must share this one pointer, because checkStore()
    // compares instances by address.
    auto instance = std::make_shared<IssueInstance>(*entry.issue);
    instance->read = entry.read;
    auto const found = storedByGuid.find(entry.issue->guid);
    if (found == storedByGuid.end()) {
      fail("the project store lost the issue " + entry.issue->text + " " + entry.issue->guid.toString());
    } else {
      issuelog::ProjectFile::Issue const& issue = *found->second;
      // Converting the expected instance with the recorder's own issueOf() brings both sides into
      // the stored form, so the fields can be compared directly.
      issuelog::ProjectFile::Issue const recorded = issuelog::ProjectStoreRecorder::issueOf(*instance);
      if (issue.text != recorded.text || issue.objects != recorded.objects || issue.read != recorded.read ||
          issue.time != recorded.time || issue.notificationKind != recorded.notificationKind ||
          issue.system != recorded.system || issue.action != recorded.action ||
          issue.message != recorded.message || issue.type != recorded.type) {
        fail("the project store changed the issue " + entry.issue->text + " " + entry.issue->guid.toString() +
             (issue.read != recorded.read ? " (read state)" : ""));
      }
      m_harness->store->issueAdd(instance);
    }
    // The oracle gets the issue even when the project store lost it, so the next checkStore() also
    // finds the log one issue short. The store's own flag is not carried over: an issue that was
    // added with it comes back without it.
    m_oracle.add(instance, entry.category, false);
  }
  // The opposite direction: the loop above finds issues that are missing or changed, this one
  // finds those the store holds in excess.
  for (auto const& issue : stored.issues) {
    if (!known.contains(issue.guid)) {
      fail("the project store holds an issue the log did not have: " + issue.text);
    }
  }
  m_harness->panel->registerAsStorageListener(m_harness->store->broadcaster(), m_harness->store);
  m_harness->panel->addExistingIssuesInStorage();
  for (PanelOracle::ClashSet const& set : clashSets) {
    // A set whose clashes were all deleted has nothing to hand in, and it is left out of the new
    // oracle as well, so both sides agree that it is gone.
    if (set.clashes.empty()) {
      continue;
    }
    PanelOracle::ClashSet again{set.text, {}};
    std::vector<std::shared_ptr<IssueInstance>> records;
    for (PanelOracle::Clash const& clash : set.clashes) {
      auto record = std::make_shared<IssueInstance>(*clash.record);
      record->read = clash.read;
      again.clashes.push_back({record, clash.read});
      records.push_back(std::move(record));
    }
    m_oracle.clashSetAdd(std::move(again));
    if (!m_harness->addClashSet(set.text, records)) {
      fail("the reopened panel did not keep the clash set " + set.text);
    }
  }
  // The listeners come back after the store and panel are filled. Attached earlier, the event
  // recorder would pass every issueAdd() above to onStoreEvent(), which expects none of them and
  // would report each as unexpected.
  attach();
  m_expectedEvents.clear();
  // The old snapshot names a list control of the destroyed harness. An invalid one makes
  // checkList() insist that the new panel fills its list before it counts as current.
  m_snapshot = {};
  m_deletionSinceIdle = false;
  m_selectionSinceIdle = false;
}

// Runs one command and returns all failures gathered up to now, leaving m_failures empty for the
// next. The operation is kept in m_currentOp because onStoreEvent() sees only the event, yet must
// know which command may have caused it.
std::vector<std::string> PanelDriver::run(PanelCommand const& command) {
  // Failures noticed since the last command (a store event from outside) count for this one.
  m_currentOp = command.op;
  execute(command);
  // The flags change after execute(), not before. With ClickRow followed by Idle, the read marks
  // arrive while Idle executes, and onStoreEvent() accepts them because m_selectionSinceIdle is
  // still set; it is cleared only afterwards.
  switch (command.op) {
    case Op::RemoveSome:
    case Op::RemoveAll:
    case Op::RemoveSystemInstance:
    case Op::RemoveActionInSystem:
    case Op::RemoveCategory:
    case Op::ClickFilterButton:
    case Op::DeleteFromTreeMenu:
      // Read by DeleteFromTreeMenu to decide whether a custom node may be deleted now. It is set
      // even if the command removed nothing, which at worst skips a deletion that could have run.
      m_deletionSinceIdle = true;
      break;
    case Op::Idle:
      m_deletionSinceIdle = false;
      m_selectionSinceIdle = false;
      break;
    // What selects rows for the user. A search is not among them: it selects again the rows the
    // user had selected, which marks nothing read.
    case Op::ClickRow:
    case Op::CtrlClickRow:
    case Op::ShiftClickRow:
    case Op::ClickBelowRows:
    case Op::ClickReadColumn:
    case Op::RowMenu:
    case Op::SelectIssue:
    case Op::SelectFirstNewIssue:
    case Op::SelectInfoLine:
      m_selectionSinceIdle = true;
      break;
    default:
      break;
  }
  // Counting comes before the check, so with checkEvery at 10 the full checks follow the 10th,
  // 20th and 30th command. The count goes on across several runAll() calls on one driver.
  ++m_commandsRun;
  check(command, isCheckpoint());
  return std::exchange(m_failures, {});
}

bool PanelDriver::isCheckpoint() const {
  // The first condition also guards the modulo: with checkEvery at 0 every command is a checkpoint
  // and no division by zero happens.
  return m_options.checkEvery <= 1 || m_commandsRun % m_options.checkEvery == 0;
}

// Returns an empty string when every command passed, otherwise a report for the first one that did
// not. The driver stays usable after a clean run, so a test can change the harness directly and
// call this again to see the change noticed.
std::string PanelDriver::runAll(std::vector<PanelCommand> const& commands) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    std::vector<std::string> failures = run(commands[i]);
    // With checkEvery at 10 and 25 commands on a new driver, the full checks run after 10 and 20;
    // this adds one after 25. It is skipped if the last command was itself a checkpoint or has
    // failed already.
    if (failures.empty() && i + 1 == commands.size() && !isCheckpoint()) {
      // The session ends between checkpoints: what it left is checked in full.
      check(commands[i], true);
      failures = std::exchange(m_failures, {});
    }
    if (failures.empty()) {
      continue;
    }
    std::string report = "command " + std::to_string(i) + " " + commands[i].code() + " failed:\n";
    for (std::string const& failure : failures) {
      report += "  " + failure + "\n";
    }
    // The failing command is included, hence the + 1: a failure at index 2 lists three commands.
    // Commands from earlier runAll() calls are not part of the list.
    std::vector<PanelCommand> const prefix(commands.begin(),
                                           commands.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return report + "commands:\n" + PanelCommand::code(prefix);
  }
  return {};
}

// --- commands ----------------------------------------------------------------------------------

void PanelDriver::expectEvents(std::vector<Event> events) {
  // Replaces the whole queue. An empty list is meaningful too: it says the command must cause no
  // store event, so any that arrives is reported, apart from read changes the list may make
  // itself.
  m_expectedEvents.assign(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
}

std::vector<std::shared_ptr<IssueInstance>> PanelDriver::issuesAtPositions(std::uint32_t mask) const {
  IssueList issues;
  std::vector<PanelOracle::Entry> const& entries = m_oracle.entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    // Positions repeat every 32 bits. Mask 0x5 over 34 entries picks positions 0, 2 and 32,
    // because 32 % 32 is bit 0 again; position 33 falls on bit 1 and is left out.
    if ((mask >> (position % 32U)) & 1U) {
      issues.push_back(entries[position].issue);
    }
  }
  return issues;
}

// Targets are reduced modulo what exists at this moment, and a command without a target breaks out
// early. Where issues or clashes change, the oracle must be updated before the panel is touched:
// the callbacks run inside the panel call, and onListCall() computes the expected rows from the
// oracle as it stands then.
void PanelDriver::execute(PanelCommand const& command) {
  PanelHarness& h = *m_harness;
  // Takes the issues from the oracle and expects one event listing exactly those it really
  // removed. If none were there, the store must stay silent. It has to run before the matching
  // call on the store.
  auto const removal = [this](IssueList const& issues) {
    IssueList const removed = m_oracle.remove(issues);
    expectEvents(removed.empty() ? std::vector<Event>{}
                                 : std::vector<Event>{{Event::Kind::Removed, removed, false}});
  };
  // The list is chosen once, before the command acts, while rowCount asks the control again at
  // each call.
  ListHandle const& list = shownList();
  auto const rowCount = [&list] { return list.control->getItemCount(); };

  switch (command.op) {
    case Op::AddIssue: {
      std::size_t const category = command.index % PanelVocabulary::kCategories.size();
      PanelVocabulary::CategoryShape const& shape = PanelVocabulary::kCategories[category];
      // An issue without objects gets internal nodes but no message node, which leaves childless
      // nodes behind by design; the sequences keep to issues with objects.
      std::vector<std::uint32_t> const objects =
          command.objects.empty() ? std::vector<std::uint32_t>{31} : command.objects;
      auto issue = PanelHarness::makeIssue(shape.type, shape.systemInstance, shape.action, shape.message,
                                           objects, command.on, command.text.empty() ? "pipe" : command.text);
      issue->notificationKind = command.notify ? 2 : 0;
      // Every issue gets a later time than the one before, so no two share a time stamp, one of
      // the fields compared after a reopen.
      issue->timeStamp = datetime::DateTime(m_nextTimeStamp);
      m_nextTimeStamp += 1.0;
      // Oracle and store receive the same shared pointer; a copy on either side would fail the
      // address comparison in checkStore().
      m_oracle.add(issue, category, command.flag);
      expectEvents({{Event::Kind::Added, {issue}, command.flag}});
      h.store->issueAdd(issue, command.flag);
      break;
    }
    case Op::RemoveSome: {
      IssueList const issues = issuesAtPositions(command.index);
      removal(issues);
      h.store->issuesRemove(issues);
      break;
    }
    case Op::RemoveAll:
      m_oracle.removeAll();
      // Unlike the selective removals, this event is expected even when the store is already
      // empty.
      expectEvents({{Event::Kind::RemoveAll, {}, false}});
      h.store->removeAll();
      break;
    case Op::RemoveSystemInstance: {
      std::uint32_t const systemInstance =
          PanelVocabulary::kSystemInstances[command.index % PanelVocabulary::kSystemInstances.size()];
      // The parts left empty match anything, so this covers all actions and messages of the system
      // instance.
      removal(m_oracle.matchingKeys(systemInstance, std::nullopt, std::nullopt));
      log::issue::removeIssuesFromSystemInstance(guidOf(systemInstance));
      break;
    }
    case Op::RemoveActionInSystem: {
      std::uint32_t const action =
          PanelVocabulary::kActions[command.index % PanelVocabulary::kActions.size()];
      std::uint32_t const systemInstance =
          PanelVocabulary::kSystemInstances[command.second % PanelVocabulary::kSystemInstances.size()];
      removal(m_oracle.matchingKeys(systemInstance, action, std::nullopt));
      log::issue::removeIssuesFromActionAndSystem(guidOf(action), guidOf(systemInstance));
      break;
    }
    case Op::RemoveCategory: {
      PanelVocabulary::CategoryShape const& shape =
          PanelVocabulary::kCategories[command.index % PanelVocabulary::kCategories.size()];
      removal(m_oracle.matchingKeys(shape.systemInstance, shape.action, shape.message));
      log::issue::removeIssuesFromCategory(
          *categoryOf(shape.type, shape.systemInstance, shape.action, shape.message, 50));
      break;
    }
    case Op::MarkRead: {
      IssueList const issues = issuesAtPositions(command.index);
      // The oracle returns only the issues whose state really changes, and just those belong in
      // the event. The store is still given the whole selection: marking two issues read of which
      // one already is must yield an event with the other alone.
      IssueList const changed = m_oracle.setRead(issues, command.on);
      expectEvents(changed.empty() ? std::vector<Event>{}
                                   : std::vector<Event>{{Event::Kind::ReadChanged, changed, command.on}});
      h.store->readStateSet(issues, command.on);
      break;
    }
    case Op::ClickFilterButton: {
      std::size_t const button = command.index % h.filterButtons.size();
      m_oracle.filterToggle(button);
      h.filterButtons[button].native->click();
      break;
    }
    case Op::ClickNode: {
      // Without a failure list treeNodes() takes its quick walk. The index counts depth first
      // through the result: 7 with five nodes is the node at position 2.
      std::vector<NodeInfo> const nodes = treeNodes(nullptr);
      if (!nodes.empty()) {
        h.tree.native->click(*nodes[command.index % nodes.size()].node);
      }
      break;
    }
    case Op::ClickRow:
      if (rowCount() > 0) {
        // The modulo depends on the row count tested just before; with an empty list it would
        // divide by zero. The other row commands carry the same guard.
        list.native->click(command.index % rowCount());
      }
      break;
    case Op::CtrlClickRow:
      if (rowCount() > 0) {
        list.native->ctrlClick(command.index % rowCount());
      }
      break;
    case Op::ShiftClickRow:
      if (rowCount() > 0) {
        list.native->shiftClick(command.index % rowCount());
      }
      break;
    case Op::ClickBelowRows:
      // Rows count from 0, so the row count itself is the first position below the last row. In an
      // empty list that is 0.
      list.native->click(rowCount());
      break;
    case Op::ClickReadColumn:
      if (rowCount() > 0) {
        list.native->click(command.index % rowCount(), 1);
      }
      break;
    case Op::RowMenu:
      if (rowCount() > 0 && list.native->rightClick(command.index % rowCount()) != nullptr) {
        // Reaches the entries with ids 1 to 4: a second value of 6 gives 1 + 2 = 3.
        list.native->chooseMenuEntry(static_cast<int>(1 + command.second % 4));
      }
      break;
    case Op::TypeSearch:
      h.searchBox.native->type(command.text);
      break;
    case Op::Backspace:
      // Removes one to three characters, so the command is never without effect by its count
      // alone: index 5 gives 1 + 2 = 3.
      h.searchBox.native->backspace(1 + command.index % 3);
      break;
    case Op::ClearSearch:
      h.searchBox.control->setText("");
      break;
    case Op::NextUnread:
      h.nextButton.native->click();
      break;
    case Op::PreviousUnread:
      h.previousButton.native->click();
      break;
    case Op::Idle:
      h.idle();
      // The commit follows idle() because rows selected earlier are marked read during it, and
      // those marks should reach the project store too.
      commitToStore();
      break;
    case Op::Focus: {
      bool raised = false;
      switch (command.index % 4) {
        case 0:
          raised = h.tree.native->focus(command.on);
          break;
        case 1:
          raised = list.native->focus(command.on);
          break;
        case 2:
          raised = h.searchBox.native->focus(command.on);
          break;
        default:
          raised = h.extraInfo.native->focus(command.on);
          break;
      }
      // The new issues are forgotten only if the control really raised a focus change and gained
      // the focus. Losing it, or a call that raised nothing, leaves them as they are.
      if (raised && command.on) {
        m_oracle.newIssuesClear();
      }
      break;
    }
    case Op::SelectIssue: {
      std::vector<PanelOracle::Entry> const& entries = m_oracle.entries();
      if (entries.empty()) {
        break;
      }
      PanelOracle::Entry const entry = entries[command.index % entries.size()];
      // Selecting an issue is expected to switch on the filter of its type, since its node could
      // not be shown otherwise. The oracle has to know this before the panel acts.
      m_oracle.filterActivate(PanelVocabulary::filterOf(PanelVocabulary::kCategories[entry.category].type));
      log::issue::ui::vSelectMessageInstance(*entry.issue);
      break;
    }
    case Op::SelectFirstNewIssue:
      // The first new issue has to be looked up before newIssuesClear() forgets it. Without one no
      // filter changes, but the list of new issues is still cleared and the panel still called.
      if (std::shared_ptr<IssueInstance> const first = m_oracle.firstNewIssue()) {
        PanelOracle::Entry const* const entry = m_oracle.find(first.get());
        if (entry != nullptr) {
          m_oracle.filterActivate(
              PanelVocabulary::filterOf(PanelVocabulary::kCategories[entry->category].type));
        }
      }
      m_oracle.newIssuesClear();
      h.panel->selectFirstNewIssue();
      break;
    case Op::SelectInfoLine:
      if (std::size_t const lines = h.extraInfo.native->getItemCount(); lines > 0) {
        h.extraInfo.native->selectLine(command.index % lines);
      }
      break;
    case Op::DeleteFromTreeMenu: {
      std::vector<NodeInfo> const nodes = treeNodes(nullptr);
      if (nodes.empty()) {
        break;
      }
      NodeInfo const& target = nodes[command.index % nodes.size()];
      // Unless reachKnownFaults is set, the command does nothing to a custom node while a deletion
      // waits for idle or while any custom node is selected. Regression tests that need these
      // states set the option.
      if (!target.customPath.empty() && !m_options.reachKnownFaults) {
        node::NodeInterface const* const selected = h.tree.control->selectedNode();
        if (m_deletionSinceIdle || (selected != nullptr && !customPathOf(*selected).empty())) {
          break;
        }
      }
      qor::ui::PopupMenu const* const menu = h.tree.native->rightClick(*target.node);
      if (menu == nullptr || menu->entries().empty()) {
        break;
      }
      PanelOracle::NodeKey const& key = target.key;
      if (!target.customPath.empty()) {
        // The group's delete entry, or the clash handler's "Hide".
        m_oracle.clashNodeDelete(target.customPath);
        // The group and a single clash have different first entries, so the id is read from the
        // menu that was opened.
        h.tree.native->chooseMenuEntry(menu->entries().front().id());
        break;
      }
      // A key without a system instance is the issues group, whose entry empties the store and so
      // causes a RemoveAll event instead of a Removed one.
      if (!key.systemInstance) {
        m_oracle.removeAll();
        expectEvents({{Event::Kind::RemoveAll, {}, false}});
      } else {
        // An action node's entry takes the action within its system instance; a message node's
        // the message's category, action included.
        removal(m_oracle.matchingKeys(key.systemInstance, key.action, key.message));
      }
      h.tree.native->chooseMenuEntry(0);
      break;
    }
    case Op::AddClashSet: {
      // Sets and clashes are found again by the texts along their path, so each set needs a name
      // of its own; the running number provides it, also for the clash texts.
      std::uint32_t const number = m_nextCustomNumber++;
      PanelOracle::ClashSet set{"set" + std::to_string(number), {}};
      std::vector<std::shared_ptr<IssueInstance>> records;
      // Index 4 makes 4 % 3 + 1 = 2 clashes, each taking two objects. Missing ones are filled in:
      // with objects {36}, the first clash joins 36 and 32, the second 32 and 33.
      for (std::uint32_t c = 0; c < command.index % 3 + 1; ++c) {
        auto const object = [&](std::size_t at, std::uint32_t fallback) {
          return at < command.objects.size() ? command.objects[at] : fallback;
        };
        auto record = PanelHarness::makeClash(object(2 * c, 31 + c), object(2 * c + 1, 32 + c),
                                              "clash" + std::to_string(number) + "x" + std::to_string(c));
        record->read = command.on;
        // The panel shares the record, while the oracle keeps its expected read state beside it.
        // checkTree() compares the two, so the flag must not be read back from the record.
        set.clashes.push_back({record, command.on});
        records.push_back(std::move(record));
      }
      m_oracle.clashSetAdd(std::move(set));
      if (!h.addClashSet("set" + std::to_string(number), records)) {
        fail("the panel did not keep the clash set");
      }
      break;
    }
    case Op::ToggleCollisionFilter: {
      log::issue::ui::FiltersInterface& filters = h.panel->treeController()->filters();
      m_oracle.collisionFilterToggle();
      if (filters.boIsActive(log::issue::ui::FilterType::CollisionDetection)) {
        filters.vDeactivate(log::issue::ui::FilterType::CollisionDetection);
      } else {
        filters.vActivate(log::issue::ui::FilterType::CollisionDetection);
      }
      break;
    }
    case Op::MarkClash: {
      std::vector<NodeInfo> clashes = treeNodes(nullptr);
      // A path of three texts is a single clash: custom group, set, clash. Shorter paths are the
      // group and the sets, which this command leaves alone.
      std::erase_if(clashes, [](NodeInfo const& info) { return info.customPath.size() != 3; });
      if (clashes.empty()) {
        break;
      }
      NodeInfo const& target = clashes[command.index % clashes.size()];
      m_oracle.clashReadSet(target.customPath, command.on);
      log::issue::ui::UserControl::vOnNodesReadStateChanged(
          {dynamic_cast<node::NodeLeafInterface*>(target.node)}, command.on);
      break;
    }
    case Op::CloseAndReopen:
      // This replaces the harness, so h and list refer to destroyed objects afterwards. Nothing
      // below may use them.
      closeAndReopen();
      break;
  }
}

// Called for every event of the harness's store. An event is right if it is the next one expected,
// or if it is a read change the list may make by itself. Anything else fails, including events
// between commands, when a test changes the store directly; run() returns those with the next
// command.
void PanelDriver::onStoreEvent(Event const& event) {
  // Only the front of the queue is compared, so order counts. An event that does not match leaves
  // the queue as it is, and check() then reports the expected one as missing as well.
  if (!m_expectedEvents.empty() && m_expectedEvents.front() == event) {
    m_expectedEvents.pop_front();
    return;
  }
  if (event.kind == Event::Kind::ReadChanged) {
    // The list's own doing (selection, read toggle, menu): only issues of the rows it shows, each
    // really changing state, and each listed once.
    bool const toggled = m_currentOp == Op::ClickReadColumn || m_currentOp == Op::RowMenu;
    bool const selected = m_currentOp == Op::Idle && m_selectionSinceIdle;
    if (!toggled && !selected) {
      fail("the list changed read states without a toggle or a selection to mark: " + event.text());
    }
    // The snapshot holds the node's rows before the search text is applied, so an issue whose row
    // is hidden by a search still counts as shown here.
    std::set<IssueInstance const*> shown;
    for (Row const& row : m_snapshot.rows) {
      for (auto const& issue : row.issues) {
        shown.insert(issue.get());
      }
    }
    for (auto const& issue : event.issues) {
      if (!m_snapshot.valid || !shown.contains(issue.get())) {
        fail("read change of an issue the list does not show: " + event.text());
        break;
      }
    }
    // The oracle cannot foresee which rows the list marks, so it adopts the change, and
    // checkStore() then agrees with the store. The returned list has just the issues that really
    // switched; an unchanged or repeated one makes it differ from the event.
    IssueList const changed = m_oracle.setRead(event.issues, event.value);
    if (changed != event.issues) {
      fail("read change lists issues whose state did not change, or twice: " + event.text());
    }
    return;
  }
  fail("unexpected store event " + event.text() +
       (m_expectedEvents.empty() ? std::string() : ", expected " + eventsText(m_expectedEvents)));
}

// Records which rows the list should have at the moment it is filled. Later checks use this
// snapshot instead of asking the oracle anew, because the list itself keeps its rows until the
// next fill.
void PanelDriver::onListCall(ListHandle const& list, std::string const& call) {
  if (call.rfind("setItemAndColumnCounts(", 0) != 0) {
    return;
  }
  // Cleared before anything can fail: each early return below leaves the snapshot invalid, and
  // checkList() then treats the list as not filled.
  m_snapshot = {};
  node::NodeInterface* const selected = m_harness->tree.control->selectedNode();
  if (selected == nullptr) {
    fail("a list was filled without a selected tree node");
    return;
  }
  // One row per object, in order of first appearance, holding each issue once. An issue with
  // objects {33, 33, 36} gives two rows, 33 and 36, each with that issue a single time.
  auto const addRow = [this](std::uint32_t object, std::shared_ptr<IssueInstance> const& issue) {
    auto row = std::find_if(m_snapshot.rows.begin(), m_snapshot.rows.end(),
                            [object](Row const& candidate) { return candidate.object == object; });
    if (row == m_snapshot.rows.end()) {
      m_snapshot.rows.push_back({object, {}});
      row = std::prev(m_snapshot.rows.end());
    }
    if (std::find(row->issues.begin(), row->issues.end(), issue) == row->issues.end()) {
      row->issues.push_back(issue);
    }
  };
  // A node outside the issue tree gives no key, because its path does not start at "Issues", and
  // goes on to be tried as a custom node.
  if (std::optional<PanelOracle::NodeKey> const key = keyOfNode(*selected)) {
    m_snapshot.key = *key;
    for (PanelOracle::Entry const* entry : m_oracle.collect(*key)) {
      for (log::issue::ObjectIdentifier const& object : entry->issue->objects) {
        addRow(object.objectGuid.data1, entry->issue);
      }
    }
  } else if (PanelOracle::CustomPath path = customPathOf(*selected); !path.empty()) {
    // No value means the oracle does not know the node at all; an empty vector would be a known
    // node without clashes, which is a valid empty list.
    std::optional<std::vector<PanelOracle::Clash const*>> const clashes = m_oracle.clashesAt(path);
    if (!clashes) {
      fail("the clash list was filled for an unknown clash node " + textOf(*selected));
      return;
    }
    m_snapshot.customPath = std::move(path);
    for (PanelOracle::Clash const* clash : *clashes) {
      for (log::issue::ObjectIdentifier const& object : clash->record->objects) {
        addRow(object.objectGuid.data1, clash->record);
      }
    }
  } else {
    fail("a list was filled for an unknown node " + textOf(*selected));
    return;
  }
  m_snapshot.valid = true;
  m_snapshot.control = list.control.get();
}

// Finds the handle that belongs to the panel's current list control by comparing the controls
// themselves. If no list is current, or none of the spare ones matches, it is the issue list. The
// reference points into the harness and ends with it.
PanelDriver::ListHandle const& PanelDriver::shownList() const {
  if (log::issue::ui::ListControlInterface* const current = m_harness->panel->getCurrentListControl()) {
    std::shared_ptr<qor::ui::ListControl> const control = current->getListControl();
    for (ListHandle const& spare : m_harness->spareLists) {
      if (spare.control == control) {
        return spare;
      }
    }
  }
  return m_harness->list;
}

// --- reading the tree --------------------------------------------------------------------------

std::optional<PanelOracle::NodeKey> PanelDriver::keyOfNode(node::NodeInterface const& node) const {
  // Climbs the parent links up to the first node that is no BaseNode, putting each text in front.
  // For a message this gives Issues, si1, action11, msg21, from the top down.
  std::vector<std::string> path;
  node::NodeInterface const* current = &node;
  while (current != nullptr && dynamic_cast<BaseNode const*>(current) != nullptr) {
    path.insert(path.begin(), textOf(*current));
    auto const* const leaf = dynamic_cast<node::NodeLeafInterface const*>(current);
    current = leaf != nullptr ? leaf->pParentGet() : nullptr;
  }
  return keyOfPath(path);
}

// Turns the texts from the group down into a key, or nothing if they do not fit the issue tree.
// Issues alone gives the empty key; Issues, si1, action11, msg21 gives 1, 11 and 21.
std::optional<PanelOracle::NodeKey> PanelDriver::keyOfPath(std::vector<std::string> const& path) {
  if (path.empty() || path.size() > 4 || path[0] != "Issues") {
    return std::nullopt;
  }
  PanelOracle::NodeKey key;
  if (path.size() >= 2) {
    key.systemInstance = numberAfter(path[1], "si");
    if (!key.systemInstance) {
      return std::nullopt;
    }
  }
  if (path.size() >= 3) {
    if (auto const action = numberAfter(path[2], "action")) {
      key.action = action;
    } else if (auto const message = numberAfter(path[2], "msg"); message && path.size() == 3) {
      // Action 0 stands for no action: the message sits directly below its system instance, so
      // Issues, si1, msg21 gives 1, 0 and 21. The size test in the condition refuses anything
      // below such a message.
      key.action = 0;
      key.message = message;
    } else {
      return std::nullopt;
    }
  }
  if (path.size() == 4) {
    key.message = numberAfter(path[3], "msg");
    // Since 0 is reserved for a missing action, a message below a node called action0 has no valid
    // key; it would otherwise equal that of a message without an action.
    if (!key.message || key.action == 0U) {
      return std::nullopt;
    }
  }
  return key;
}

// Gives the texts from the custom group down to the node, but only if the climb really reaches a
// CustomGroupNode. Any other node yields an empty path, which callers read as not being a custom
// node.
PanelOracle::CustomPath PanelDriver::customPathOf(node::NodeInterface const& node) {
  PanelOracle::CustomPath path;
  node::NodeInterface const* current = &node;
  while (current != nullptr && dynamic_cast<CustomBaseNode const*>(current) != nullptr) {
    path.insert(path.begin(), textOf(*current));
    if (dynamic_cast<CustomGroupNode const*>(current) != nullptr) {
      return path;
    }
    auto const* const leaf = dynamic_cast<node::NodeLeafInterface const*>(current);
    current = leaf != nullptr ? leaf->pParentGet() : nullptr;
  }
  return {};
}

// Lists the nodes of the filter tree depth first. With a failure list it also checks each node's
// place and kind; with nullptr it only collects, for commands that pick a target. The text of the
// collision-detection tree is written if clashTree is given. Without a controller or a filter tree
// the result is empty.
std::vector<PanelDriver::NodeInfo> PanelDriver::treeNodes(std::vector<std::string>* failures,
                                                          std::string* clashTree) const {
  std::vector<NodeInfo> nodes;
  log::issue::ui::TreeControllerInterface* const controller = m_harness->panel->treeController();
  if (controller == nullptr || !controller->filters().filterTree()) {
    return nodes;
  }
  auto const complain = [failures](std::string text) {
    if (failures != nullptr) {
      failures->push_back(std::move(text));
    }
  };
  auto const children = [](node::NodeInterface const& node) {
    auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(&node);
    return parent != nullptr ? parent->childNodesGet() : std::vector<node::NodeInterface*>{};
  };

  // The collision-detection tree, as "text[child child[...]]".
  auto const visitCustom = [&](auto const& self, node::NodeInterface& node) -> std::string {
    std::string text = textOf(node);
    PanelOracle::CustomPath path = customPathOf(node);
    if (path.empty()) {
      complain("node " + text + " in the collision-detection tree is no custom node");
    } else {
      nodes.push_back({&node, {}, std::move(path), text, false});
    }
    // Children are joined by spaces, so a set with clashes a and b becomes "set[a b]", and a node
    // without children is just its text. checkTree() compares this with the oracle's text
    // character by character.
    std::string inner;
    for (node::NodeInterface* const child : children(node)) {
      inner += (inner.empty() ? "" : " ") + self(self, *child);
    }
    return inner.empty() ? text : text + "[" + inner + "]";
  };

  // Checking, every node's key comes from its own parent links; for a command's choice of node
  // (the hot path of the fuzzer) from the walk's path, which is the same in a tree that passes
  // the checks, and the placement checks are skipped.
  bool const checking = failures != nullptr;
  auto const visitIssue = [&](auto const& self, node::NodeInterface& node, std::size_t depth,
                              std::vector<std::string>& path) -> void {
    std::string const text = textOf(node);
    // All levels of the walk share this one path, so every return must pop what was pushed here,
    // or the siblings that follow would get keys that are too deep.
    path.push_back(text);
    std::optional<PanelOracle::NodeKey> const key = checking ? keyOfNode(node) : keyOfPath(path);
    auto const* const message = dynamic_cast<MessageNode const*>(&node);
    std::vector<node::NodeInterface*> const below = children(node);
    if (!checking) {
      // A node without a valid key is not offered as a target, but the walk still goes through its
      // children.
      if (key) {
        nodes.push_back({&node, *key, {}, text, message != nullptr});
      }
      for (node::NodeInterface* const child : below) {
        self(self, *child, depth + 1, path);
      }
      path.pop_back();
      return;
    }
    auto const* const internal = dynamic_cast<InternalNode const*>(&node);
    if (!key) {
      complain("node " + text + " at depth " + std::to_string(depth) +
               " is not where the issue tree puts it");
    } else if (message != nullptr) {
      if (!key->message) {
        complain("message node " + text + " is not at a message's place");
      }
      if (!below.empty()) {
        complain("message node " + text + " has children");
      }
    } else if (internal != nullptr) {
      // The kind follows from how much of the key is filled: none is the group, a system instance
      // alone is that instance, and an action makes it an action node. A key with a message
      // belongs to message nodes, which the next condition enforces.
      InternalNodeType const expected = !key->systemInstance ? InternalNodeType::Group
                                        : !key->action       ? InternalNodeType::SystemInstance
                                                             : InternalNodeType::Action;
      if (key->message || internal->m_type != expected) {
        complain("internal node " + text + " of the wrong kind");
      }
      if (below.empty()) {
        complain("internal node " + text + " without children");
      }
    } else {
      complain("node " + text + " is neither an internal nor a message node");
    }
    if (key) {
      nodes.push_back({&node, *key, {}, text, message != nullptr});
    }
    std::set<std::string> siblings;
    for (node::NodeInterface* const child : below) {
      // Equal siblings would have equal keys, and checkTree() gathers message keys in a set, where
      // the second would vanish unnoticed.
      if (!siblings.insert(textOf(*child)).second) {
        complain("two sibling nodes " + textOf(*child) + " below " + text);
      }
      self(self, *child, depth + 1, path);
    }
    path.pop_back();
  };

  std::size_t groups = 0;
  std::size_t customGroups = 0;
  for (node::NodeInterface* const child : controller->filters().filterTree()->childNodesGet()) {
    // Every child of the root that is no custom group is walked as an issue tree, so a stray node
    // there is reported for lacking a valid key.
    if (dynamic_cast<CustomGroupNode const*>(child) != nullptr) {
      std::string const text = visitCustom(visitCustom, *child);
      if (clashTree != nullptr) {
        *clashTree += (clashTree->empty() ? "" : " ") + text;
      }
      ++customGroups;
    } else {
      std::vector<std::string> path;
      visitIssue(visitIssue, *child, 1, path);
      ++groups;
    }
  }
  if (groups > 1 || customGroups > 1) {
    complain("the tree's root holds " + std::to_string(groups) + " issue groups and " +
             std::to_string(customGroups) + " custom groups");
  }
  return nodes;
}

// --- checks ------------------------------------------------------------------------------------

void PanelDriver::check(PanelCommand const& command, bool expensive) {
  // Whatever is left in the queue was not sent, or came in another form. The queue is cleared so
  // that the next command is not blamed for it again.
  if (!m_expectedEvents.empty()) {
    fail("store events missing: " + eventsText(m_expectedEvents));
    m_expectedEvents.clear();
  }
  for (CapturedAssert const& report : m_asserts.reports()) {
    fail("assertion report: " + report.message + " (" + report.function + ")");
  }
  m_asserts.clear();
  // The tree, counter and row comparisons need both the option and a checkpoint. Events, assertion
  // reports, contract violations, the store and the list's basic state are checked after every
  // command.
  bool const full = m_options.fullChecks && expensive;
  if (full && m_options.checkEvery > 1) {
    // The walk the control skips around each operation in this mode.
    ui::headless::HeadlessTreeControl& tree = *m_harness->tree.native;
    // The result of the walk is ignored because violations arrive through the handler in
    // m_violations. It must therefore run before that list is read just below.
    tree.contractCheckSet(true);
    (void)tree.checkContract();
    tree.contractCheckSet(false);
  }
  for (std::string const& violation : m_violations) {
    fail("tree control contract: " + violation);
  }
  m_violations.clear();
  checkStore();
  if (full) {
    checkTree();
    checkCounts();
  }
  checkList(command.op == Op::Idle, full);
}

// Compares instances by address and position, since commands choose issues by position and both
// sides must mean the same one. A different count or instance ends the check, as all later
// positions would differ too; wrong read flags are listed one by one.
void PanelDriver::checkStore() {
  IssueList const stored = m_harness->store->issuesGet();
  std::vector<PanelOracle::Entry> const& entries = m_oracle.entries();
  if (stored.size() != entries.size()) {
    fail("store holds " + std::to_string(stored.size()) + " issues, expected " +
         std::to_string(entries.size()));
    return;
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != entries[i].issue) {
      fail("store position " + std::to_string(i) + " holds another issue");
      return;
    }
    if (stored[i]->read != entries[i].read) {
      fail("issue at store position " + std::to_string(i) + " is " + (stored[i]->read ? "read" : "unread") +
           ", expected the opposite");
    }
  }
}

void PanelDriver::checkTree() {
  PanelHarness& h = *m_harness;
  std::vector<std::string> structure;
  std::string clashTree;
  std::vector<NodeInfo> const nodes = treeNodes(&structure, &clashTree);
  for (std::string& failure : structure) {
    fail("tree: " + std::move(failure));
  }

  std::set<PanelOracle::MessageKey> shown;
  for (NodeInfo const& info : nodes) {
    if (info.isMessage && info.key.message) {
      // Reading the system instance and action without a test is allowed here: keyOfPath() fills
      // both whenever it fills the message.
      shown.emplace(*info.key.systemInstance, *info.key.action, *info.key.message);
    }
  }
  std::set<PanelOracle::MessageKey> const expected = m_oracle.expectedMessageNodes();
  // Leaves out action 0, as the tree shows no node for it: 1, 11, 21 becomes "si1/action11/msg21",
  // and 1, 0, 21 becomes "si1/msg21".
  auto const keyName = [](PanelOracle::MessageKey const& key) {
    return "si" + std::to_string(std::get<0>(key)) + "/" +
           (std::get<1>(key) != 0 ? "action" + std::to_string(std::get<1>(key)) + "/" : std::string()) +
           "msg" + std::to_string(std::get<2>(key));
  };
  for (PanelOracle::MessageKey const& key : expected) {
    if (!shown.contains(key)) {
      fail("tree lacks the message node " + keyName(key));
    }
  }
  for (PanelOracle::MessageKey const& key : shown) {
    if (!expected.contains(key)) {
      fail("tree shows the message node " + keyName(key) + " of no stored issue with its type filter on");
    }
  }
  // The comparisons above look at message nodes only. This catches an issues group or other
  // internal node that stays behind when no message is left to show.
  bool const issueNodesShown =
      std::any_of(nodes.begin(), nodes.end(), [](NodeInfo const& info) { return info.customPath.empty(); });
  if (expected.empty() && issueNodesShown) {
    fail("tree shows issue nodes while no stored issue passes the type filters");
  }
  if (std::string const clashes = m_oracle.expectedClashTree(); clashTree != clashes) {
    fail("tree shows the clash tree \"" + clashTree + "\", expected \"" + clashes + "\"");
  }
  for (PanelOracle::ClashSet const& set : m_oracle.clashSets()) {
    for (PanelOracle::Clash const& clash : set.clashes) {
      if (clash.record->read != clash.read) {
        fail("clash " + clash.record->text + " is " + (clash.read ? "unread" : "read") +
             ", expected the opposite");
      }
    }
  }

  // The count finds items whose nodes are gone, the lookup below finds nodes without an item.
  // Either alone would miss one item being exchanged for another.
  if (h.tree.native->itemCount() != nodes.size()) {
    fail("tree control holds " + std::to_string(h.tree.native->itemCount()) + " items for " +
         std::to_string(nodes.size()) + " nodes");
  }
  for (NodeInfo const& info : nodes) {
    if (!h.tree.native->hasItem(*info.node)) {
      fail("tree control shows no item for node " + info.text);
      continue;
    }
    std::size_t unread = 0;
    std::string name = keyText(info.key);
    if (info.customPath.empty()) {
      unread = m_oracle.unreadCount(info.key);
    } else {
      name = info.text;
      if (auto const clashes = m_oracle.clashesAt(info.customPath)) {
        unread = static_cast<std::size_t>(std::count_if(
            clashes->begin(), clashes->end(), [](PanelOracle::Clash const* clash) { return !clash->read; }));
      }
    }
    // A node with one unread issue must read like "set [1]", and one without any must show its
    // bare text. Bold type has to follow the same count.
    std::string const text = unread == 0 ? info.text : info.text + " [" + std::to_string(unread) + "]";
    std::string const actual = h.tree.control->nodeTextGet(*info.node);
    if (actual != text) {
      fail("tree node " + name + " shows \"" + actual + "\", expected \"" + text + "\"");
    }
    if (h.tree.control->nodeBoldGet(*info.node) != (unread != 0)) {
      fail("tree node " + name + (unread != 0 ? " not bold" : " bold") + " with " + std::to_string(unread) +
           " unread");
    }
  }
}

void PanelDriver::checkCounts() {
  PanelHarness& h = *m_harness;
  // The order must be that of the filter buttons, since the index is used for type, label and
  // button alike.
  static constexpr std::array<Category::Type, 3> kTypes{Category::Type::Error, Category::Type::Warning,
                                                        Category::Type::Message};
  static constexpr std::array<char const*, 3> kLabels{"Errors", "Warnings", "Messages"};
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    PanelOracle::Counts const counts = m_oracle.counts(kTypes[i]);
    // With two of five errors unread the button reads "2/5 Errors"; with none unread it reads "5
    // Errors".
    std::string const expected = (counts.unread != 0 ? std::to_string(counts.unread) + "/" : std::string()) +
                                 std::to_string(counts.total) + " " + kLabels[i];
    std::string const actual = h.filterButtons[i].control->getText();
    if (actual != expected) {
      fail("filter button shows \"" + actual + "\", expected \"" + expected + "\"");
    }
  }

  std::uint32_t const unread = m_oracle.unreadTotal();
  std::string const text = h.unreadCount.control->getText();
  bool shows = false;
  if (unread == 0) {
    shows = text == "No unread issues";
  } else if (text == std::to_string(unread) + " unread") {
    shows = true;
  } else if (std::size_t const of = text.find(" of "); of != std::string::npos) {
    // While the user steps through the unread issues: "4 of 12" or "1..3 of 12".
    std::string_view const range = std::string_view(text).substr(0, of);
    // For "1..3 of 12" the range is "1..3", split around its two dots, and the text four
    // characters past the start of " of " is "12". The total must equal the unread count; the
    // range is only tested for being numbers, as the oracle does not follow the navigator's
    // position.
    std::size_t const dots = range.find("..");
    bool const rangeOk = dots == std::string_view::npos
                             ? isNumber(range)
                             : isNumber(range.substr(0, dots)) && isNumber(range.substr(dots + 2));
    shows = rangeOk && text.substr(of + 4) == std::to_string(unread);
  }
  if (!shows) {
    fail("navigator shows \"" + text + "\" with " + std::to_string(unread) + " unread");
  }
  bool const enabled = unread != 0;
  if (h.nextButton.native->isEnabled() != enabled || h.previousButton.native->isEnabled() != enabled) {
    fail(std::string("navigator buttons ") + (enabled ? "disabled" : "enabled") + " with " +
         std::to_string(unread) + " unread");
  }

  // The expected number leaves out issues added with the store's own flag, which counting
  // listeners skip, so it can be lower than the number of issues in the store.
  if (log::issue::ui::UserControl::iGetNumberOfIssues() != m_oracle.countedTotal()) {
    fail("panel counts " + std::to_string(log::issue::ui::UserControl::iGetNumberOfIssues()) +
         " issues, expected " + std::to_string(m_oracle.countedTotal()));
  }
  if (log::issue::ui::UserControl::iGetNumberOfNewIssues() != m_oracle.newIssueCount()) {
    fail("panel counts " + std::to_string(log::issue::ui::UserControl::iGetNumberOfNewIssues()) +
         " new issues, expected " + std::to_string(m_oracle.newIssueCount()));
  }
  if (h.panel->boAreThereAnyUnreadMessagesRemainingThatCausedNotificationToBeDisplayed() !=
      (m_oracle.firstNewIssue() != nullptr)) {
    fail("panel disagrees on whether a notifying new issue remains");
  }
}

// Settled means the command was Idle: the list may lag behind the selected node until then, so
// their agreement is demanded only after it. Rows are compared only if withRows is set.
void PanelDriver::checkList(bool settled, bool withRows) {
  PanelHarness& h = *m_harness;
  node::NodeInterface* const selected = h.tree.control->selectedNode();
  log::issue::ui::ListControlInterface const* const current = h.panel->getCurrentListControl();
  ListHandle const& shown = shownList();
  // Exactly one list control is visible: the current one, or the issue list without one.
  if (!shown.native->isVisible()) {
    fail("the current list control is hidden");
  }
  for (ListHandle const* other : [&] {
         std::vector<ListHandle const*> lists{&h.list};
         for (ListHandle const& spare : h.spareLists) {
           lists.push_back(&spare);
         }
         return lists;
       }()) {
    if (other != &shown && other->native->isVisible()) {
      fail("a list control that is not current is visible");
    }
  }
  // Without a current list the last snapshot no longer describes anything. Dropping it means the
  // next list must be filled anew before it passes the check below.
  if (current == nullptr) {
    m_snapshot = {};
    if (h.list.control->getItemCount() != 0) {
      fail("no list control is current, yet the list shows " +
           std::to_string(h.list.control->getItemCount()) + " rows");
    }
    if (settled && selected != nullptr) {
      fail("after idle the tree node " + textOf(*selected) + " is selected without a list");
    }
    return;
  }
  // A valid snapshot is not enough; it must come from the control now shown, or the rows of one
  // list would be held against another.
  if (!m_snapshot.valid || m_snapshot.control != shown.control.get()) {
    fail("the current list was never filled");
    return;
  }
  bool const custom = !m_snapshot.customPath.empty();
  // The two values must be opposites: a clash node goes with a clash list, an issue node with the
  // issue list. Equal values mean the wrong kind of list is current.
  if (custom == h.panel->isIssueListControlCurrent()) {
    fail(custom ? "the issue list is current with the rows of a clash node"
                : "a clash list is current with the rows of an issue node");
  }
  // For a selected node without a key, the fallback is a key with system instance 0 rather than an
  // empty one. The empty key is that of the issues group, and a foreign node would pass as the
  // group while its rows are shown.
  if (settled) {
    if (selected == nullptr) {
      fail("after idle a list is current without a selected node");
    } else if (custom ? customPathOf(*selected) != m_snapshot.customPath
                      : !(keyOfNode(*selected).value_or(PanelOracle::NodeKey{std::uint32_t{0}, {}, {}}) ==
                          m_snapshot.key)) {
      fail("after idle the list shows the rows of another node than the selected " + textOf(*selected));
    }
  }
  if (!withRows) {
    return;
  }

  std::string const search = folded(h.searchBox.control->getText());
  std::vector<Row const*> rows;
  for (Row const& row : m_snapshot.rows) {
    // A row stays if any of its issues contains the search text, ignoring case, and the order is
    // kept. The search is applied to the snapshot here rather than when the list is filled, so
    // typing needs no new snapshot.
    bool const matches =
        search.empty() || std::any_of(row.issues.begin(), row.issues.end(), [&](auto const& issue) {
          return folded(issue->text).find(search) != std::string::npos;
        });
    if (matches) {
      rows.push_back(&row);
    }
  }
  std::string const where = custom ? m_snapshot.customPath.back() : keyText(m_snapshot.key);
  std::size_t const count = shown.control->getItemCount();
  if (count != rows.size()) {
    fail("list shows " + std::to_string(count) + " rows, expected " + std::to_string(rows.size()) +
         " for node " + where + (search.empty() ? std::string() : " and search \"" + search + "\""));
    return;
  }
  // The object's cell: the issue list's third column, the clash list's first (both the object name).
  std::size_t const objectColumn = custom ? 0 : 2;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string const object = shown.control->itemTextGet({r, objectColumn});
    std::string const expected = "1:" + std::to_string(rows[r]->object);
    if (object != expected) {
      fail("list row " + std::to_string(r) + " shows object \"" + object + "\", expected \"" + expected +
           "\"");
      // If the row shows another object, its bold state says nothing about the expected row, so
      // that comparison is skipped.
      continue;
    }
    // The issues come from the snapshot, but their read state is looked up now, so marks made
    // since the fill count. One unread issue makes the whole row bold. Issues or clashes the
    // oracle no longer knows count as read.
    bool const unread = std::any_of(rows[r]->issues.begin(), rows[r]->issues.end(), [&](auto const& issue) {
      if (custom) {
        return !m_oracle.clashRead(issue.get()).value_or(true);
      }
      PanelOracle::Entry const* const entry = m_oracle.find(issue.get());
      return entry != nullptr && !entry->read;
    });
    if (shown.control->itemStyleGet({r, 0}).isBold() != unread) {
      fail("list row " + std::to_string(r) + (unread ? " not bold while unread" : " bold while read"));
    }
  }
}

}  // namespace qor::test::reliability

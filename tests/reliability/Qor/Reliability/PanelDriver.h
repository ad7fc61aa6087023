#pragma once

#include "ProjectStore/ProjectStore.h"
#include "ProjectStore/ProjectStoreRecorder.h"
#include "ProjectStore/SqliteProjectStore.h"
#include "Qor/Reliability/PanelCommand.h"
#include "Qor/Reliability/PanelOracle.h"
#include "Qor/Reliability/StoreEventRecorder.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::test::reliability {

// Runs panel commands against the whole panel (the panel harness: headless toolkit, real store)
// and against the oracle side by side, and after every command compares what the panel shows
// with what the oracle says it should show:
// - the store holds the oracle's issues in the oracle's order with the oracle's read states, and
//   every store event is the one the command must cause (read changes made by the list itself
//   must come from a read toggle, or at idle from rows that a user or host selection picked since
//   the previous idle call, never from the unread navigator's steps alone; they must concern
//   issues of the rows shown and are then followed);
// - the tree holds exactly one message node per category of the stored issues whose type filter
//   is on, each under its issues group / system instance / action, no internal node without
//   children, beside them the collision-detection tree as its handler holds it while its filter is
//   on, one toolkit item per node, and every node's text and boldness show its unread count;
// - the filter buttons show the counts, the navigator the unread total with its buttons enabled
//   exactly when it is not 0, and the panel's issue and new-issue counts are the oracle's;
// - the list shown (the issue list, or the clash list for a clash node) holds the rows of the
//   issues or clashes that the selected node had when it was last filled (one row per object, in
//   order of first appearance, bold while unread), narrowed by the search text; without a current
//   list the issue list is shown and empty; after an idle call a selected node always has its list;
// - no assertion report and no violation of the headless tree's contract happened;
// - the project store the host records the session to (in memory, committed at every idle call)
//   gives back, when the panel is closed and opened again, the oracle's issues with their texts,
//   objects, times and read states, and nothing else.
// Nothing here uses gtest: the property tests, the fuzzers and the regression tests share it.
class PanelDriver {
 public:
  struct Options {
    // Check after every command (off: only the cheap consistency checks, for fuzzing speed).
    bool fullChecks = true;
    // The expensive checks (tree, counts, list rows, the headless tree's contract walk) after
    // every this many commands and after the last command of runAll; the cheap ones (store
    // contents and events, assertion reports, which list is shown) after every command. 1: all
    // after every command. A fault that shows and heals between two checkpoints goes unseen, so
    // the tests keep 1; the fuzzer runs many more sessions with a larger step.
    std::size_t checkEvery = 1;
    // Off: a DeleteFromTreeMenu on a clash node is carried out only where no clash node is
    // selected and no deletion awaits idle. That kept the random sessions going while two faults
    // there were open (PanelRegressionTest has them); they are fixed, so every session reaches
    // them now, and the switch stays for the next fault that needs fencing off.
    bool reachKnownFaults = true;
    // The in-memory project store the session records to. Null: a new one. Given (one store for
    // many sessions, as the fuzzer keeps it): emptied first (SqliteProjectStore::clear), so the
    // session starts from an empty store all the same, without a new connection, schema and
    // statements each time.
    std::shared_ptr<issuelog::SqliteProjectStore> projectStore;
  };

  PanelDriver();
  explicit PanelDriver(Options options);
  ~PanelDriver();
  PanelDriver(PanelDriver const&) = delete;
  PanelDriver& operator=(PanelDriver const&) = delete;

  // Runs one command and checks; answers the failures found since the previous command (empty:
  // all held).
  std::vector<std::string> run(PanelCommand const& command);
  // Runs the commands in order and stops at the first that fails; answers "" when all held,
  // otherwise the failing command's position, its code, the failures and the commands up to it.
  std::string runAll(std::vector<PanelCommand> const& commands);

  [[nodiscard]] PanelHarness& harness() { return *m_harness; }
  [[nodiscard]] PanelOracle const& oracle() const { return m_oracle; }
  [[nodiscard]] std::uint64_t commandsRun() const { return m_commandsRun; }
  // The project store the session records to (Options::projectStore or the driver's own).
  [[nodiscard]] issuelog::SqliteProjectStore& projectStore() { return *m_projectStore; }

 private:
  struct Row {
    std::uint32_t object = 0;
    std::vector<std::shared_ptr<log::issue::IssueInstance>> issues;
  };
  // What the shown list was filled with: the selected node and its rows at that time.
  struct ListSnapshot {
    bool valid = false;
    qor::ui::ListControl const* control = nullptr;
    PanelOracle::NodeKey key;            // an issue node
    PanelOracle::CustomPath customPath;  // a clash node (not empty)
    std::vector<Row> rows;
  };
  struct NodeInfo {
    node::NodeInterface* node = nullptr;
    PanelOracle::NodeKey key;
    PanelOracle::CustomPath customPath;  // not empty for the nodes of the collision-detection tree
    std::string text;
    bool isMessage = false;
  };
  using ListHandle = ui::headless::HeadlessControl<qor::ui::ListControl, ui::headless::HeadlessListControl>;

  void execute(PanelCommand const& command);
  void attach();
  void detach();
  void commitToStore();
  void closeAndReopen();
  void expectEvents(std::vector<StoreEventRecorder::Event> events);
  void onStoreEvent(StoreEventRecorder::Event const& event);
  void onListCall(ListHandle const& list, std::string const& call);

  // The filter tree's nodes, depth first; with `failures`, what is misplaced in it and the shown
  // clash tree as text.
  [[nodiscard]] std::vector<NodeInfo> treeNodes(std::vector<std::string>* failures,
                                                std::string* clashTree = nullptr) const;
  [[nodiscard]] std::optional<PanelOracle::NodeKey> keyOfNode(node::NodeInterface const& node) const;
  // The key of the node at the end of `path`, the texts from the issues group down.
  [[nodiscard]] static std::optional<PanelOracle::NodeKey> keyOfPath(std::vector<std::string> const& path);
  [[nodiscard]] static PanelOracle::CustomPath customPathOf(node::NodeInterface const& node);
  // The list control the panel shows now, with its native.
  [[nodiscard]] ListHandle const& shownList() const;
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> issuesAtPositions(
      std::uint32_t mask) const;

  void check(PanelCommand const& command, bool expensive);
  [[nodiscard]] bool isCheckpoint() const;
  void checkStore();
  void checkTree();
  void checkCounts();
  // With `withRows`, also the rows shown against the snapshot and the search.
  void checkList(bool settled, bool withRows);
  void fail(std::string text) { m_failures.push_back(std::move(text)); }

  Options m_options;
  CapturingAssertSink m_asserts;
  std::vector<std::string> m_violations;
  ui::headless::HeadlessTreeControl::ViolationHandler m_previousViolationHandler;
  PanelOracle m_oracle;
  std::unique_ptr<PanelHarness> m_harness;
  std::shared_ptr<StoreEventRecorder> m_recorder;
  std::weak_ptr<log::issue::IssueStorage> m_previousStorage;
  std::shared_ptr<issuelog::SqliteProjectStore> m_projectStore;
  std::shared_ptr<issuelog::ProjectStoreRecorder> m_storeRecorder;
  bool m_panelRegisteredHere = false;  // after a reopen the driver, not the harness, registered the panel

  std::deque<StoreEventRecorder::Event> m_expectedEvents;
  ListSnapshot m_snapshot;
  std::vector<std::string> m_failures;
  std::uint64_t m_commandsRun = 0;
  double m_nextTimeStamp = 1.0;
  std::uint32_t m_nextCustomNumber = 1;
  bool m_deletionSinceIdle = false;   // a filter-tree deletion may await the next idle call
  bool m_selectionSinceIdle = false;  // rows may have been selected by other means than navigation
  PanelCommand::Op m_currentOp = PanelCommand::Op::Idle;
};

}  // namespace qor::test::reliability

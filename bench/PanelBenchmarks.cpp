// The timed scenarios. For every size the panel over the real store ("panel"), the same panel
// over the linear-scan store ("reference"), the Qt peer ("peer") and the floor ("floor") run the
// same scenario one after the other in this process, so their ratios hold on a shared machine.
// Times are the thread's CPU time (manual time), one operation per iteration.
//
// Names: "<scenario>/<variant>/<issues>". bench/report.py turns the JSON output into
// docs/performance.md.

#include "Qor/Bench/BenchFloor.h"
#include "Qor/Bench/BenchPanel.h"
#include "Qor/Bench/IssueSetGenerator.h"
#include "Qor/Bench/QtIssuePeer.h"
#include "Qor/Bench/ThreadCpuClock.h"
#include "QorIssueUi/Core/Node/NodeInterface.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"

#include <QGuiApplication>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qor::bench::BenchFloor;
using qor::bench::BenchPanel;
using qor::bench::IssueSet;
using qor::bench::IssueSetGenerator;
using qor::bench::QtIssuePeer;
using qor::bench::ThreadCpuClock;
using IssuePtr = std::shared_ptr<qor::log::issue::IssueInstance>;

constexpr std::size_t kReadStateColumn = 1;
constexpr std::size_t kToggledRows = 10'000;
// The message node that is selected between scenarios ("home") and the one a message-node
// selection clicks.
constexpr std::uint32_t kHomeMessage = 0;
constexpr std::uint32_t kOtherMessage = 1;
// The first keystroke and the second of the search.
constexpr char const* kFirstKeystroke = "v";
constexpr char const* kSecondKeystroke = "a";

std::vector<std::size_t> g_sizes{10'000, 100'000, 1'000'000};
// Seconds of timed work for the scenarios whose iterations the library chooses.
double g_minTime = 0.2;

// Everything built over one issue set, kept while the scenarios of that size run.
struct World {
  std::size_t size = 0;
  IssueSet set;
  std::unique_ptr<BenchPanel> panel;
  std::unique_ptr<BenchPanel> reference;
  std::unique_ptr<QtIssuePeer> peer;
  std::unique_ptr<BenchFloor> floor;
};

std::unique_ptr<World> g_world;

std::unique_ptr<BenchPanel> attachedPanel(BenchPanel::StoreKind kind, IssueSet const& set) {
  auto panel = std::make_unique<BenchPanel>(kind);
  for (IssuePtr const& issue : set.issues) {
    panel->store->issueAdd(issue);
  }
  panel->attach();
  panel->expandTopLevels();
  panel->click(*panel->messageNode(0, 0, kHomeMessage));
  panel->clearLogs();
  return panel;
}

// The issue set of `size`, built on first use; the panels, the peer and the floor over it are
// built by the accessors below when a scenario first needs them (and again after a remove-all
// emptied them).
World& world(std::size_t size) {
  if (!g_world || g_world->size != size) {
    g_world.reset();
    g_world = std::make_unique<World>();
    g_world->size = size;
    g_world->set = IssueSetGenerator().generate(size);
  }
  return *g_world;
}

BenchPanel& panelOf(World& w, bool reference) {
  std::unique_ptr<BenchPanel>& panel = reference ? w.reference : w.panel;
  if (!panel || panel->store->size() == 0) {
    panel =
        attachedPanel(reference ? BenchPanel::StoreKind::LinearScan : BenchPanel::StoreKind::Indexed, w.set);
    if (reference) {
      // The reference must show what the panel shows, or the comparison means nothing: the same
      // tree, and the same texts and boldness where the user looks (every node would cost the
      // reference minutes at a million issues).
      BenchPanel& indexed = panelOf(w, false);
      if (indexed.tree.native->structure() != panel->tree.native->structure() ||
          indexed.repaint() != panel->repaint()) {
        std::fprintf(stderr, "The reference panel's tree differs from the panel's at %zu issues.\n", w.size);
        std::abort();
      }
    }
  }
  return *panel;
}

QtIssuePeer& peerOf(World& w) {
  if (!w.peer || w.peer->groupItem() == nullptr) {
    w.peer = std::make_unique<QtIssuePeer>();
    for (IssuePtr const& issue : w.set.issues) {
      w.peer->add(issue);
    }
  }
  return *w.peer;
}

BenchFloor& floorOf(World& w) {
  if (!w.floor) {
    w.floor = std::make_unique<BenchFloor>(w.set);
  }
  return *w.floor;
}

// Puts back the read flags the set was generated with, through the panel's store so its counts
// follow.
void restoreReadFlags(World& w, BenchPanel& panel) {
  std::vector<IssuePtr> toRead;
  std::vector<IssuePtr> toUnread;
  for (std::size_t i = 0; i < w.set.issues.size(); ++i) {
    IssuePtr const& issue = w.set.issues[i];
    if (issue->read != w.set.originalRead[i]) {
      (w.set.originalRead[i] ? toRead : toUnread).push_back(issue);
    }
  }
  // Listed issues must really change: the store's listeners count each one.
  panel.store->readStateSet(toRead, true);
  panel.store->readStateSet(toUnread, false);
}

void goHome(BenchPanel& panel) {
  panel.searchBox.native->setText("");
  panel.click(*panel.messageNode(0, 0, kHomeMessage));
  panel.clearLogs();
}

// Hands freed memory back to the allocator's bins now. glibc merges the small blocks freed by a
// large teardown only at the next large request, which would charge the teardown of one scenario
// (a list of a million rows, say) to the first timed operation of the next.
void settleHeap() {
  malloc_trim(0);
}

// Times `operation` per iteration with the thread's CPU clock.
template <class Operation>
void timeEach(benchmark::State& state, Operation&& operation) {
  settleHeap();
  for (auto _ : state) {
    double const start = ThreadCpuClock::now();
    operation();
    state.SetIterationTime(ThreadCpuClock::now() - start);
  }
}

// --- 1. intake ---------------------------------------------------------------------------------

void intakeExisting(benchmark::State& state, std::size_t size, bool reference) {
  IssueSet const& set = world(size).set;
  settleHeap();
  for (auto _ : state) {
    auto panel = std::make_unique<BenchPanel>(reference ? BenchPanel::StoreKind::LinearScan
                                                        : BenchPanel::StoreKind::Indexed);
    for (IssuePtr const& issue : set.issues) {
      panel->store->issueAdd(issue);
    }
    settleHeap();
    double const start = ThreadCpuClock::now();
    panel->attach();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.reset();
  }
  state.counters["issues"] = static_cast<double>(size);
}

void intakeLive(benchmark::State& state, std::size_t size, bool reference) {
  IssueSet const& set = world(size).set;
  settleHeap();
  for (auto _ : state) {
    auto panel = std::make_unique<BenchPanel>(reference ? BenchPanel::StoreKind::LinearScan
                                                        : BenchPanel::StoreKind::Indexed);
    panel->attach();
    settleHeap();
    double const start = ThreadCpuClock::now();
    for (IssuePtr const& issue : set.issues) {
      panel->store->issueAdd(issue);
    }
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.reset();
  }
  state.counters["issues"] = static_cast<double>(size);
}

void intakeFloor(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  BenchFloor& floor = floorOf(w);
  timeEach(state, [&] { benchmark::DoNotOptimize(floor.intake()); });
  state.counters["issues"] = static_cast<double>(size);
}

void intakePeer(benchmark::State& state, std::size_t size) {
  IssueSet const& set = world(size).set;
  settleHeap();
  for (auto _ : state) {
    auto peer = std::make_unique<QtIssuePeer>();
    settleHeap();
    double const start = ThreadCpuClock::now();
    for (IssuePtr const& issue : set.issues) {
      peer->add(issue);
    }
    state.SetIterationTime(ThreadCpuClock::now() - start);
    peer.reset();
  }
  state.counters["issues"] = static_cast<double>(size);
}

// --- 2. one add, one remove, one read-state change ----------------------------------------------

void eventAdd(benchmark::State& state, std::size_t size, bool reference) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  std::size_t next = 0;
  settleHeap();
  for (auto _ : state) {
    IssuePtr const& spare = w.set.spares[next++ % w.set.spares.size()];
    double const start = ThreadCpuClock::now();
    panel.store->issueAdd(spare);
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.store->issuesRemove({spare});
    panel.idle();
    panel.clearLogs();
  }
}

// Which node is selected while an issue is removed: the removal's deletion bracket makes the
// panel refill the selected node's list.
enum class Selected { None, Home, Group };

void eventRemove(benchmark::State& state, std::size_t size, bool reference, Selected selected) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  if (selected == Selected::Group) {
    panel.click(*panel.groupNode());
  } else if (selected == Selected::None) {
    // As the tree controller clears a selection: no selection, and the deselection handler told.
    qor::node::NodeInterface* const home = panel.tree.native->selectedNode();
    panel.tree.native->resetSelection();
    panel.tree.control->nodeDeselected.raise(*home);
  }
  std::size_t next = 0;
  settleHeap();
  for (auto _ : state) {
    IssuePtr const& spare = w.set.spares[next++ % w.set.spares.size()];
    panel.store->issueAdd(spare);
    panel.idle();
    double const start = ThreadCpuClock::now();
    panel.store->issuesRemove({spare});
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.clearLogs();
  }
  state.counters["rows"] = static_cast<double>(panel.listRowCount());
  if (selected != Selected::Home) {
    goHome(panel);
  }
}

void eventRead(benchmark::State& state, std::size_t size, bool reference) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  std::size_t next = 0;
  settleHeap();
  for (auto _ : state) {
    IssuePtr const& issue = w.set.issues[(next++ * 7919) % w.set.issues.size()];
    bool const read = issue->read;
    double const start = ThreadCpuClock::now();
    panel.store->readStateSet({issue}, !read);
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.store->readStateSet({issue}, read);
    panel.clearLogs();
  }
}

// --- 3. repaint ----------------------------------------------------------------------------------

void repaintPanel(benchmark::State& state, std::size_t size, bool reference) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  std::size_t const visible = panel.expandTopLevels();
  std::vector<qor::node::NodeInterface*> const nodes = panel.visibleNodes();
  if (nodes.size() != visible) {
    state.SkipWithError("the visible nodes are not the expanded top levels");
    return;
  }
  timeEach(state, [&] { benchmark::DoNotOptimize(panel.paint(nodes)); });
  state.counters["nodes"] = static_cast<double>(visible);
}

// The first repaint after a store change: one issue's read state flips before each paint (not
// timed), so every visible node's kept count is stale and is asked of the store again.
void repaintChangedPanel(benchmark::State& state, std::size_t size, bool reference) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  std::size_t const visible = panel.expandTopLevels();
  std::vector<qor::node::NodeInterface*> const nodes = panel.visibleNodes();
  IssuePtr const& issue = w.set.issues.front();
  bool const read = issue->read;
  settleHeap();
  for (auto _ : state) {
    panel.store->readStateSet({issue}, !issue->read);
    panel.idle();
    panel.clearLogs();
    double const start = ThreadCpuClock::now();
    benchmark::DoNotOptimize(panel.paint(nodes));
    state.SetIterationTime(ThreadCpuClock::now() - start);
  }
  if (issue->read != read) {
    panel.store->readStateSet({issue}, read);
  }
  state.counters["nodes"] = static_cast<double>(visible);
}

void repaintFloor(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  BenchFloor& floor = floorOf(w);
  timeEach(state, [&] { benchmark::DoNotOptimize(floor.repaint()); });
}

void repaintPeer(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  QtIssuePeer& peer = peerOf(w);
  timeEach(state, [&] { benchmark::DoNotOptimize(peer.repaint()); });
}

// --- 4. node selection ---------------------------------------------------------------------------

enum class Level { Group = 0, System = 1, Message = 2 };

qor::node::NodeInterface* nodeAt(BenchPanel& panel, Level level) {
  switch (level) {
    case Level::Group:
      return panel.groupNode();
    case Level::System:
      return panel.systemNode(0);
    case Level::Message:
      return panel.messageNode(0, 0, kOtherMessage);
  }
  return nullptr;
}

void selectPanel(benchmark::State& state, std::size_t size, bool reference, Level level) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  qor::node::NodeInterface* const target = nodeAt(panel, level);
  std::size_t rows = 0;
  settleHeap();
  for (auto _ : state) {
    if (level != Level::Message) {
      settleHeap();
    }
    double const start = ThreadCpuClock::now();
    panel.click(*target);
    state.SetIterationTime(ThreadCpuClock::now() - start);
    rows = panel.listRowCount();
    goHome(panel);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void selectPeer(benchmark::State& state, std::size_t size, Level level) {
  World& w = world(size);
  QtIssuePeer& peer = peerOf(w);
  QStandardItem* const target = level == Level::Group    ? peer.groupItem()
                                : level == Level::System ? peer.systemItem(0)
                                                         : peer.messageItem(0, 0, kOtherMessage);
  std::size_t rows = 0;
  settleHeap();
  for (auto _ : state) {
    if (level != Level::Message) {
      settleHeap();
    }
    double const start = ThreadCpuClock::now();
    rows = peer.fill(*target);
    state.SetIterationTime(ThreadCpuClock::now() - start);
    peer.clearList();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void selectFloor(benchmark::State& state, std::size_t size, Level level) {
  World& w = world(size);
  BenchFloor& floor = floorOf(w);
  timeEach(state, [&] { benchmark::DoNotOptimize(floor.select(static_cast<int>(level))); });
}

// --- 5. search -------------------------------------------------------------------------------------

void searchPanel(benchmark::State& state, std::size_t size, bool second) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, false);
  panel.click(*panel.groupNode());
  std::size_t const rows = panel.listRowCount();
  std::size_t matches = 0;
  settleHeap();
  for (auto _ : state) {
    if (second) {
      panel.searchBox.native->type(kFirstKeystroke);
    }
    settleHeap();
    double const start = ThreadCpuClock::now();
    panel.searchBox.native->type(second ? kSecondKeystroke : kFirstKeystroke);
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    matches = panel.listRowCount();
    panel.searchBox.native->setText("");
    panel.clearLogs();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["matches"] = static_cast<double>(matches);
  goHome(panel);
}

void searchPeer(benchmark::State& state, std::size_t size, bool second) {
  World& w = world(size);
  QtIssuePeer& peer = peerOf(w);
  std::size_t const rows = peer.fill(*peer.groupItem());
  QString const first = QString::fromLatin1(kFirstKeystroke);
  QString const both = first + QString::fromLatin1(kSecondKeystroke);
  std::size_t matches = 0;
  settleHeap();
  for (auto _ : state) {
    if (second) {
      peer.filter(first);
    }
    settleHeap();
    double const start = ThreadCpuClock::now();
    matches = peer.filter(second ? both : first);
    state.SetIterationTime(ThreadCpuClock::now() - start);
    peer.filter(QString());
  }
  peer.clearList();
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["matches"] = static_cast<double>(matches);
}

void searchFloor(benchmark::State& state, std::size_t size, bool second) {
  World& w = world(size);
  BenchFloor& floor = floorOf(w);
  floor.prepareSearch();
  std::string const text = second ? std::string(kFirstKeystroke) + kSecondKeystroke : kFirstKeystroke;
  std::size_t matches = 0;
  timeEach(state, [&] { matches = floor.search(text); });
  state.counters["rows"] = static_cast<double>(floor.searchRowCount());
  state.counters["matches"] = static_cast<double>(matches);
}

// --- 6. read-state toggle of 10k selected rows ---------------------------------------------------

std::size_t selectFirstRows(BenchPanel& panel) {
  std::size_t const rows = std::min(kToggledRows, panel.listRowCount());
  panel.list.native->click(0);
  panel.idle();
  panel.list.native->shiftClick(rows - 1);
  panel.idle();
  return rows;
}

void toggleSelectRows(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, false);
  panel.click(*panel.groupNode());
  std::size_t const rows = std::min(kToggledRows, panel.listRowCount());
  settleHeap();
  for (auto _ : state) {
    panel.list.native->click(0);
    panel.idle();
    settleHeap();
    double const start = ThreadCpuClock::now();
    panel.list.native->shiftClick(rows - 1);
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.clearLogs();
  }
  state.counters["rows"] = static_cast<double>(rows);
  restoreReadFlags(w, panel);
  goHome(panel);
}

void togglePanel(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, false);
  panel.click(*panel.groupNode());
  std::size_t const rows = selectFirstRows(panel);
  settleHeap();
  for (auto _ : state) {
    double const start = ThreadCpuClock::now();
    panel.list.native->click(0, kReadStateColumn);
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    panel.clearLogs();
  }
  state.counters["rows"] = static_cast<double>(rows);
  restoreReadFlags(w, panel);
  goHome(panel);
}

void togglePeer(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  QtIssuePeer& peer = peerOf(w);
  std::size_t const rows = std::min(kToggledRows, peer.fill(*peer.groupItem()));
  // The panel's scenario starts from rows its selection marked read.
  peer.toggleReadOfRows(rows);
  timeEach(state, [&] { peer.toggleReadOfRows(rows); });
  state.counters["rows"] = static_cast<double>(rows);
  // Back to the generated flags (set directly, as the peer did); the peer is built again on use.
  w.peer.reset();
  for (std::size_t i = 0; i < w.set.issues.size(); ++i) {
    w.set.issues[i]->read = w.set.originalRead[i];
  }
}

// --- 7. next-unread navigation -------------------------------------------------------------------

void nextUnread(benchmark::State& state, std::size_t size, bool reference) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w, reference);
  // Only the last message node below the first action keeps unread issues; the navigation starts
  // at the first one and walks its siblings.
  auto const& action = dynamic_cast<qor::node::NodeParentInterface const&>(*panel.actionNode(0, 0));
  qor::node::NodeInterface* const first = action.pChildNodeFromInd(0);
  qor::node::NodeInterface* const last = action.pChildNodeFromInd(action.iChildCountGet() - 1);
  qor::Guid const target =
      dynamic_cast<qor::log::issue::ui::MessageNode const&>(*last).m_pCategory->messageGuid;
  qor::Guid const system = IssueSetGenerator::systemInstanceGuid(0);
  std::vector<IssuePtr> unread;
  std::vector<IssuePtr> keep;
  for (IssuePtr const& issue : w.set.issues) {
    bool const inLast =
        issue->category->systemInstanceGuid == system && issue->category->messageGuid == target;
    if (inLast) {
      if (issue->read) {
        keep.push_back(issue);
      }
    } else if (!issue->read) {
      unread.push_back(issue);
    }
  }
  panel.store->readStateSet(unread, true);
  panel.store->readStateSet(keep, false);
  panel.click(*first);
  bool reached = true;
  settleHeap();
  for (auto _ : state) {
    double const start = ThreadCpuClock::now();
    panel.clickNextUnread();
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    reached = reached && panel.tree.native->selectedNode() == last;
    panel.click(*first);
    panel.clearLogs();
  }
  state.counters["siblings"] = static_cast<double>(action.iChildCountGet());
  if (!reached) {
    state.SkipWithError("the navigator did not reach the last node");
  }
  restoreReadFlags(w, panel);
  goHome(panel);
}

// --- 8. remove all -------------------------------------------------------------------------------

void removeAllPanel(benchmark::State& state, std::size_t size, bool reference) {
  settleHeap();
  for (auto _ : state) {
    World& w = world(size);
    BenchPanel& panel = panelOf(w, reference);
    settleHeap();
    double const start = ThreadCpuClock::now();
    panel.store->removeAll();
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
  }
}

void removeAllPeer(benchmark::State& state, std::size_t size) {
  settleHeap();
  for (auto _ : state) {
    World& w = world(size);
    QtIssuePeer& peer = peerOf(w);
    settleHeap();
    double const start = ThreadCpuClock::now();
    peer.removeAll();
    state.SetIterationTime(ThreadCpuClock::now() - start);
  }
}

// --- registration ----------------------------------------------------------------------------------

// Iterations for the scenarios that take long at the larger sizes; 0 lets the library choose.
struct Iterations {
  int small;   // 10k
  int medium;  // 100k
  int large;   // 1M
};

// How often a scenario is repeated. The report takes the fastest repetition: on a shared machine
// noise only ever adds time. Scenarios that take seconds at 1M run once there, except those a
// target is stated for.
enum class Repeat { Always, NotAtLargest };

constexpr int kRepetitions = 3;

void add(std::string const& scenario, std::string const& variant, std::size_t size, Iterations iterations,
         std::function<void(benchmark::State&)> function, Repeat repeat = Repeat::NotAtLargest) {
  std::string const name = scenario + "/" + variant + "/" + std::to_string(size);
  auto* const registered =
      benchmark::RegisterBenchmark(name.c_str(), [function](benchmark::State& state) { function(state); });
  registered->UseManualTime()->Unit(benchmark::kMillisecond);
  int const count = size <= 10'000    ? iterations.small
                    : size <= 100'000 ? iterations.medium
                                      : iterations.large;
  if (count > 0) {
    registered->Iterations(count);
  } else {
    registered->MinTime(g_minTime);
  }
  bool const once = repeat == Repeat::NotAtLargest && count > 0 && size >= 1'000'000;
  if (!once) {
    registered->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](std::vector<double> const& values) {
          return *std::min_element(values.begin(), values.end());
        });
  }
}

void registerAll() {
  Iterations const automatic{0, 0, 0};
  Iterations const heavy{5, 2, 1};
  Iterations const scan{0, 5, 2};
  Iterations const intake{5, 3, 1};
  // Single events: each iteration also undoes its event (untimed), which for a removal means a
  // list refill at idle; fixed counts keep the run short.
  Iterations const event{2000, 1000, 500};
  Iterations const eventScan{200, 50, 20};
  for (std::size_t const n : g_sizes) {
    add(
        "intake.existing", "panel", n, intake, [n](auto& s) { intakeExisting(s, n, false); }, Repeat::Always);
    add("intake.existing", "reference", n, intake, [n](auto& s) { intakeExisting(s, n, true); });
    add(
        "intake.existing", "floor", n, Iterations{20, 10, 5}, [n](auto& s) { intakeFloor(s, n); },
        Repeat::Always);
    add("intake.live", "panel", n, heavy, [n](auto& s) { intakeLive(s, n, false); });
    add("intake.live", "reference", n, heavy, [n](auto& s) { intakeLive(s, n, true); });
    add("intake.live", "peer", n, heavy, [n](auto& s) { intakePeer(s, n); });

    add(
        "event.add", "panel", n, event, [n](auto& s) { eventAdd(s, n, false); }, Repeat::Always);
    add("event.add", "reference", n, eventScan, [n](auto& s) { eventAdd(s, n, true); });
    add(
        "event.remove", "panel", n, event, [n](auto& s) { eventRemove(s, n, false, Selected::Home); },
        Repeat::Always);
    add("event.remove", "reference", n, eventScan, [n](auto& s) { eventRemove(s, n, true, Selected::Home); });
    add("event.remove.unselected", "panel", n, event,
        [n](auto& s) { eventRemove(s, n, false, Selected::None); });
    add("event.remove.group-selected", "panel", n, heavy,
        [n](auto& s) { eventRemove(s, n, false, Selected::Group); });
    add(
        "event.read", "panel", n, event, [n](auto& s) { eventRead(s, n, false); }, Repeat::Always);
    add("event.read", "reference", n, event, [n](auto& s) { eventRead(s, n, true); });

    add("repaint", "panel", n, automatic, [n](auto& s) { repaintPanel(s, n, false); });
    add("repaint", "reference", n, scan, [n](auto& s) { repaintPanel(s, n, true); });
    add("repaint", "floor", n, automatic, [n](auto& s) { repaintFloor(s, n); });
    add("repaint", "peer", n, automatic, [n](auto& s) { repaintPeer(s, n); });
    add("repaint.changed", "panel", n, automatic, [n](auto& s) { repaintChangedPanel(s, n, false); });
    add("repaint.changed", "reference", n, scan, [n](auto& s) { repaintChangedPanel(s, n, true); });

    for (auto const& [label, level] : {std::pair{"group", Level::Group}, std::pair{"system", Level::System},
                                       std::pair{"message", Level::Message}}) {
      Iterations const fill = level == Level::Message ? automatic : heavy;
      Iterations const referenceFill = level == Level::Message ? scan : heavy;
      std::string const scenario = std::string("select.") + label;
      Level const at = level;
      // The target compares the panel with the peer on a system instance.
      Repeat const repeat = level == Level::System ? Repeat::Always : Repeat::NotAtLargest;
      add(
          scenario, "panel", n, fill, [n, at](auto& s) { selectPanel(s, n, false, at); }, repeat);
      add(scenario, "reference", n, referenceFill, [n, at](auto& s) { selectPanel(s, n, true, at); });
      add(
          scenario, "peer", n, fill, [n, at](auto& s) { selectPeer(s, n, at); }, repeat);
      add(scenario, "floor", n, automatic, [n, at](auto& s) { selectFloor(s, n, at); });
    }

    for (bool const second : {false, true}) {
      std::string const scenario = second ? "search.second" : "search.first";
      add(scenario, "panel", n, heavy, [n, second](auto& s) { searchPanel(s, n, second); });
      // The peer filters a million rows in about 20 s a keystroke; the target is at 100k rows.
      if (n < 1'000'000) {
        add(scenario, "peer", n, heavy, [n, second](auto& s) { searchPeer(s, n, second); });
      }
      add(scenario, "floor", n, automatic, [n, second](auto& s) { searchFloor(s, n, second); });
    }

    add("select.rows", "panel", n, heavy, [n](auto& s) { toggleSelectRows(s, n); });
    add("toggle.rows", "panel", n, heavy, [n](auto& s) { togglePanel(s, n); });
    add("toggle.rows", "peer", n, heavy, [n](auto& s) { togglePeer(s, n); });

    add("navigate.next-unread", "panel", n, automatic, [n](auto& s) { nextUnread(s, n, false); });
    add("navigate.next-unread", "reference", n, scan, [n](auto& s) { nextUnread(s, n, true); });

    add("remove-all", "panel", n, Iterations{1, 1, 1}, [n](auto& s) { removeAllPanel(s, n, false); });
    add("remove-all", "reference", n, Iterations{1, 1, 1}, [n](auto& s) { removeAllPanel(s, n, true); });
    add("remove-all", "peer", n, Iterations{1, 1, 1}, [n](auto& s) { removeAllPeer(s, n); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The peer's items carry fonts, which need a GUI application; no window is ever shown.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // Sizes from the environment ("10000,100000"), for quick runs.
  if (char const* const sizes = std::getenv("QOR_BENCH_SIZES")) {
    g_sizes.clear();
    std::string text = sizes;
    std::size_t position = 0;
    while (position < text.size()) {
      std::size_t const comma = text.find(',', position);
      g_sizes.push_back(std::stoul(text.substr(position, comma - position)));
      position = comma == std::string::npos ? text.size() : comma + 1;
    }
  }
  if (char const* const minTime = std::getenv("QOR_BENCH_MIN_TIME")) {
    g_minTime = std::stod(minTime);
  }
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_world.reset();
  return 0;
}

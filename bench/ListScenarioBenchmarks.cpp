// The issue list in the scenarios users hit at a million issues, each beside its floor: the
// issues group selected, a search keystroke over its rows (extra info box included), and the
// removal of an issue the shown list holds. Same issue sets, panel and clock as qor_bench
// (bench/PanelBenchmarks.cpp); this program only adds the list's scenarios and their floors.
//
// Names: "<scenario>/<variant>/<issues>". bench/report.py reads its JSON output beside
// qor_bench's.

#include "Qor/Bench/BenchAttributeGetter.h"
#include "Qor/Bench/BenchPanel.h"
#include "Qor/Bench/IssueSetGenerator.h"
#include "Qor/Bench/ThreadCpuClock.h"
#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Qor/String/StringUpdate.h"

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qor::Guid;
using qor::bench::BenchPanel;
using qor::bench::IssueSet;
using qor::bench::IssueSetGenerator;
using qor::bench::ThreadCpuClock;
using qor::log::issue::IssueInstance;
using IssuePtr = std::shared_ptr<IssueInstance>;

constexpr std::uint32_t kHomeMessage = 0;
constexpr char const* kFirstKeystroke = "v";
constexpr char const* kSecondKeystroke = "a";

std::vector<std::size_t> g_sizes{10'000, 100'000, 1'000'000};

std::string normalised(std::string const& text) {
  return str::details::stringUpdate(text.data(), text.size(), 0);
}

void settleHeap() {
  malloc_trim(0);
}

// The floors of the list's scenarios: bare loops over the issues of the issues group (every
// issue: all type filters are on) that do only what the list cannot avoid.
// - Selecting the group: the store hands over the matching pointers, and one pass merges the
//   issues into rows by object through a hash table (open addressing over the row numbers; a row
//   holds its first issue in place, the others go to one shared vector).
// - A keystroke: one substring pass over the rows' texts, normalised beforehand (the nine column
//   texts and the issue texts of each row, in one string per row).
class ListFloor {
 public:
  explicit ListFloor(IssueSet const& set) : m_set(set) {}

  std::size_t selectGroup() {
    std::vector<IssuePtr> const issues = m_set.issues;
    m_rows.clear();
    m_more.clear();
    m_rows.reserve(issues.size());
    // Open addressing over row numbers, at most half full.
    std::size_t slots = 16;
    while (slots < 2 * issues.size()) {
      slots *= 2;
    }
    m_slots.assign(slots, kFree);
    std::size_t const mask = slots - 1;
    std::hash<Guid> const hash;
    for (std::size_t index = 0; index < issues.size(); ++index) {
      for (auto const& object : issues[index]->objects) {
        std::size_t slot = hash(object.objectGuid) & mask;
        while (m_slots[slot] != kFree && !(m_rows[m_slots[slot]].object == object.objectGuid)) {
          slot = (slot + 1) & mask;
        }
        if (m_slots[slot] == kFree) {
          m_slots[slot] = static_cast<std::uint32_t>(m_rows.size());
          m_rows.push_back(Row{object.objectGuid, index});
        } else {
          m_more.emplace_back(m_slots[slot], index);
        }
      }
    }
    return m_rows.size() + m_more.size();
  }

  void prepareSearch() {
    if (!m_rowTexts.empty()) {
      return;
    }
    selectGroup();
    std::vector<std::vector<std::size_t>> instances(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
      instances[row].push_back(m_rows[row].first);
    }
    for (auto const& [row, issue] : m_more) {
      instances[row].push_back(issue);
    }
    qor::bench::BenchAttributeGetter const getter;
    m_rowTexts.reserve(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
      qor::log::issue::IssueReportItem const item(m_set.issues[m_rows[row].first]);
      std::string texts;
      for (int attribute = 0; attribute <= 8; ++attribute) {
        if (auto const value =
                getter.attributeValueGet(item, static_cast<qor::log::issue::IssueObjectAttribute>(attribute),
                                         m_rows[row].object, std::nullopt, std::nullopt, std::nullopt)) {
          texts += normalised(*value);
        }
        texts += '\n';
      }
      for (std::size_t const issue : instances[row]) {
        texts += normalised(m_set.issues[issue]->text);
        texts += '\n';
      }
      m_rowTexts.push_back(std::move(texts));
    }
  }

  std::size_t search(std::string const& text) {
    std::string const needle = normalised(text);
    m_matches.clear();
    for (std::size_t row = 0; row < m_rowTexts.size(); ++row) {
      if (m_rowTexts[row].find(needle) != std::string::npos) {
        m_matches.push_back(row);
      }
    }
    return m_matches.size();
  }

  [[nodiscard]] std::size_t searchRowCount() const { return m_rowTexts.size(); }

 private:
  struct Row {
    Guid object;
    std::size_t first;  // the row's first issue, by its position in the set
  };

  IssueSet const& m_set;
  static constexpr std::uint32_t kFree = UINT32_MAX;
  std::vector<std::uint32_t> m_slots;
  std::vector<Row> m_rows;
  std::vector<std::pair<std::size_t, std::size_t>> m_more;  // (row, issue) of the further issues
  std::vector<std::string> m_rowTexts;
  std::vector<std::size_t> m_matches;
};

struct World {
  std::size_t size = 0;
  IssueSet set;
  std::unique_ptr<BenchPanel> panel;
  std::unique_ptr<ListFloor> floor;
};

std::unique_ptr<World> g_world;

World& world(std::size_t size) {
  if (!g_world || g_world->size != size) {
    g_world.reset();
    g_world = std::make_unique<World>();
    g_world->size = size;
    g_world->set = IssueSetGenerator().generate(size);
  }
  return *g_world;
}

void goHome(BenchPanel& panel) {
  panel.searchBox.native->setText("");
  panel.click(*panel.messageNode(0, 0, kHomeMessage));
  panel.clearLogs();
}

// The panel of the size's set with a message node selected, as a user starts.
BenchPanel& panelOf(World& w) {
  if (!w.panel) {
    w.panel = std::make_unique<BenchPanel>(BenchPanel::StoreKind::Indexed);
    for (IssuePtr const& issue : w.set.issues) {
      w.panel->store->issueAdd(issue);
    }
    w.panel->attach();
    w.panel->expandTopLevels();
    goHome(*w.panel);
  }
  return *w.panel;
}

ListFloor& floorOf(World& w) {
  if (!w.floor) {
    w.floor = std::make_unique<ListFloor>(w.set);
  }
  return *w.floor;
}

// --- selecting the issues group -----------------------------------------------------------------

void selectGroupPanel(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w);
  std::size_t rows = 0;
  for (auto _ : state) {
    settleHeap();
    double const start = ThreadCpuClock::now();
    panel.click(*panel.groupNode());
    state.SetIterationTime(ThreadCpuClock::now() - start);
    rows = panel.listRowCount();
    goHome(panel);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void selectGroupFloor(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  ListFloor& floor = floorOf(w);
  std::size_t rows = 0;
  settleHeap();
  for (auto _ : state) {
    double const start = ThreadCpuClock::now();
    rows = floor.selectGroup();
    state.SetIterationTime(ThreadCpuClock::now() - start);
  }
  benchmark::DoNotOptimize(rows);
}

// --- a keystroke with the issues group selected -------------------------------------------------

void searchPanel(benchmark::State& state, std::size_t size, bool second) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w);
  panel.click(*panel.groupNode());
  std::size_t const rows = panel.listRowCount();
  std::size_t matches = 0;
  std::size_t lines = 0;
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
    lines = panel.extraInfo.native->lines().size();
    panel.searchBox.native->setText("");
    panel.clearLogs();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["lines"] = static_cast<double>(lines);
  goHome(panel);
}

void searchFloor(benchmark::State& state, std::size_t size, bool second) {
  World& w = world(size);
  ListFloor& floor = floorOf(w);
  floor.prepareSearch();
  std::string const text = second ? std::string(kFirstKeystroke) + kSecondKeystroke : kFirstKeystroke;
  std::size_t matches = 0;
  settleHeap();
  for (auto _ : state) {
    double const start = ThreadCpuClock::now();
    matches = floor.search(text);
    state.SetIterationTime(ThreadCpuClock::now() - start);
  }
  state.counters["rows"] = static_cast<double>(floor.searchRowCount());
  state.counters["matches"] = static_cast<double>(matches);
}

// --- removing an issue the shown list holds -----------------------------------------------------

// Each iteration removes another issue of the set, one the issues group's list shows (every
// issue with an object), spread over the set by a fixed stride; the removed issues go back into
// the store once the scenario is over, and the panel is built again for what follows.
void removeShownPanel(benchmark::State& state, std::size_t size) {
  World& w = world(size);
  BenchPanel& panel = panelOf(w);
  panel.click(*panel.groupNode());
  std::vector<IssuePtr> removed;
  std::size_t next = 0;
  std::size_t rows = 0;
  settleHeap();
  for (auto _ : state) {
    IssuePtr issue;
    do {
      issue = w.set.issues[(next++ * 7919 + 104'729) % w.set.issues.size()];
    } while (issue->objects.empty() || std::find(removed.begin(), removed.end(), issue) != removed.end());
    double const start = ThreadCpuClock::now();
    panel.store->issuesRemove({issue});
    panel.idle();
    state.SetIterationTime(ThreadCpuClock::now() - start);
    removed.push_back(issue);
    rows = panel.listRowCount();
    panel.clearLogs();
  }
  state.counters["rows"] = static_cast<double>(rows);
  // Back to the set as generated, in a panel of its own (the store's order has changed).
  w.panel.reset();
  settleHeap();
}

// --- registration ---------------------------------------------------------------------------------

struct Iterations {
  int small;
  int medium;
  int large;
};

constexpr int kRepetitions = 3;

void add(std::string const& scenario, std::string const& variant, std::size_t size, Iterations iterations,
         std::function<void(benchmark::State&)> function) {
  std::string const name = scenario + "/" + variant + "/" + std::to_string(size);
  auto* const registered =
      benchmark::RegisterBenchmark(name.c_str(), [function](benchmark::State& state) { function(state); });
  registered->UseManualTime()->Unit(benchmark::kMillisecond);
  int const count = size <= 10'000    ? iterations.small
                    : size <= 100'000 ? iterations.medium
                                      : iterations.large;
  registered->Iterations(count)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](std::vector<double> const& values) {
        return *std::min_element(values.begin(), values.end());
      });
}

void registerAll() {
  Iterations const heavy{5, 2, 1};
  Iterations const floor{20, 10, 5};
  for (std::size_t const n : g_sizes) {
    add("list.select.group", "panel", n, heavy, [n](auto& s) { selectGroupPanel(s, n); });
    add("list.select.group", "floor", n, floor, [n](auto& s) { selectGroupFloor(s, n); });
    for (bool const second : {false, true}) {
      std::string const scenario = second ? "list.search.second" : "list.search.first";
      add(scenario, "panel", n, heavy, [n, second](auto& s) { searchPanel(s, n, second); });
      add(scenario, "floor", n, floor, [n, second](auto& s) { searchFloor(s, n, second); });
    }
    add("list.remove.shown", "panel", n, Iterations{50, 20, 5}, [n](auto& s) { removeShownPanel(s, n); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (char const* const sizes = std::getenv("QOR_BENCH_SIZES")) {
    g_sizes.clear();
    std::string const text = sizes;
    std::size_t position = 0;
    while (position < text.size()) {
      std::size_t const comma = text.find(',', position);
      g_sizes.push_back(std::stoul(text.substr(position, comma - position)));
      position = comma == std::string::npos ? text.size() : comma + 1;
    }
  }
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_world.reset();
  return 0;
}

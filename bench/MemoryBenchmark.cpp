// Bytes per issue of the raw issue records, of the store, of the panel after intake, at the
// panel's peak during intake, and with the issues group selected (every row cached). Writes one
// JSON object per size to the file given as the first argument (stdout without one).
//
// The raw records are what the host's issues occupy by themselves: the instances (with their
// control blocks), their object lists and texts, and the shared categories.

#include "Qor/Bench/AllocationCounter.h"
#include "Qor/Bench/BenchPanel.h"
#include "Qor/Bench/IssueSetGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qor::bench::AllocationCounter;
using qor::bench::BenchPanel;
using qor::bench::IssueSet;
using qor::bench::IssueSetGenerator;

struct Figures {
  std::size_t issues = 0;
  double raw = 0;
  double store = 0;
  double panel = 0;
  double intakePeak = 0;
  double groupSelected = 0;
  double groupSelectedPeak = 0;
  std::size_t rows = 0;
};

Figures measure(std::size_t size) {
  Figures figures;
  figures.issues = size;
  auto const perIssue = [size](std::size_t bytes) {
    return static_cast<double>(bytes) / static_cast<double>(size);
  };

  std::size_t const before = AllocationCounter::current();
  auto set = std::make_unique<IssueSet>(IssueSetGenerator().generate(size));
  // The set's own bookkeeping (the pointer vector, the generated flags) is not part of the records.
  std::size_t const bookkeeping = set->issues.capacity() * sizeof(set->issues.front()) +
                                  set->originalRead.capacity() / 8 +
                                  set->spares.capacity() * sizeof(set->spares.front());
  std::size_t const afterSet = AllocationCounter::current();
  std::size_t const raw = afterSet - before - bookkeeping;
  figures.raw = perIssue(raw);

  auto panel = std::make_unique<BenchPanel>(BenchPanel::StoreKind::Indexed);
  std::size_t const emptyPanel = AllocationCounter::current();
  for (auto const& issue : set->issues) {
    panel->store->issueAdd(issue);
  }
  std::size_t const afterStore = AllocationCounter::current();
  figures.store = perIssue(afterStore - emptyPanel);

  AllocationCounter::resetPeak();
  panel->attach();
  panel->clearLogs();
  std::size_t const afterIntake = AllocationCounter::current();
  figures.panel = perIssue(afterIntake - afterStore + (emptyPanel - afterSet));
  figures.intakePeak = perIssue(AllocationCounter::peak() - afterSet);

  AllocationCounter::resetPeak();
  panel->click(*panel->groupNode());
  panel->clearLogs();
  figures.rows = panel->listRowCount();
  figures.groupSelected = perIssue(AllocationCounter::current() - afterSet);
  figures.groupSelectedPeak = perIssue(AllocationCounter::peak() - afterSet);

  panel.reset();
  set.reset();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes{10'000, 100'000, 1'000'000};
  if (char const* const text = std::getenv("QOR_BENCH_SIZES")) {
    sizes.clear();
    std::string list = text;
    for (std::size_t position = 0; position < list.size();) {
      std::size_t const comma = list.find(',', position);
      sizes.push_back(std::stoul(list.substr(position, comma - position)));
      position = comma == std::string::npos ? list.size() : comma + 1;
    }
  }
  std::FILE* const out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "[\n");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    Figures const f = measure(sizes[i]);
    std::fprintf(
        out,
        "  {\"issues\": %zu, \"raw\": %.1f, \"store\": %.1f, \"panel\": %.1f, \"intake_peak\": %.1f, "
        "\"group_selected\": %.1f, \"group_selected_peak\": %.1f, \"rows\": %zu}%s\n",
        f.issues, f.raw, f.store, f.panel, f.intakePeak, f.groupSelected, f.groupSelectedPeak, f.rows,
        i + 1 < sizes.size() ? "," : "");
    std::fprintf(stderr, "memory: %zu issues measured\n", f.issues);
  }
  std::fprintf(out, "]\n");
  if (out != stdout) {
    std::fclose(out);
  }
  return 0;
}

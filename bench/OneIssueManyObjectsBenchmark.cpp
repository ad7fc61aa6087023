// One issue naming many objects, selected as --select-issue does: its node is filled (a row per
// object), every row of the issue is selected, and the idle step highlights the related rows and
// tree nodes. Time and peak heap of that selection, against a floor that only builds what the
// answer must hold (the set of the issue's objects and the set of the related rows), per size.
// Writes one JSON object per size to the file given as the first argument (stdout without one).
//
// Sizes from QOR_BENCH_ONE_ISSUE_SIZES (comma-separated object counts, default 1000,10000,100000).

#include "Qor/Bench/AllocationCounter.h"
#include "Qor/Bench/BenchPanel.h"
#include "Qor/Bench/IssueSetGenerator.h"

#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using qor::bench::AllocationCounter;
using qor::bench::BenchPanel;
using qor::log::issue::Category;
using qor::log::issue::IssueInstance;
using qor::log::issue::ObjectIdentifier;

struct Figures {
  std::size_t objects = 0;
  std::size_t rows = 0;
  std::size_t related = 0;
  double seconds = 0;
  double peakBytes = 0;
  double floorSeconds = 0;
  double floorPeakBytes = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<IssueInstance> issueNaming(std::size_t objects) {
  auto category = std::make_shared<Category>();
  category->systemTypeGuid = qor::Guid(1, 1, 1, {});
  category->actionGuid = qor::Guid(2, 2, 2, {});
  category->systemInstanceGuid = qor::Guid(3, 3, 3, {});
  category->modelGuid = qor::Guid(4, 4, 4, {});
  category->messageGuid = qor::Guid(5, 5, 5, {});
  category->type = Category::Type::Warning;
  auto issue = std::make_shared<IssueInstance>();
  issue->category = std::move(category);
  issue->text = "Clearance below the minimum";
  issue->guid = qor::Guid(6, 6, 0x4006, {1, 2, 3, 4, 5, 6, 7, 8});
  issue->objects.reserve(objects);
  for (std::size_t object = 1; object <= objects; ++object) {
    issue->objects.push_back(
        {qor::bench::IssueSetGenerator::objectGuid(static_cast<std::uint32_t>(object)), std::nullopt});
  }
  return issue;
}

Figures measure(std::size_t objects) {
  Figures figures;
  figures.objects = objects;
  std::shared_ptr<IssueInstance> const issue = issueNaming(objects);
  {
    // The floor: the issue's objects as a set, and the rows related to the selection as a set.
    AllocationCounter::resetPeak();
    std::size_t const before = AllocationCounter::current();
    auto const start = std::chrono::steady_clock::now();
    std::set<ObjectIdentifier> const all(issue->objects.begin(), issue->objects.end());
    std::set<std::size_t> rows;
    for (std::size_t row = 0; row < all.size(); ++row) {
      rows.insert(row);
    }
    figures.floorSeconds = secondsSince(start);
    figures.floorPeakBytes = static_cast<double>(AllocationCounter::peak() - before);
  }

  auto panel = std::make_unique<BenchPanel>(BenchPanel::StoreKind::Indexed);
  panel->store->issueAdd(issue);
  panel->attach();
  panel->clearLogs();
  AllocationCounter::resetPeak();
  std::size_t const before = AllocationCounter::current();
  auto const start = std::chrono::steady_clock::now();
  panel->panel->selectIssueInstance(*issue);
  panel->idle();
  figures.seconds = secondsSince(start);
  figures.peakBytes = static_cast<double>(AllocationCounter::peak() - before);
  figures.rows = panel->listRowCount();
  figures.related = panel->panel->relatedItems().size();
  panel.reset();
  return figures;
}

std::vector<std::size_t> sizesFromEnvironment() {
  std::vector<std::size_t> sizes{1'000, 10'000, 100'000};
  if (char const* const text = std::getenv("QOR_BENCH_ONE_ISSUE_SIZES")) {
    sizes.clear();
    std::string const list = text;
    for (std::size_t position = 0; position < list.size();) {
      std::size_t const comma = list.find(',', position);
      sizes.push_back(std::stoul(list.substr(position, comma - position)));
      position = comma == std::string::npos ? list.size() : comma + 1;
    }
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> const sizes = sizesFromEnvironment();
  std::FILE* const out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "[\n");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    Figures const f = measure(sizes[i]);
    std::fprintf(out,
                 "  {\"objects\": %zu, \"rows\": %zu, \"related_rows\": %zu, \"seconds\": %.4f, "
                 "\"peak_mb\": %.1f, \"floor_seconds\": %.4f, \"floor_peak_mb\": %.1f, "
                 "\"time_ratio\": %.1f, \"memory_ratio\": %.1f}%s\n",
                 f.objects, f.rows, f.related, f.seconds, f.peakBytes / 1e6, f.floorSeconds,
                 f.floorPeakBytes / 1e6, f.seconds / f.floorSeconds, f.peakBytes / f.floorPeakBytes,
                 i + 1 < sizes.size() ? "," : "");
    std::fflush(out);
    std::fprintf(stderr, "one issue: %zu objects measured\n", f.objects);
  }
  std::fprintf(out, "]\n");
  if (out != stdout) {
    std::fclose(out);
  }
  return 0;
}

// What a consumer of the module alone can do with nothing but the installed package: fill the
// platform's store, search with the module's filter, and receive assertion reports, whose source
// paths read as in the source tree also for code in an installed header.
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Core/Utilities/Template/Broadcaster.h"
#include "QorIssueUi/Qor/Assert/Assert.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Sources : qor::assert::AssertSinkInterface {
  void onAssert(qor::assert::AssertInfo const& info) override { seen.emplace_back(info.sourceView()); }
  std::vector<std::string> seen;
};

struct Listener {
  virtual ~Listener() = default;
};

bool check(bool ok, char const* what) {
  if (!ok) {
    std::fprintf(stderr, "module-consumer: %s\n", what);
  }
  return ok;
}

}  // namespace

int main() {
  using namespace qor::log::issue;
  auto const sources = std::make_shared<Sources>();
  qor::assert::Assert::setSink(sources);

  IssueStorage store;
  auto issue = std::make_shared<IssueInstance>();
  issue->category = std::make_shared<Category const>(Category{{}, {}, {}, {}, {}, Category::Type::Error});
  store.issueAdd(issue);

  ui::SearchFilter filter;
  filter.setSearchFilter("valve", {});
  (void)filter.getFilteredIndex(3);  // no such row: reported from a source file of the module

  qor::Broadcaster<Listener> broadcaster;
  broadcaster.registerListener(nullptr);  // reported from an installed header

  qor::assert::Assert::setSink(nullptr);
  bool ok = check(store.size() == 1, "the store does not hold the issue");
  ok = check(filter.isSearchActive() && filter.getItemCountContainingSearchFilter() == 0,
             "the search filter is not active or matched a row") &&
       ok;
  ok = check(sources->seen == std::vector<std::string>{"UI/Log/Issue/ListControl/SearchFilter/SearchFilter",
                                                       "Core/Utilities/Template/Broadcaster"},
             "assertion reports name other sources") &&
       ok;
  for (auto const& source : sources->seen) {
    std::printf("reported from %s\n", source.c_str());
  }
  return ok ? 0 : 1;
}

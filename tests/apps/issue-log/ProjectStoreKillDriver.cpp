// Changes a project's log for ever, as a user and the checks would: issues arrive, issues are
// marked read and unread, now and then one is removed; one idle step after each change. Writes
// to stdout, unbuffered, "start D" with the digest of the log as opened, then for every step
// "pending D" (the log the step's idle will commit) and "committed D" after it. The kill test
// stops it with SIGKILL at any moment and compares the store with these lines.
//
//   project_store_kill_driver PROJECT.json SEED

#include "IssueLog/HeadlessIssueLog.h"
#include "LogStateDigest.h"
#include "ProjectStore/ProjectOpener.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <random>
#include <string>

namespace {

using qor::issuelog::HeadlessIssueLog;
using qor::issuelog::IssueLogPanel;

std::string digestOf(IssueLogPanel const& panel) {
  qor::issuelog::test::LogStateDigest digest;
  for (auto const& issue : panel.store().issuesGet()) {
    digest.add(issue->guid, issue->read);
  }
  return digest.text();
}

void say(std::string const& line) {
  std::string const text = line + "\n";
  std::size_t at = 0;
  while (at < text.size()) {
    ssize_t const written = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
    if (written <= 0) {
      std::_Exit(4);
    }
    at += static_cast<std::size_t>(written);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: project_store_kill_driver PROJECT.json SEED\n";
    return 2;
  }
  try {
    qor::issuelog::ProjectOpener::Opened opened = qor::issuelog::ProjectOpener::open(argv[1]);
    auto const seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    HeadlessIssueLog log(opened.file);
    IssueLogPanel& panel = log.panel();
    panel.recordTo(opened.store, opened.newIssues, opened.notKept,
                   [](std::string const& fault) { std::cerr << "commit failed: " << fault << "\n"; });
    say("start " + digestOf(panel));
    std::mt19937 random(seed);
    for (;;) {
      int const what = std::uniform_int_distribution<int>(0, 9)(random);
      auto const issues = panel.store().issuesGet();
      if (what < 4 || issues.empty()) {
        panel.arrive(std::uniform_int_distribution<std::size_t>(1, 3)(random));
      } else if (what < 9) {
        // A few read marks at once, as a selection of rows would.
        std::size_t const count = std::uniform_int_distribution<std::size_t>(1, 3)(random);
        bool const read = std::uniform_int_distribution<int>(0, 3)(random) != 0;
        std::vector<std::shared_ptr<qor::log::issue::IssueInstance>> chosen;
        for (std::size_t i = 0; i < count; ++i) {
          auto const& issue =
              issues[std::uniform_int_distribution<std::size_t>(0, issues.size() - 1)(random)];
          if (issue->read != read && std::find(chosen.begin(), chosen.end(), issue) == chosen.end()) {
            chosen.push_back(issue);
          }
        }
        panel.store().readStateSet(chosen, read);
      } else {
        panel.store().issuesRemove(
            {issues[std::uniform_int_distribution<std::size_t>(0, issues.size() - 1)(random)]});
      }
      std::string const pending = digestOf(panel);
      say("pending " + pending);
      panel.idle();
      std::string const committed = digestOf(panel);
      if (committed != pending) {
        say("the idle step changed the log itself");
        return 3;
      }
      say("committed " + committed);
    }
  } catch (std::exception const& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
}

#pragma once

#include "IssueLog/ProjectIssues.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <cstdint>
#include <memory>
#include <random>

namespace qor::issuelog {

// Issues that arrive while the log is open, as a new run of the checks would report them:
// each repeats one of the file's issues (same system, action, message and objects) under a new
// Guid, unread, stamped now; about one in eight asks for a notification. Seeded, so a run can
// be repeated.
class ArrivalGenerator {
 public:
  // The most issues per second a live log is fed (--arrive): ten per timer tick at the window's
  // 10 ms floor, more than any check run reports, and still a list that a person can watch grow.
  static constexpr double kMaxPerSecond = 1000.0;

  ArrivalGenerator(ProjectIssues& issues, std::uint32_t seed);

  // A new run of the checks begins: the issues next() makes from here on say "(check run N)" with
  // this run's number (1 for the first).
  void beginRun() { ++m_runs; }
  // Null when the file has no issue to repeat. Before the first beginRun the issues belong to run 1.
  [[nodiscard]] std::shared_ptr<log::issue::IssueInstance> next();
  [[nodiscard]] std::size_t produced() const { return m_produced; }
  [[nodiscard]] std::size_t runs() const { return m_runs; }

 private:
  ProjectIssues& m_issues;
  std::mt19937 m_random;
  std::size_t m_produced = 0;
  std::size_t m_runs = 0;
};

}  // namespace qor::issuelog

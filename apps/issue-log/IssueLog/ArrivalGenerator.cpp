/*
 * Copies a randomly picked issue of the project, gives the copy a new Guid, the current time and a
 * run suffix, and has ProjectIssues turn it into an instance.
 */
#include "IssueLog/ArrivalGenerator.h"

#include "QorIssueUi/Qor/DateTime/DateTime.h"

#include <algorithm>

namespace qor::issuelog {

namespace {

constexpr std::uint32_t kNotificationOneIn = 8;

}  // namespace

ArrivalGenerator::ArrivalGenerator(ProjectIssues& issues, std::uint32_t seed)
    : m_issues(issues), m_random(seed) {}

std::shared_ptr<log::issue::IssueInstance> ArrivalGenerator::next() {
  std::size_t const templates = m_issues.templateCount();
  if (templates == 0) {
    return nullptr;
  }
  // Both bounds are inclusive; the early return above keeps templates - 1 from wrapping round at
  // zero.
  std::uniform_int_distribution<std::size_t> pick(0, templates - 1);
  ProjectFile::Issue issue = m_issues.templateAt(pick(m_random));
  issue.guid = Guid::generated();
  issue.read = false;
  issue.time = datetime::DateTime::now().value();
  issue.notificationKind =
      std::uniform_int_distribution<std::uint32_t>(1, kNotificationOneIn)(m_random) == 1 ? 2 : 0;
  ++m_produced;
  issue.text += " (check run " + std::to_string(std::max<std::size_t>(m_runs, 1)) + ")";
  return m_issues.instanceOf(issue);
}

}  // namespace qor::issuelog

#pragma once

#include "IssueLog/StatusLine.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"

#include <cstddef>
#include <functional>
#include <string>

namespace qor::issuelog {

// The host's new-issue hook: the window title counts the issues that arrived since the user
// last looked at the panel ("Issue log (3 new)"), and an arriving issue that asks for a
// notification (kind 2) is announced in the status line. Issues of the project file itself
// are not announced: announcing starts with liveSet(true).
class NewIssuesTitle : public log::issue::ui::NewIssuesNotificationInterface {
 public:
  static constexpr std::int32_t kNotificationKind = 2;

  explicit NewIssuesTitle(StatusLine& status) : m_status(status) {}

  bool boOnIssueAdded(log::issue::IssueInstance const& issue) override;
  void vOnIssuesRemoved() override {}
  void vOnNewIssueCountChanged(std::size_t count) override;

  void liveSet(bool live) { m_live = live; }
  [[nodiscard]] std::size_t count() const { return m_count; }
  // "Issue log", or "Issue log (3 new)".
  [[nodiscard]] std::string title() const;
  void listenerSet(std::function<void(std::string const& title)> listener);

 private:
  StatusLine& m_status;
  bool m_live = false;
  std::size_t m_count = 0;
  std::function<void(std::string const&)> m_listener;
};

}  // namespace qor::issuelog

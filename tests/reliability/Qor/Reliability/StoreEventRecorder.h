#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor::test::reliability {

// A store listener that hands every event, as it arrives, to one function. The driver registers it
// after the panel, so the panel has handled an event by the time the driver looks at it.
class StoreEventRecorder : public log::issue::StorageListenerInterface {
 public:
  struct Event {
    enum class Kind { Added, Removed, RemoveAll, ReadChanged };
    Kind kind = Kind::Added;
    std::vector<std::shared_ptr<log::issue::IssueInstance>> issues;
    bool value = false;  // Added: the store's flag; ReadChanged: the new read state

    friend bool operator==(Event const&, Event const&) = default;
    // "added(pipe)", "removed(pipe,duct)", "removeAll()", "read(pipe)", "unread(pipe)".
    [[nodiscard]] std::string text() const;
  };

  explicit StoreEventRecorder(std::function<void(Event const&)> sink) : m_sink(std::move(sink)) {}

  void issueAdded(std::shared_ptr<log::issue::IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues,
                             bool read) override;

 private:
  std::function<void(Event const&)> m_sink;
};

}  // namespace qor::test::reliability

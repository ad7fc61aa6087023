#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <string>
#include <vector>

namespace qor::format::external::bcf::ui {

// What the issue list knows about the row a BCF topic is made from: the texts createTopic gets,
// and the issues behind them with their objects, so that a plug-in can let other tools find
// those objects.
struct BcfTopicRequest {
  // One issue instance of the row, in the row's set order.
  struct Issue {
    Guid guid;
    std::string text;
    log::issue::Category::Type type = log::issue::Category::Type::Message;
    Guid systemInstance;
    Guid action;  // null: the issue has no action level
    // The model objects the issue names, in its order; the row's own object among them.
    std::vector<Guid> objects;
  };

  // As createTopic gets them: the title, and the issue texts joined with single spaces.
  std::string title;
  std::string description;
  // The object the row stands for (null for a row without object).
  Guid rowObject;
  std::vector<Issue> issues;
};

}  // namespace qor::format::external::bcf::ui

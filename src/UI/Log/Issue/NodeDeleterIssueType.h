#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/UI/Log/Issue/NodeDeleter.h"

namespace qor::log::issue::ui {

// Deletes every message node of one issue type, when that type's filter is switched off.
class NodeDeleterIssueType : public NodeDeleter {
public:
  using NodeDeleter::NodeDeleter;

  // True when at least one node was deleted; the deletion bracket is called in every case.
  bool remove(Category::Type type);
};

}  // namespace qor::log::issue::ui

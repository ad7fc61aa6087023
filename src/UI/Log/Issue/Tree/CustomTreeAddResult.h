#pragma once

#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"

namespace qor::log::issue::ui {

// Where a custom tree was put.
struct CustomTreeAddResult {
  node::NodeRoot<node::NodeLeafInterface>* parentNode = nullptr;  // the custom group node it went under
  node::NodeLeafInterface* addedNode = nullptr;                   // the tree's root, now owned there
  bool addedAtRootLevel = false;  // the group node was created by this call
};

}  // namespace qor::log::issue::ui

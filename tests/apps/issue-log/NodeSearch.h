#pragma once

#include "QorIssueUi/Core/Node/NodeParentInterface.h"

#include <string>

namespace qor::issuelog::test {

// The first node below `parent` (depth first) whose shown text is `text`; null when none is.
node::NodeInterface* findByText(node::NodeParentInterface const& parent, std::string const& text);

}  // namespace qor::issuelog::test

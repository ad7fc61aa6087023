/*
 * Searches a node tree for a shown text, so that tests can get at a node without knowing its
 * place.
 */
#include "NodeSearch.h"

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

namespace qor::issuelog::test {

node::NodeInterface* findByText(node::NodeParentInterface const& parent, std::string const& text) {
  for (node::NodeInterface* const child : parent.childNodesGet()) {
    auto const* const base = dynamic_cast<log::issue::ui::BaseNode const*>(child);
    if (base != nullptr && base->m_text == text) {
      return child;
    }
    // A child comes before its own descendants, and these before the child's next sibling.
    if (auto const* const inner = dynamic_cast<node::NodeParentInterface const*>(child)) {
      if (node::NodeInterface* const found = findByText(*inner, text)) {
        return found;
      }
    }
  }
  return nullptr;
}

}  // namespace qor::issuelog::test

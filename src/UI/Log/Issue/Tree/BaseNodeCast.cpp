/*
 * Answers a cast from a node to its base part by remembering, per dynamic type, the byte offset
 * that the first dynamic_cast found.
 */
#include "QorIssueUi/UI/Log/Issue/Tree/BaseNodeCast.h"

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

namespace qor::log::issue::ui {

BaseNode const* BaseNodeCast::operator()(node::NodeInterface const& node) const {
  std::type_info const* const type = &typeid(node);
  auto const* const bytes = reinterpret_cast<char const*>(&node);
  for (Layout const& layout : m_layouts) {
    if (layout.type == type) {
      return layout.isBaseNode ? reinterpret_cast<BaseNode const*>(bytes + layout.offset) : nullptr;
    }
  }
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  // Failures are kept too; their offset of 0 is never used, because `isBaseNode` is tested first.
  m_layouts.push_back(
      {type, base != nullptr ? reinterpret_cast<char const*>(base) - bytes : 0, base != nullptr});
  return base;
}

}  // namespace qor::log::issue::ui

#pragma once

#include "QorIssueUi/Core/Node/NodeInterface.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace qor::log::issue::ui {

class BaseNode;

// dynamic_cast from a tree node to its BaseNode part, for the questions a paint asks of every
// visible node (text, boldness, colour, image). The cast goes sideways through the virtual
// NodeInterface base, and libstdc++ compares type names along the way: it was most of a repaint.
// Where the BaseNode part lies within a complete object depends on its dynamic type alone, so the
// answer is kept per dynamic type (a handful in a tree) and found again with one typeid.
//
// Ask only about complete nodes, never from a node's constructor or destructor: a node under
// construction has the dynamic type of the class being built, with another layout.
class BaseNodeCast {
 public:
  [[nodiscard]] BaseNode const* operator()(node::NodeInterface const& node) const;

 private:
  struct Layout {
    std::type_info const* type;
    std::ptrdiff_t offset;  // from the NodeInterface part to the BaseNode part
    bool isBaseNode;
  };

  mutable std::vector<Layout> m_layouts;
};

}  // namespace qor::log::issue::ui

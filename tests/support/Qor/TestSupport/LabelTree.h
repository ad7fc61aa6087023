#pragma once

#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace qor::test {

// Nodes that carry only a name, for tests of the node container and of the toolkits' trees.
struct Label {
  explicit Label(std::string text) : name(std::move(text)) {}
  std::string name;
  friend bool operator==(Label const&, Label const&) = default;
};
using LabelNode = node::Node<Label>;

[[nodiscard]] inline std::string nameOf(node::NodeInterface const& node) {
  auto const* const label = dynamic_cast<Label const*>(&node);
  return label != nullptr ? label->name : std::string("?");
}

// A tree written as "a[x y] b": names separated by blanks, children in brackets. Names are unique
// and the nodes are found by name.
class TestTree {
 public:
  explicit TestTree(std::string_view shape) {
    std::size_t pos = 0;
    parse(shape, pos, m_root);
  }

  node::NodeRoot<>& root() { return m_root; }
  LabelNode& operator[](std::string const& name) const { return *m_nodes.at(name); }

  // Links a new node as the last child of `parent` ("root" for the root), without showing it.
  LabelNode& add(std::string const& parent, std::string const& name) {
    node::NodeRoot<>& owner = parent == "root" ? m_root : static_cast<node::NodeRoot<>&>(*m_nodes.at(parent));
    return *(m_nodes[name] = owner.addChild<LabelNode>(std::make_unique<LabelNode>(name)));
  }
  // Destroys the node (and its subtree) through its parent.
  void destroy(std::string const& name) {
    LabelNode& node = *m_nodes.at(name);
    node.pParentGet()->boChildRemove(node);
    m_nodes.erase(name);
  }

 private:
  void parse(std::string_view shape, std::size_t& pos, node::NodeRoot<>& parent) {
    while (pos < shape.size()) {
      char const c = shape[pos];
      if (c == ' ') {
        ++pos;
      } else if (c == ']') {
        ++pos;
        return;
      } else {
        std::size_t const end = shape.find_first_of(" []", pos);
        std::string const name(shape.substr(pos, end - pos));
        pos = end == std::string_view::npos ? shape.size() : end;
        LabelNode* const node = parent.addChild<LabelNode>(std::make_unique<LabelNode>(name));
        m_nodes[name] = node;
        if (pos < shape.size() && shape[pos] == '[') {
          ++pos;
          parse(shape, pos, *node);
        }
      }
    }
  }

  node::NodeRoot<> m_root;
  std::map<std::string, LabelNode*> m_nodes;
};

}  // namespace qor::test

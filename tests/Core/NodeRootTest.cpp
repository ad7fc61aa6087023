#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/Core/Node/NodeLeaf.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"

#include "Qor/TestSupport/CapturingAssertSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor::node {
namespace {

using ::testing::HasSubstr;

// Payload of the test trees: a name to show and a key that decides value equality. When it
// goes, it writes its name into `destroyed` (if set), so tests can see destruction order.
struct Named {
  Named(std::string nameIn, std::string keyIn, std::vector<std::string>* destroyedIn)
      : name(std::move(nameIn)), key(std::move(keyIn)), destroyed(destroyedIn) {}
  Named(Named const&) = delete;
  Named& operator=(Named const&) = delete;
  virtual ~Named() {
    if (destroyed != nullptr) {
      destroyed->push_back(name);
    }
  }
  bool operator==(Named const& other) const { return key == other.key; }

  std::string name;
  std::string key;
  std::vector<std::string>* destroyed;
};

using TestNode = Node<Named>;

// A leaf that keeps the default equality: only its identity can ever find it.
using PlainLeaf = NodeLeaf<>;

std::unique_ptr<TestNode> makeNode(std::string name, std::string key = {},
                                   std::vector<std::string>* destroyed = nullptr) {
  if (key.empty()) {
    key = name;
  }
  return std::make_unique<TestNode>(std::move(name), std::move(key), destroyed);
}

// Builds children below `parent` from text such as "a[a1 a2:k] b": names separated by blanks,
// children in brackets, ":key" gives a node a key of its own (by default its name).
class TreeFromText {
 public:
  explicit TreeFromText(std::vector<std::string>* destroyed = nullptr) : m_destroyed(destroyed) {}

  void build(NodeRoot<>& parent, std::string_view text) {
    m_text = text;
    m_pos = 0;
    buildChildren(parent);
  }

 private:
  void buildChildren(NodeRoot<>& parent) {
    while (m_pos < m_text.size() && m_text[m_pos] != ']') {
      if (m_text[m_pos] == ' ') {
        ++m_pos;
        continue;
      }
      std::size_t const end = m_text.find_first_of(" []", m_pos);
      std::string_view token = m_text.substr(m_pos, end - m_pos);
      m_pos = end == std::string_view::npos ? m_text.size() : end;
      std::string key;
      if (std::size_t const colon = token.find(':'); colon != std::string_view::npos) {
        key = std::string(token.substr(colon + 1));
        token = token.substr(0, colon);
      }
      TestNode* const child = parent.addChild<TestNode>(makeNode(std::string(token), key, m_destroyed));
      if (m_pos < m_text.size() && m_text[m_pos] == '[') {
        ++m_pos;
        buildChildren(*child);
        ++m_pos;  // ']'
      }
    }
  }

  std::vector<std::string>* m_destroyed;
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// "root[a[a1] b]": names of Named nodes, "?" for other nodes, children in brackets.
std::string render(NodeParentInterface const& parent, std::string label) {
  std::vector<NodeInterface*> const children = parent.childNodesGet();
  if (children.empty()) {
    return label;
  }
  label += '[';
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i > 0) {
      label += ' ';
    }
    auto const* const named = dynamic_cast<Named const*>(children[i]);
    std::string childLabel = named != nullptr ? named->name : "?";
    if (auto const* const childParent = dynamic_cast<NodeParentInterface const*>(children[i])) {
      label += render(*childParent, std::move(childLabel));
    } else {
      label += childLabel;
    }
  }
  return label + ']';
}

std::string render(NodeRoot<> const& root) {
  return render(root, "root");
}

TestNode& child(NodeParentInterface const& parent, std::size_t index) {
  return dynamic_cast<TestNode&>(*parent.childNodesGet().at(index));
}

TEST(NodeRootTest, ChildFromIndexReportsIndexAtOrPastTheCount) {
  test::CapturingAssertSink sink;
  NodeRoot<> root;
  TreeFromText().build(root, "a b c");
  EXPECT_EQ(dynamic_cast<Named*>(root.pChildNodeFromInd(0))->name, "a");
  EXPECT_EQ(dynamic_cast<Named*>(root.pChildNodeFromInd(2))->name, "c");
  EXPECT_TRUE(sink.reports().empty());

  EXPECT_EQ(root.pChildNodeFromInd(3), nullptr);
  EXPECT_EQ(root.pChildNodeFromInd(static_cast<std::size_t>(-1)), nullptr);
  EXPECT_EQ(NodeRoot<>().pChildNodeFromInd(0), nullptr);
  ASSERT_EQ(sink.messages(),
            (std::vector<std::string>{"Index to large", "Index to large", "Index to large"}));
  EXPECT_EQ(sink.reports()[0].source, "Core/Node/NodeRoot");
  EXPECT_THAT(sink.reports()[0].function, HasSubstr("qor::node::NodeRoot<"));
  EXPECT_THAT(sink.reports()[0].function, HasSubstr("::pChildNodeFromInd"));
}

TEST(NodeRootTest, ChildIndexFindsTheFirstEqualChildOrAnswersTheCount) {
  NodeRoot<> root;
  TreeFromText().build(root, "a:k b c:k");
  auto* const plain = root.addChild<PlainLeaf>(std::make_unique<PlainLeaf>());
  ASSERT_NE(plain, nullptr);

  EXPECT_EQ(root.iChildIndexGet(*makeNode("probe", "k")), 0U);  // the first of two equal ones
  EXPECT_EQ(root.iChildIndexGet(child(root, 1)), 1U);
  EXPECT_EQ(root.iChildIndexGet(child(root, 2)), 0U);  // equal to the earlier a
  EXPECT_EQ(root.iChildIndexGet(*makeNode("stranger")), 4U);
  // Identity alone does not count: the plain leaf keeps the default equality.
  EXPECT_EQ(root.iChildIndexGet(*plain), 4U);
  EXPECT_EQ(NodeRoot<>().iChildIndexGet(*plain), 0U);
}

TEST(NodeRootTest, ChildRemoveErasesEqualChildrenUpToTheNodeItself) {
  struct Case {
    char const* why;
    char const* tree;
    std::size_t removeIndex;  // the child passed itself
    char const* after;
  };
  std::vector<Case> const cases{
      {"two equal earlier siblings go with the node; the walk stops at the node", "a:k b c:k d e:k f g:k", 4,
       "root[b d f g]"},
      {"identity alone removes a node without equal siblings", "a b c", 1, "root[a c]"},
      {"first child", "a b c", 0, "root[b c]"},
      {"last child", "a b c", 2, "root[a b]"},
      {"adjacent equal siblings are all seen", "x:k y:k z:k w", 2, "root[w]"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    NodeRoot<> root;
    TreeFromText().build(root, c.tree);
    EXPECT_TRUE(root.boChildRemove(child(root, c.removeIndex)));
    EXPECT_EQ(render(root), c.after);
  }
}

TEST(NodeRootTest, ChildRemoveOfADetachedEqualNodeErasesEveryEqualChild) {
  NodeRoot<> root;
  TreeFromText().build(root, "a:k b c:k d[e:k]");
  auto const probe = makeNode("probe", "k");
  EXPECT_TRUE(root.boChildRemove(*probe));
  EXPECT_EQ(render(root), "root[b d[e]]");  // grandchildren are not looked at
}

TEST(NodeRootTest, ChildRemoveOfAnUnrelatedNodeChangesNothing) {
  NodeRoot<> root;
  TreeFromText().build(root, "a b[c]");
  auto* const plain = root.addChild<PlainLeaf>(std::make_unique<PlainLeaf>());

  EXPECT_FALSE(root.boChildRemove(*makeNode("stranger")));
  EXPECT_FALSE(root.boChildRemove(*makeNode("c")));  // a grandchild's twin
  EXPECT_FALSE(root.boChildRemove(PlainLeaf()));
  EXPECT_EQ(render(root), "root[a b[c] ?]");

  EXPECT_TRUE(root.boChildRemove(*plain));  // identity works for any class
  EXPECT_EQ(render(root), "root[a b[c]]");
}

TEST(NodeRootTest, RootIsTheTopmostAncestor) {
  NodeRoot<> root;
  TreeFromText().build(root, "a[b[c]] d");
  NodeInterface const* const rootNode = &root;
  TestNode& a = child(root, 0);
  TestNode& c = child(child(a, 0), 0);
  EXPECT_EQ(a.pRootGet(), rootNode);
  EXPECT_EQ(child(root, 1).pRootGet(), rootNode);
  EXPECT_EQ(c.pRootGet(), rootNode);
  EXPECT_EQ(c.pParentGet(), static_cast<NodeParentInterface*>(&child(a, 0)));

  // A detached node is its own root, and so is the top of a tree made of nodes only.
  auto const top = makeNode("top");
  TreeFromText().build(*top, "x[y]");
  EXPECT_EQ(top->pRootGet(), static_cast<NodeInterface*>(top.get()));
  EXPECT_EQ(child(child(*top, 0), 0).pRootGet(), static_cast<NodeInterface*>(top.get()));
}

TEST(NodeRootTest, DestroyingARootDestroysEachChildWithItsSubtreeInOrder) {
  std::vector<std::string> destroyed;
  {
    NodeRoot<> root;
    TreeFromText(&destroyed).build(root, "a[a1[a11] a2] b[b1] c");
  }
  // A payload goes after its children, so each subtree shows up complete before the next one.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a11", "a1", "a2", "a", "b1", "b", "c"}));
}

TEST(NodeRootTest, RemovingAChildDestroysItsSubtreeOnly) {
  std::vector<std::string> destroyed;
  NodeRoot<> root;
  TreeFromText(&destroyed).build(root, "a b[b1 b2[b21]] c");
  EXPECT_TRUE(root.boChildRemove(child(root, 1)));
  EXPECT_EQ(destroyed, (std::vector<std::string>{"b1", "b21", "b2", "b"}));
  EXPECT_EQ(render(root), "root[a c]");
}

TEST(NodeRootTest, AddChildLinksTheChildAndReturnsItAsRequested) {
  NodeRoot<> root;
  TestNode* const a = root.addChild<TestNode>(makeNode("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->pParentGet(), static_cast<NodeParentInterface*>(&root));

  // Through a base pointer the leaf role is found at run time.
  std::unique_ptr<NodeInterface> asBase = makeNode("b");
  NodeLeafInterface* const b = root.addChild(std::move(asBase));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pParentGet(), static_cast<NodeParentInterface*>(&root));
  EXPECT_EQ(render(root), "root[a b]");
}

TEST(NodeRootTest, AddChildWithoutLeafRoleIsReportedAndNotAppended) {
  test::CapturingAssertSink sink;
  NodeRoot<> root;
  TreeFromText().build(root, "a");
  std::unique_ptr<NodeInterface> parentOnly = std::make_unique<NodeRoot<>>();
  EXPECT_EQ(root.addChild(std::move(parentOnly)), nullptr);
  EXPECT_EQ(root.addChild(std::make_unique<NodeRoot<>>()), nullptr);
  EXPECT_EQ(render(root), "root[a]");
  EXPECT_EQ(root.iChildCountGet(), 1U);
  ASSERT_EQ(sink.messages(), (std::vector<std::string>{"Child isn't leaf", "Child isn't leaf"}));
  EXPECT_EQ(sink.reports()[0].source, "Core/Node/NodeRoot");
  EXPECT_THAT(sink.reports()[0].function, HasSubstr("::addChild"));
}

}  // namespace
}  // namespace qor::node

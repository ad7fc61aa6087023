/*
 * Joins a real issue store to a tree controller on headless controls, so that a test can add an
 * issue to the store and read the resulting tree as text. The fixture's constructor builds the
 * chain: the store's broadcaster calls the fixture as a listener, and the fixture passes issues on
 * to the controller's filters or to its node removal. Callbacks from the controller arrive at the
 * recording owner, which logs them and hands the deletion bracket back to the controller. The
 * destructor detaches the listeners and checks that the headless tree saw no contract violation.
 */
#include "TreeFixture.h"

#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"

#include <gtest/gtest.h>

#include <functional>

namespace qor::log::issue::ui::test {

using qor::test::guidOf;

namespace {

// Makes the text from the GUID's first field, so no message has to be registered first. Names such
// as "msg9" rely on the test GUIDs carrying their number there.
class NumberedMessageTexts : public MessageTextProviderInterface {
public:
  [[nodiscard]] std::string messageText(Guid const& messageGuid) const override {
    return "msg" + std::to_string(messageGuid.data1);
  }
};

// A node that is not a BaseNode gives "?", so foreign nodes still appear in logs and tree texts.
std::string textOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  return base != nullptr ? base->m_text : std::string("?");
}

// Depth first, children in brackets: an action2 holding msg3 and msg4 gives "action2[msg3 msg4]".
// Leaves and nodes that cannot have children get no brackets.
void appendTree(node::NodeInterface const& node, std::string& out) {
  out += textOf(node);
  auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(&node);
  if (parent == nullptr || parent->iChildCountGet() == 0) {
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < parent->iChildCountGet(); ++i) {
    if (i > 0) {
      out += ' ';
    }
    appendTree(*parent->pChildNodeFromInd(i), out);
  }
  out += ']';
}

// Compares a child before descending into it, so of several equal texts the first in depth-first
// order wins. `parent` itself is not compared, hence the root is not found by its text.
node::NodeInterface* findByText(node::NodeParentInterface const& parent, std::string const& text) {
  for (std::size_t i = 0; i < parent.iChildCountGet(); ++i) {
    node::NodeInterface* const child = parent.pChildNodeFromInd(i);
    if (textOf(*child) == text) {
      return child;
    }
    if (auto const* const childParent = dynamic_cast<node::NodeParentInterface const*>(child)) {
      if (node::NodeInterface* const found = findByText(*childParent, text)) {
        return found;
      }
    }
  }
  return nullptr;
}

}  // namespace

RecordingTreeOwner::RecordingTreeOwner() {
  auto native = std::make_unique<qor::ui::headless::HeadlessTreeControl>();
  // Taken before the move below, which leaves `native` null.
  headlessTree = native.get();
  headlessTree->namingFunctionSet([](node::NodeInterface const& node) { return textOf(node); });
  tree = std::make_shared<qor::ui::TreeControl>(std::move(native));
  // Only system instances 1 to 20 get a name here, just as only actions 1 to 20 do in TreeFixture.
  for (std::uint32_t n = 1; n <= 20; ++n) {
    objects.names[guidOf(n)] = "si" + std::to_string(n);
  }
}

// There is no handler to return a reference to, so a test that gets here ends with an exception.
CustomTreeInterface& RecordingTreeOwner::getCustomTreeHandlerForAction(Guid const& /*actionGuid*/) {
  throw std::logic_error("no custom tree handlers in tree tests");
}

void RecordingTreeOwner::onTreeControlNodeSelected(node::NodeInterface& node) { log.add("selected(" + textOf(node) + ")"); }

void RecordingTreeOwner::onTreeControlNodeDeselected(node::NodeInterface& node) {
  log.add("deselected(" + textOf(node) + ")");
}

void RecordingTreeOwner::onTreeControlDeleteNodeBefore() { log.add("deleteNodeBefore()"); }

// Logs first and then forwards, so entries the controller causes stand after "bracketBefore()".
// `controller` must be set by then; TreeFixture does that right after creating it.
void RecordingTreeOwner::onDeleteNodesFromFilterTreeBefore() {
  log.add("bracketBefore()");
  controller->onDeleteNodesFromFilterTreeBefore();
}

void RecordingTreeOwner::onDeleteNodesFromFilterTreeAfter() {
  log.add("bracketAfter()");
  controller->onDeleteNodesFromFilterTreeAfter();
}

TreeFixture::TreeFixture() {
  owner.storageReference = store;
  store->broadcaster().registerListener(owner.counters);
  // The deleter does nothing because the fixture belongs to the test; an ordinary one would delete
  // it with the last copy of the pointer.
  listener = std::shared_ptr<StorageListenerInterface>(this, [](StorageListenerInterface*) {});
  store->broadcaster().registerListener(listener);

  // Labels and buttons share one index, and headlessButton() uses the FilterType value as that
  // index, so the orders have to agree.
  char const* const labels[] = {"Errors", "Warnings", "Messages", "Collisions"};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = std::make_shared<qor::ui::Button>(std::make_unique<qor::ui::headless::HeadlessButton>(), true);
  }

  TreeControllerParams params{owner, owner.tree, nullptr, {}};
  // `labels` is a local array and is captured by copy, so the factory does not depend on this
  // constructor's stack.
  params.filtersFactory = [this, labels](FiltersFactoryArguments const& arguments) {
    auto images = std::make_unique<MessageTypeImages>();
    images->vAddImage(Category::Type::Message, std::make_shared<qor::Image>(), guidOf(200));
    images->vAddImage(Category::Type::Error, std::make_shared<qor::Image>(), guidOf(201));
    images->vAddImage(Category::Type::Warning, std::make_shared<qor::Image>(), guidOf(202));
    std::map<Guid, std::string> actionNames;
    for (std::uint32_t n = 1; n <= 20; ++n) {
      actionNames[guidOf(n)] = "action" + std::to_string(n);
    }
    FilterButtonArray filterButtons;
    for (std::size_t i = 0; i < filterButtons.size(); ++i) {
      filterButtons[i] = FilterButton{buttons[i], labels[i]};
    }
    return std::make_unique<Filters>(FiltersParams{arguments.owner, arguments.treeController, std::move(filterButtons),
                                                   std::move(actionNames), std::move(images),
                                                   std::make_shared<NumberedMessageTexts>(), *this});
  };
  controller = std::make_unique<TreeController>(std::move(params));
  // Set before initialize(), so that an owner callback made from there would already find the
  // controller.
  owner.controller = controller.get();
  controller->initialize();
}

// The listener pointer does not keep the fixture alive, so it must leave the broadcaster here
// unless stopFeedingFilterTree() has already removed it.
TreeFixture::~TreeFixture() {
  if (feedingFilterTree) {
    store->broadcaster().unregisterListener(listener);
  }
  store->broadcaster().unregisterListener(owner.counters);
  EXPECT_EQ(owner.headlessTree->contractViolations(), std::vector<std::string>{});
}

void TreeFixture::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool /*flag*/) {
  controller->filters().addIssue(issue);
}

void TreeFixture::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  controller->removeNodesContaining(issues);
}

void TreeFixture::issuesRemoveAll() { controller->removeAllIssues(); }

void TreeFixture::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/, bool /*read*/) {}

// Goes through the store and not straight to the filters, so the counters hear of the issue too.
// After stopFeedingFilterTree() the filter tree no longer receives it.
std::shared_ptr<IssueInstance> TreeFixture::add(Category::Type type, std::uint32_t systemInstance, std::uint32_t action,
                                                std::uint32_t message, std::initializer_list<std::uint32_t> objects,
                                                bool read) {
  auto issue = qor::test::issueOf(qor::test::categoryOf(type, systemInstance, action, message, 50), objects, read);
  store->issueAdd(issue);
  return issue;
}

// The root appears as the fixed word "root" and its children are walked here, since appendTree()
// would begin with the node's own text. An empty tree gives "root" without brackets.
std::string TreeFixture::filterTreeText() const {
  std::string out = "root";
  auto const& root = *controller->filters().filterTree();
  if (root.iChildCountGet() > 0) {
    out += '[';
    for (std::size_t i = 0; i < root.iChildCountGet(); ++i) {
      if (i > 0) {
        out += ' ';
      }
      appendTree(*root.pChildNodeFromInd(i), out);
    }
    out += ']';
  }
  return out;
}

std::vector<std::string> TreeFixture::takeTreeCalls() { return owner.headlessTree->takeCalls(); }

node::NodeInterface* TreeFixture::nodeByText(std::string const& text) const {
  return findByText(*controller->filters().filterTree(), text);
}

BaseNode* TreeFixture::baseNodeByText(std::string const& text) const {
  return dynamic_cast<BaseNode*>(nodeByText(text));
}

// at() throws for a type beyond the four buttons, and a cast to a reference throws on a wrong type
// where a pointer cast would give null.
qor::ui::headless::HeadlessButton& TreeFixture::headlessButton(FilterType type) const {
  return dynamic_cast<qor::ui::headless::HeadlessButton&>(
      *buttons.at(static_cast<std::size_t>(type))->nativeWindow());
}

// The flag makes a second call harmless and tells the destructor that the listener is already
// gone.
void TreeFixture::stopFeedingFilterTree() {
  if (feedingFilterTree) {
    store->broadcaster().unregisterListener(listener);
    feedingFilterTree = false;
  }
}

}  // namespace qor::log::issue::ui::test

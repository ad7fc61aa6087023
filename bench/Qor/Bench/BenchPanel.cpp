/*
 * Assembles an issue panel from headless controls, quiet buttons and simple host objects, then
 * drives it as a user would. The constructor fills a parameter block, creates the panel and
 * initialises it; attach() connects it to the store. Node look-ups walk the filter tree from the
 * group down through system, action and message by Guid, and clicking, expanding and painting
 * build on them. The node pointers handed out are not owned by the caller.
 */
#include "Qor/Bench/BenchPanel.h"

#include "Host/HostExtraInfoListBox.h"
#include "Host/HostIssueListControl.h"
#include "Qor/Bench/BenchAttributeGetter.h"
#include "Qor/Bench/BenchMessageTexts.h"
#include "Qor/Bench/BenchObjectFunctions.h"
#include "Qor/Bench/IssueSetGenerator.h"
#include "Qor/Bench/LinearScanStorage.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"

namespace qor::bench {

using namespace log::issue;
using namespace log::issue::ui;

namespace {

// The text is read straight from the node; one that is not a BaseNode shows as "?".
std::string textOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  return base != nullptr ? base->m_text : std::string("?");
}

node::NodeInterface* internalChild(node::NodeInterface const* parent, Guid const& key) {
  // A null parent casts to null and ends in a null answer, so look-ups can be chained without
  // checking each level.
  auto const* const parentRole = dynamic_cast<node::NodeParentInterface const*>(parent);
  if (parentRole == nullptr) {
    return nullptr;
  }
  for (std::size_t i = 0; i < parentRole->iChildCountGet(); ++i) {
    node::NodeInterface* const child = parentRole->pChildNodeFromInd(i);
    auto const* const internal = dynamic_cast<InternalNode const*>(child);
    if (internal != nullptr && internal->m_key == key) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<qor::ui::Button> BenchPanel::quietButton(QuietWindowNative** native) {
  auto window = std::make_unique<QuietWindowNative>();
  // The raw pointer is taken before the move because the button owns the window afterwards. It
  // does not keep the window alive.
  if (native != nullptr) {
    *native = window.get();
  }
  return std::make_shared<qor::ui::Button>(std::move(window));
}

BenchPanel::BenchPanel(StoreKind kind)
    : store(kind == StoreKind::Indexed
                ? std::make_shared<IssueStorage>()
                : std::static_pointer_cast<IssueStorage>(std::make_shared<LinearScanStorage>())),
      tree(qor::ui::headless::makeHeadlessTreeControl()),
      list(qor::ui::headless::makeHeadlessListControl()),
      extraInfo(qor::ui::headless::makeHeadlessListBox()),
      searchBox(qor::ui::headless::makeHeadlessEditBox()) {
  tree.native->contractCheckSet(false);
  tree.native->namingFunctionSet([](node::NodeInterface const& node) { return textOf(node); });
  // The buttons must exist before the panel is built, since the filters factory below hands them
  // out by index.
  for (auto& button : m_filterButtons) {
    button = std::make_shared<qor::ui::Button>(std::make_unique<QuietWindowNative>(), true);
  }
  // Only this button's native window is remembered, because clickNextUnread() clicks through it.
  m_nextButton = quietButton(&m_nextNative);
  m_previousButton = quietButton();
  m_unreadCount = std::make_shared<qor::ui::Window>(std::make_unique<QuietWindowNative>());

  UserControlParams params;
  params.dialogControls.treeControl = tree.control;
  params.dialogControls.issueListUiControl = list.control;
  params.dialogControls.extraInfoListBox =
      std::make_unique<host::HostExtraInfoListBox>(extraInfo.control, "objects");
  params.dialogControls.searchFilterEditBox = std::make_unique<SearchFilterEditBox>(searchBox.control);
  params.dialogControls.buttonsForNavigatingUnreadItems = {
      m_nextButton, m_previousButton, m_unreadCount, "No unread issues", " unread", "%1 of %2"};
  params.objectFunctions = std::make_unique<BenchObjectFunctions>();
  params.objectAttributeGetter = std::make_unique<BenchAttributeGetter>();
  params.messageTexts = std::make_shared<BenchMessageTexts>();
  // Passed as a plain pointer to a member, so the notification has to outlive the panel's use of
  // it.
  params.newIssuesNotification = &notification;
  // Both factories capture this, so they may only run while this object lives. They are nested
  // because the filters need a reference to the tree controller, which is itself created from the
  // parameters carrying their factory.
  params.treeControllerFactory =
      [this](TreeControllerOwnerInterface& owner) -> std::unique_ptr<TreeControllerInterface> {
    TreeControllerParams treeParams{owner, owner.treeControl(), nullptr, {}};
    treeParams.filtersFactory = [this](FiltersFactoryArguments const& arguments) {
      auto images = std::make_unique<MessageTypeImages>();
      images->vAddImage(Category::Type::Message,
                        std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0x3060C0FFU})),
                        Guid(200, 9, 0, {}));
      images->vAddImage(Category::Type::Error,
                        std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0xD02020FFU})),
                        Guid(201, 9, 0, {}));
      images->vAddImage(Category::Type::Warning,
                        std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0xE0A000FFU})),
                        Guid(202, 9, 0, {}));
      std::map<Guid, std::string> actionNames;
      for (std::uint32_t action = 0; action < IssueSetGenerator::kActions; ++action) {
        actionNames[IssueSetGenerator::actionGuid(action)] = IssueSetGenerator::actionName(action);
      }
      FilterButtonArray buttons;
      char const* const labels[] = {"Errors", "Warnings", "Messages"};
      // Button and label are paired by index, so the labels must stay as many as m_filterButtons
      // has entries and in the same order.
      for (std::size_t i = 0; i < m_filterButtons.size(); ++i) {
        buttons[i] = FilterButton{m_filterButtons[i], labels[i]};
      }
      return std::make_unique<Filters>(
          FiltersParams{arguments.owner, arguments.treeController, std::move(buttons), std::move(actionNames),
                        std::move(images), std::make_shared<BenchMessageTexts>(), *this});
    };
    return std::make_unique<TreeController>(std::move(treeParams));
  };
  panel = std::make_shared<UserControl>(params);
  // The list control needs a reference to the finished panel, so it is created after the
  // constructor and passed in through this second step.
  panel->vInitialize(
      host::HostIssueListControl::create(list.control, *panel, {{1, "Mark as read"}, {2, "Mark as unread"}}));
}

BenchPanel::~BenchPanel() {
  // Detaching goes through the panel, so it must come before the reset. Dropping the panel here,
  // rather than leaving it to member destruction, lets go of it while the buttons declared after
  // it still exist.
  detach();
  panel.reset();
}

void BenchPanel::attach() {
  // A second call does nothing, which avoids registering twice and adding the stored issues again.
  // After detach() the panel can be attached anew.
  if (m_attached) {
    return;
  }
  panel->registerAsStorageListener(store->broadcaster(), store);
  m_attached = true;
  panel->addExistingIssuesInStorage();
}

void BenchPanel::detach() {
  // Unregisters only what attach() registered, so calling it twice or on a panel never attached
  // has no effect.
  if (m_attached && panel) {
    panel->unregisterAsStorageListener(store->broadcaster());
  }
  m_attached = false;
}

node::NodeInterface* BenchPanel::groupNode() const {
  TreeControllerInterface* const controller = panel->treeController();
  // The group is the internal node directly under the filter tree's root whose key is a
  // default-constructed Guid.
  return controller == nullptr ? nullptr : internalChild(controller->filters().filterTree().get(), Guid{});
}

node::NodeInterface* BenchPanel::systemNode(std::uint32_t system) const {
  return internalChild(groupNode(), IssueSetGenerator::systemInstanceGuid(system));
}

node::NodeInterface* BenchPanel::actionNode(std::uint32_t system, std::uint32_t action) const {
  return internalChild(systemNode(system), IssueSetGenerator::actionGuid(action));
}

// Message nodes are recognised by the message Guid of their category, not by an InternalNode key,
// hence the separate loop. A missing action node gives null, and a child without a category is
// passed over.
node::NodeInterface* BenchPanel::messageNode(std::uint32_t system, std::uint32_t action,
                                             std::uint32_t message) const {
  auto const* const parent = dynamic_cast<node::NodeParentInterface const*>(actionNode(system, action));
  if (parent == nullptr) {
    return nullptr;
  }
  Guid const key = IssueSetGenerator::messageGuid(action, message);
  for (std::size_t i = 0; i < parent->iChildCountGet(); ++i) {
    node::NodeInterface* const child = parent->pChildNodeFromInd(i);
    auto const* const messageNode = dynamic_cast<MessageNode const*>(child);
    if (messageNode != nullptr && messageNode->m_pCategory && messageNode->m_pCategory->messageGuid == key) {
      return child;
    }
  }
  return nullptr;
}

bool BenchPanel::click(node::NodeInterface& node) {
  bool const clicked = tree.native->click(node);
  // Idle processing runs even if the click was refused, and the answer is still the click's own
  // result.
  idle();
  return clicked;
}

std::size_t BenchPanel::expandTopLevels() {
  node::NodeInterface* const group = groupNode();
  if (group == nullptr) {
    return 0;
  }
  // The group is opened before its systems, from the top down.
  tree.native->expand(*group);
  std::size_t visible = 1;
  for (std::uint32_t system = 0; system < IssueSetGenerator::kSystems; ++system) {
    if (node::NodeInterface* const systemItem = systemNode(system)) {
      tree.native->expand(*systemItem);
      // Counts the system and its direct children: two systems with three actions each give 1 + 4
      // + 4 = 9. Systems absent from the tree are skipped.
      visible += 1 + dynamic_cast<node::NodeParentInterface const&>(*systemItem).iChildCountGet();
    }
  }
  return visible;
}

// Collects the nodes in the order the tree shows them but expands nothing itself. The pointers are
// for use only while the filter tree keeps these nodes, so take a fresh list after it changes.
std::vector<node::NodeInterface*> BenchPanel::visibleNodes() const {
  std::vector<node::NodeInterface*> nodes;
  node::NodeInterface* const group = groupNode();
  if (group == nullptr) {
    return nodes;
  }
  nodes.push_back(group);
  for (std::uint32_t system = 0; system < IssueSetGenerator::kSystems; ++system) {
    if (node::NodeInterface* const systemItem = systemNode(system)) {
      nodes.push_back(systemItem);
      auto const& parent = dynamic_cast<node::NodeParentInterface const&>(*systemItem);
      for (std::size_t i = 0; i < parent.iChildCountGet(); ++i) {
        nodes.push_back(parent.pChildNodeFromInd(i));
      }
    }
  }
  return nodes;
}

std::size_t BenchPanel::paint(std::vector<node::NodeInterface*> const& nodes) {
  std::size_t checksum = 0;
  for (node::NodeInterface const* const node : nodes) {
    // Each query feeds the checksum so that its result is used: a bold node with a 10-character
    // text and no colour adds 11. Entries must not be null.
    checksum += tree.control->nodeTextGet(*node).size();
    checksum += tree.control->nodeBoldGet(*node) ? 1 : 0;
    checksum += tree.control->nodeColourGet(*node) ? 1 : 0;
  }
  return checksum;
}

std::string BenchPanel::repaint() {
  qor::ui::headless::HeadlessTreeControl::RenderOptions options;
  // Restricts the rendering to visible items, so what it contains depends on which nodes were
  // expanded before.
  options.visibleOnly = true;
  return tree.native->render(options);
}

// Clears the logs of all four headless controls together, so that none carries calls over from an
// earlier step.
void BenchPanel::clearLogs() {
  tree.native->clearCalls();
  list.native->clearCalls();
  extraInfo.native->clearCalls();
  searchBox.native->clearCalls();
}

}  // namespace qor::bench

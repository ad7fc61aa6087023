/*
 * Wires a complete panel out of headless controls, recording fakes and a real issue store, and
 * takes it apart again. The constructor makes its store the current one, registers the clash
 * tree's factory if none is there, fills the panel's parameters, and then creates the panel, its
 * issue list and its link to the store, in that order. The destructor undoes the process-wide
 * settings it has to give back. Guids come from small numbers throughout, so the names, images and
 * issues built by the static makers fit together.
 */
#include "Qor/TestSupport/Panel/PanelHarness.h"

#include "Host/ClashTreeHandler.h"
#include "Host/HostExtraInfoListBox.h"
#include "Host/HostIssueListControl.h"
#include "Qor/TestSupport/FakeTextProvider.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Factory/FactoryPlant.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"

#include <optional>

namespace qor::test {

using namespace log::issue;
using namespace log::issue::ui;

namespace {

// The store as one that keeps no index of its issues' places would answer.
class StoreWithoutOrder final : public IssueStorage {
 public:
  [[nodiscard]] std::optional<std::size_t> storeOrderOf(IssueInstance const& /*issue*/) const override {
    return std::nullopt;
  }
};

class NumberedMessageTexts : public MessageTextProviderInterface {
 public:
  [[nodiscard]] std::string messageText(Guid const& messageGuid) const override {
    // Only data1 is read, so guidOf(3) gives "msg3".
    return "msg" + std::to_string(messageGuid.data1);
  }
};

// Nodes that are not a BaseNode all read "?", so a search for "?" would stop at the first of them.
std::string textOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  return base != nullptr ? base->m_text : std::string("?");
}

// Tests a node before its descendants and returns the first match, so with equal texts the earlier
// branch wins, even if its match lies deeper. A child that is no NodeParentInterface counts as a
// leaf.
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

// The highest number that gets an action name and an object name. The clash action, 900, lies
// above it and so has no entry in either map.
constexpr std::uint32_t kNamedNumbers = 64;

}  // namespace

bool RecordingNotification::boOnIssueAdded(IssueInstance const& /*issue*/) {
  log.add("added");
  return true;
}

void RecordingNotification::vOnIssuesRemoved() {
  log.add("removed");
}

void RecordingNotification::vOnNewIssueCountChanged(std::size_t count) {
  log.add("count(" + std::to_string(count) + ")");
}

// Two issues "a" and "b" are logged as one entry, "resolved(a,b)"; an empty list gives
// "resolved()".
void RecordingIssueActions::issuesResolved(std::vector<IssueInstance> const& issues) {
  std::string text = "resolved(";
  for (std::size_t i = 0; i < issues.size(); ++i) {
    text += (i > 0 ? "," : "") + issues[i].text;
  }
  log.add(text + ")");
}

PanelHarness::PanelHarness() : PanelHarness(Options{}) {}

PanelHarness::PanelHarness(Options options)
    : tree(qor::ui::headless::makeHeadlessTreeControl()),
      list(qor::ui::headless::makeHeadlessListControl()),
      extraInfo(qor::ui::headless::makeHeadlessListBox()),
      searchBox(qor::ui::headless::makeHeadlessEditBox()),
      nextButton(qor::ui::headless::makeHeadlessButton()),
      previousButton(qor::ui::headless::makeHeadlessButton()),
      unreadCount(qor::ui::headless::makeHeadlessWindow()),
      m_options(options) {
  // Set before the panel exists, so the choice covers the very first items put into the tree.
  tree.native->contractCheckSet(options.contractCheck);
  // Gives the native tree the same texts that nodeByText() compares, so both go by one naming.
  tree.native->namingFunctionSet([](node::NodeInterface const& node) { return textOf(node); });
  for (auto& button : filterButtons) {
    button = qor::ui::headless::makeHeadlessButton(true);
  }
  for (std::size_t i = 0; i < options.spareListControls; ++i) {
    spareLists.push_back(qor::ui::headless::makeHeadlessListControl());
    spareLists.back().control->hide();
  }

  // Has to come before the store is made current and handed on below; otherwise the free functions
  // and the panel would work on different stores.
  if (!options.storeOrder) {
    store = std::make_shared<StoreWithoutOrder>();
  }
  // The tree's delete entry removes issues through the store's free functions.
  m_previousStorage = currentStorageSet(store);
  vActionGuidCollisionDetectionRegister(clashAction());
  // The registry is shared by the whole process. If another harness has already registered the
  // action, its factory stays in use and clash events go to that harness's log.
  if (options.clashTree && !UserControl::isActionTreeHandlerFactoryRegistered(clashAction())) {
    // The factory and its handlers hold the log weakly, so they neither keep it alive nor touch it
    // once it is gone; such late events are dropped.
    std::weak_ptr<CallLog> const events = clashLog;
    auto create = [events]() -> std::unique_ptr<CustomTreeInterface> {
      return std::make_unique<host::ClashTreeHandler>(clashAction(), "Collision detection", clashGroupImage(),
                                                      [events](std::string const& event) {
                                                        if (auto const log = events.lock()) {
                                                          log->add(event);
                                                        }
                                                      });
    };
    registerActionTreeHandlerFactory(
        clashAction(),
        std::make_unique<qor::FunctionFactoryPlant<CustomTreeInterface, decltype(create)>>(create));
    // Remembered so that the destructor removes only a factory this harness put there.
    m_registeredClashFactory = true;
  }

  UserControlParams params;
  params.dialogControls.treeControl = tree.control;
  params.dialogControls.issueListUiControl = list.control;
  for (auto const& spare : spareLists) {
    params.dialogControls.availableListControls.push_back(spare.control);
  }
  // A maker from the options replaces the default box but gets the same control, so `extraInfo`
  // shows the content either way.
  if (options.extraInfoBox) {
    params.dialogControls.extraInfoListBox =
        options.extraInfoBoxMaker
            ? options.extraInfoBoxMaker(extraInfo.control)
            : std::make_unique<host::HostExtraInfoListBox>(extraInfo.control, "objects");
  }
  if (options.searchBox) {
    params.dialogControls.searchFilterEditBox = std::make_unique<SearchFilterEditBox>(searchBox.control);
  }
  params.dialogControls.buttonsForNavigatingUnreadItems = {nextButton.control,  previousButton.control,
                                                           unreadCount.control, "No unread issues",
                                                           " unread",           "%1 of %2"};
  auto objectFunctions = makeObjectFunctions();
  // The plain pointer is taken before the move below, which empties the local one. The log is
  // shared instead and can be read after the panel has destroyed the fake.
  objects = objectFunctions.get();
  objectLog = objectFunctions->log;
  params.objectFunctions = std::move(objectFunctions);
  auto attributeGetter = std::make_unique<FakeAttributeGetter>();
  attributes = attributeGetter.get();
  params.objectAttributeGetter = std::move(attributeGetter);
  params.messageTexts = makeMessageTexts();
  // The panel gets plain pointers to members of this harness here, so it must not be used after
  // the harness is gone.
  params.newIssuesNotification = &notification;
  params.issueActions = &issueActions;
  // Both this factory and the filters factory inside it capture `this`, and the filters are given
  // the harness as their issues group provider. The harness cannot be copied, so the captured
  // address stays right for its lifetime.
  params.treeControllerFactory =
      [this](TreeControllerOwnerInterface& owner) -> std::unique_ptr<TreeControllerInterface> {
    auto textProvider = std::make_unique<FakeTextProvider>();
    // Id 5 gets a readable text to look for; other ids read "text <id>".
    textProvider->texts[5] = "Delete";
    TreeControllerParams treeParams{owner, owner.treeControl(), std::move(textProvider), {}};
    treeParams.filtersFactory = [this](FiltersFactoryArguments const& arguments) {
      FilterButtonArray buttons;
      char const* const labels[] = {"Errors", "Warnings", "Messages"};
      // Button and label are paired by index, so filterButtons[0] is "Errors", [1] "Warnings" and
      // [2] "Messages". A longer button array needs more labels here.
      for (std::size_t i = 0; i < filterButtons.size(); ++i) {
        buttons[i] = FilterButton{filterButtons[i].control, labels[i]};
      }
      return std::make_unique<Filters>(FiltersParams{arguments.owner, arguments.treeController,
                                                     std::move(buttons), makeActionNames(), makeTypeImages(),
                                                     makeMessageTexts(), *this});
    };
    return std::make_unique<TreeController>(std::move(treeParams));
  };
  panel = std::make_shared<UserControl>(params);
  // The list is made only now because it needs a reference to the finished panel.
  if (options.issueListMaker) {
    panel->vInitialize(options.issueListMaker(list.control, *panel));
  } else {
    panel->vInitialize(host::HostIssueListControl::create(list.control, *panel,
                                                          {{1, "Mark as read"}, {2, "Mark as unread"}}));
  }
  // Only a view is kept here: the store itself is the test's to let go.
  if (options.storeView) {
    m_storeView = options.storeView(store);
  }
  if (options.register_) {
    // Without a view the store itself is passed, cast so that both branches have one type.
    // Registering comes before feeding the issues already stored. With register_ off neither is
    // done, and the caller has to do both.
    panel->registerAsStorageListener(store->broadcaster(),
                                     m_storeView ? m_storeView : std::shared_ptr<StorageInterface>(store));
    panel->addExistingIssuesInStorage();
  }
}

// Takes things down in reverse: the panel leaves the broadcaster while both still exist, then is
// released, and only then do the factory and the current store go back. A test may have reset
// `panel` itself, hence the check.
PanelHarness::~PanelHarness() {
  if (m_options.register_ && panel) {
    panel->unregisterAsStorageListener(store->broadcaster());
  }
  // Drops only this harness's share; a test that keeps its own copy of the pointer keeps the panel
  // alive.
  panel.reset();
  if (m_registeredClashFactory) {
    unregisterActionTreeHandlerFactory(clashAction());
  }
  // Harnesses that overlap must end in the reverse order of their creation, or an earlier store is
  // put back too soon.
  currentStorageSet(m_previousStorage);
}

std::shared_ptr<MessageTextProviderInterface> PanelHarness::makeMessageTexts() {
  return std::make_shared<NumberedMessageTexts>();
}

// Covers guidOf(1) to guidOf(64); 0 and higher numbers get no name.
std::map<Guid, std::string> PanelHarness::makeActionNames() {
  std::map<Guid, std::string> names;
  for (std::uint32_t n = 1; n <= kNamedNumbers; ++n) {
    names[guidOf(n)] = "action" + std::to_string(n);
  }
  return names;
}

std::unique_ptr<FakeObjectFunctions> PanelHarness::makeObjectFunctions() {
  auto objectFunctions = std::make_unique<FakeObjectFunctions>();
  for (std::uint32_t n = 1; n <= kNamedNumbers; ++n) {
    objectFunctions->names[guidOf(n)] = "si" + std::to_string(n);
  }
  return objectFunctions;
}

// Image numbers 200 to 202 keep clear of 100 for the issues group and 901 for the clash group, so
// an image id tells which one is meant.
std::unique_ptr<MessageTypeImages> PanelHarness::makeTypeImages() {
  auto images = std::make_unique<MessageTypeImages>();
  images->vAddImage(Category::Type::Message,
                    std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0x3060C0FFU})), guidOf(200));
  images->vAddImage(Category::Type::Error,
                    std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0xD02020FFU})), guidOf(201));
  images->vAddImage(Category::Type::Warning,
                    std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0xE0A000FFU})), guidOf(202));
  return images;
}

// makeClash() writes the same 900 as a literal, so the two have to change together.
Guid PanelHarness::clashAction() {
  return guidOf(900);
}

Guid PanelHarness::clashGroupImage() {
  return guidOf(901);
}

std::shared_ptr<IssueInstance> PanelHarness::makeClash(std::uint32_t first, std::uint32_t second,
                                                       std::string text) {
  if (text.empty()) {
    text = "clash " + std::to_string(first) + "/" + std::to_string(second);
  }
  // The category carries the clash action and model 50, while system instance, message and system
  // type are null. makeClash(5, 6) thus differs from makeClash(7, 8) only in its objects and its
  // text "clash 5/6".
  auto clash = issueOf(categoryOf(Category::Type::Error, 0, 900, 0, 0, 50), {}, false, text);
  clash->objects = {{guidOf(first), std::nullopt}, {guidOf(second), std::nullopt}};
  return clash;
}

bool PanelHarness::addClashSet(std::string const& text,
                               std::vector<std::shared_ptr<IssueInstance>> const& clashes) {
  // The panel takes the set by moving it out of this pointer, so null afterwards means it was
  // kept. A set that was not taken is destroyed on return.
  std::unique_ptr<node::NodeLeafInterface> set =
      host::ClashTreeHandler::makeClashSet(clashAction(), text, clashes);
  addCustomTree(set);
  return set == nullptr;
}

Guid PanelHarness::issuesGroupImageId() const {
  return guidOf(100);
}

std::shared_ptr<IssueInstance> PanelHarness::makeIssue(Category::Type type, std::uint32_t systemInstance,
                                                       std::uint32_t action, std::uint32_t message,
                                                       std::vector<std::uint32_t> const& objectNumbers,
                                                       bool read, std::string const& text) {
  // The 50 is the system type here, not the model as in makeClash(); the model stays null.
  auto issue = issueOf(categoryOf(type, systemInstance, action, message, 50), {}, read, text);
  for (std::uint32_t object : objectNumbers) {
    // Objects are appended in the given order, duplicates included, and each without a model.
    issue->objects.push_back({guidOf(object), std::nullopt});
  }
  return issue;
}

std::shared_ptr<IssueInstance> PanelHarness::add(Category::Type type, std::uint32_t systemInstance,
                                                 std::uint32_t action, std::uint32_t message,
                                                 std::initializer_list<std::uint32_t> objectNumbers,
                                                 bool read, std::string const& text) {
  auto issue = makeIssue(type, systemInstance, action, message, objectNumbers, read, text);
  // The issue goes to the store only. The panel hears of it as a registered listener, so with
  // register_ off nothing here tells it.
  store->issueAdd(issue);
  return issue;
}

node::NodeInterface* PanelHarness::nodeByText(std::string const& text) const {
  TreeControllerInterface* const controller = panel->treeController();
  // Searches the filter tree alone, and gives null as well when the panel has no tree controller.
  return controller == nullptr ? nullptr : findByText(*controller->filters().filterTree(), text);
}

bool PanelHarness::clickNode(std::string const& text) {
  node::NodeInterface* const node = nodeByText(text);
  // The lookup runs on the nodes but the click on the toolkit's item, so a node can be found and
  // the click still fail.
  return node != nullptr && tree.native->click(*node);
}

std::string PanelHarness::listText() const {
  return list.native->render();
}

std::string PanelHarness::treeText() const {
  return tree.native->render();
}

}  // namespace qor::test

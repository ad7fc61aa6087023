#include "IssueLog/IssueLogPanel.h"

#include "Host/ClashTreeHandler.h"
#include "Host/HostExtraInfoListBox.h"
#include "Host/HostIssueListControl.h"
#include "IssueLog/ClashDetailsList.h"
#include "IssueLog/HeapPadding.h"
#include "IssueLog/HostAttributeGetter.h"
#include "IssueLog/HostMessageTexts.h"
#include "IssueLog/HostObjectFunctions.h"
#include "IssueLog/HostTextProvider.h"
#include "ProjectStore/BatchHandOver.h"
#include "ProjectStore/ProjectStoreError.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Factory/FactoryPlant.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <future>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace qor::issuelog {

using log::issue::Category;
using log::issue::IssueInstance;
namespace ui = log::issue::ui;

namespace {

// Stands in for the collision action when the file has no collision detection: the filters need
// one before any custom node can be asked about.
constexpr Guid kFallbackClashAction{
    0x1c0ac1a5U, 0x0d7e, 0x4c7a, {0x8d, 0x11, 0x5a, 0x6e, 0x00, 0x00, 0x00, 0x01}};

std::map<int, std::string> listMenuTexts() {
  return {
      {IssueLogPanel::kTextReadToggle, "Read"},
      {IssueLogPanel::kTextActivateModel, "Activate model"},
      {IssueLogPanel::kTextSelectInModel, "Select in model"},
      {IssueLogPanel::kTextZoomTo, "Zoom to objects"},
      {IssueLogPanel::kTextResolve, "Resolve"},
      {IssueLogPanel::kTextBcfTopic, "Create BCF topic"},
  };
}

// How far the heaps grow beyond each request while a later open's records are made.
constexpr std::size_t kOpeningHeapPadding = std::size_t{64} << 20U;

// Picks the singular for exactly one, so 1 gives "1 issue" while 0 gives "0 issues".
std::string counted(std::size_t count, char const* one, char const* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

IssueLogPanel::IssueLogPanel(ProjectFile file, IssueLogControls controls, PluginsFactory plugins,
                             std::uint32_t arrivalSeed)
    : IssueLogPanel(std::move(file), IssueSource{}, std::move(controls), std::move(plugins), arrivalSeed) {}

IssueLogPanel::IssueLogPanel(ProjectFile file, IssueSource const& moreIssues, IssueLogControls controls,
                             PluginsFactory plugins, std::uint32_t arrivalSeed)
    : IssueLogPanel(std::move(file), moreIssues, ControlsFactory([&controls] { return std::move(controls); }),
                    std::move(plugins), arrivalSeed) {}

IssueLogPanel::IssueLogPanel(ProjectFile file, IssueSource const& moreIssues,
                             ControlsFactory const& makeControls, PluginsFactory plugins,
                             std::uint32_t arrivalSeed, IntakeProgress const& progress)
    : m_fileIssues(std::exchange(file.issues, {})),
      m_project(std::make_shared<ProjectIndex const>(std::move(file))),
      m_title(m_status),
      m_issuesGroup(m_project->file().name.empty() ? std::string("Issues") : m_project->file().name),
      m_store(std::make_shared<log::issue::IssueStorage>()),
      m_issueActions(m_store, m_status),
      m_issues(m_project),
      m_arrivals(m_issues, arrivalSeed) {
  ProjectFile const& projectFile = m_project->file();
  // The records of the issues `moreIssues` hands over are made on a thread of their own (pure
  // data: m_issues is that thread's alone until it is joined) while the panel is built here;
  // each batch of them is then added to the issue store and taken in by the panel, while the
  // next ones are read and made.
  using Records = std::vector<std::shared_ptr<IssueInstance>>;
  // Room once for what is coming: grown batch by batch, the records' templates and the new-issue
  // set held up to half as much again as they needed at a million issues.
  std::size_t const expected = m_fileIssues.size() + (moreIssues ? moreIssues.expected() : 0);
  m_issues.reserve(expected);
  m_expectedIssues = expected;
  Records const fileRecords = recordsOf(std::exchange(m_fileIssues, {}));
  // Unbounded: the records are kept anyway, and a maker that never waits cannot be left waiting.
  BatchHandOver<Records> made(0);
  std::exception_ptr makingFault;
  auto const makeAll = [this, &moreIssues, &made, &makingFault] {
    // Thrown through the source when the panel gave up: it ends the source's read as its
    // taker's fault does.
    struct Stopped {};
    try {
      moreIssues([this, &made](std::span<ProjectFile::Issue> batch) {
        if (!made.put(recordsOf(batch))) {
          throw Stopped{};
        }
      });
    } catch (Stopped const&) {
      // The panel's own fault is what it throws.
    } catch (...) {
      makingFault = std::current_exception();
    }
    made.close();
  };
  // The three threads allocate the records, the store's indexes and the panel's nodes all at
  // once: with the heaps grown 64 MiB at a time, a later open at 100k took about 85 instead of
  // 97 ms and at 1M 0.60 instead of 0.79 s, at the same peak RSS.
  std::optional<HeapPadding> padding;
  if (moreIssues) {
    padding.emplace(kOpeningHeapPadding);
  }
  std::future<void> making;
  if (moreIssues) {
    try {
      making = std::async(std::launch::async, makeAll);
    } catch (std::system_error const&) {
      // No thread to be had: every record is made first and taken after.
      makeAll();
    }
  }
  std::exception_ptr fault;
  try {
    m_controls = makeControls();
    buildPanel(std::move(plugins));
    takeIn(fileRecords);
    if (progress) {
      progress(m_store->size(), expected);
    }
    if (moreIssues) {
      while (std::optional<Records> batch = made.take()) {
        takeIn(*batch);
        if (progress) {
          progress(m_store->size(), expected);
        }
      }
    }
  } catch (...) {
    fault = std::current_exception();
    made.stop();
  }
  if (making.valid()) {
    making.wait();
  }
  if (!fault) {
    fault = makingFault;
  }
  if (fault) {
    // Nothing outside the panel keeps a trace of it: the module's current store, the collision
    // action, the clash tree and the plug-ins are what they were.
    m_panel.reset();
    restoreModule();
    std::rethrow_exception(fault);
  }
  // Only now: while the batches came in, every add would have reached the panel as an arrival.
  m_panel->registerAsStorageListener(m_store->broadcaster(), m_store);
  // What the store holds now is what the panel opened with; what changes until recordTo (the
  // first new issue selected below marks it read) is kept for it.
  m_openedChanges = std::make_shared<OpenedIssueChanges>();
  m_store->broadcaster().registerListener(m_openedChanges);
  addClashes();
  m_store->broadcaster().registerListener(m_undo);
  m_undo->addedListenerSet([this](UndoHistory::Step const& step) {
    if (step.kind == UndoHistory::Kind::Removal && step.issues.size() > kHandful) {
      m_status.messageSet("Removed " + counted(step.issues.size(), "issue", "issues") + " (Undo: Ctrl+Z)");
    }
  });
  m_nodeReadMarks = std::make_unique<NodeReadMarks>(
      *m_controls.tree, *m_panel, m_clashAction,
      [this](std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read, bool clashes) {
        if (clashes) {
          m_undo->clashesMarked(issues, read);
        }
      });

  // From here on arrivals are news: the file's own issues are what the user opened.
  m_title.liveSet(true);
  m_panel->selectFirstNewIssue();
  if (m_controls.tree->selectedNode() == nullptr) {
    if (ui::TreeControllerInterface* const controller = m_panel->treeController()) {
      controller->selectFirstTreeControlNode();
    }
  }
  idle();
  // The first new issue's read mark is the program's, not the person's.
  m_undo->clear();
  m_status.messageSet("Loaded " + counted(m_store->size(), "issue", "issues") + " and " +
                      counted(m_clashCount, "clash", "clashes") + " from " +
                      std::filesystem::path(projectFile.fileName).filename().string());
}

void IssueLogPanel::buildPanel(PluginsFactory plugins) {
  // The tree's delete entry removes issues through the store's free functions.
  m_previousStorage = log::issue::currentStorageSet(m_store);
  m_clashAction = m_project->file().collisionDetection ? m_project->file().collisionDetection->action
                                                       : kFallbackClashAction;
  m_previousClashAction = ui::Filters::actionGuidCollisionDetectionRegister(m_clashAction);
  registerClashTree();
  if (plugins) {
    auto administrator = std::make_shared<plugin::PluginAdministrator>();
    for (auto& made : plugins(m_status)) {
      administrator->pluginRegister(std::move(made));
    }
    m_previousPlugins = plugin::AbstractPluginAdministrator::currentSet(std::move(administrator));
  }

  ui::UserControlParams params;
  ui::DialogControlsParams& dialog = params.dialogControls;
  dialog.treeControl = m_controls.tree;
  dialog.issueListUiControl = m_controls.issueList;
  dialog.availableListControls = m_controls.spareLists;
  dialog.extraInfoListBox = std::make_unique<host::HostExtraInfoListBox>(m_controls.extraInfo, "objects");
  dialog.searchFilterEditBox = std::make_unique<ui::SearchFilterEditBox>(m_controls.search);
  dialog.buttonsForNavigatingUnreadItems = {m_controls.nextButton,
                                            m_controls.previousButton,
                                            m_controls.unreadCount,
                                            "No unread issues",
                                            " unread",
                                            "%1 of %2"};
  params.objectFunctions = std::make_unique<HostObjectFunctions>(m_project, m_status);
  params.objectAttributeGetter = std::make_unique<HostAttributeGetter>(m_project);
  auto messageTexts = std::make_shared<HostMessageTexts>(m_project);
  params.messageTexts = messageTexts;
  params.newIssuesNotification = &m_title;
  params.issueActions = &m_issueActions;
  params.treeControllerFactory =
      [this, messageTexts](
          ui::TreeControllerOwnerInterface& owner) -> std::unique_ptr<ui::TreeControllerInterface> {
    ui::TreeControllerParams treeParams{owner, owner.treeControl(), std::make_unique<HostTextProvider>(), {}};
    treeParams.filtersFactory = [this, messageTexts](ui::FiltersFactoryArguments const& arguments) {
      auto images = std::make_unique<ui::MessageTypeImages>();
      images->vAddImage(Category::Type::Error, m_images.image(HostImages::Icon::Error),
                        HostImages::id(HostImages::Icon::Error));
      images->vAddImage(Category::Type::Warning, m_images.image(HostImages::Icon::Warning),
                        HostImages::id(HostImages::Icon::Warning));
      images->vAddImage(Category::Type::Message, m_images.image(HostImages::Icon::Message),
                        HostImages::id(HostImages::Icon::Message));
      std::map<Guid, std::string> actionNames;
      for (auto const& action : m_project->file().actions) {
        actionNames[action.guid] = action.name;
      }
      if (auto const& collision = m_project->file().collisionDetection) {
        actionNames[collision->action] = collision->name;
      }
      ui::FilterButtonArray buttons;
      static constexpr std::array<char const*, 3> kLabels{"Errors", "Warnings", "Messages"};
      for (std::size_t i = 0; i < kLabels.size(); ++i) {
        buttons[i] = ui::FilterButton{m_controls.filterButtons[i], kLabels[i]};
      }
      // The collision filter's button only switches the clash tree; the host labels it.
      buttons[IssueLogControls::kClashes] =
          ui::FilterButton{m_controls.filterButtons[IssueLogControls::kClashes], {}};
      return std::make_unique<ui::Filters>(ui::FiltersParams{arguments.owner, arguments.treeController,
                                                             std::move(buttons), std::move(actionNames),
                                                             std::move(images), messageTexts, m_issuesGroup});
    };
    return std::make_unique<ui::TreeController>(std::move(treeParams));
  };
  for (auto const& button : m_controls.filterButtons) {
    button->checkedSet(true);  // every filter starts active
  }
  // A toolkit's own labels (with arrows, say) stay.
  if (m_controls.previousButton->getText().empty()) {
    m_controls.previousButton->setText("Previous unread");
  }
  if (m_controls.nextButton->getText().empty()) {
    m_controls.nextButton->setText("Next unread");
  }

  m_panel = std::make_shared<ui::UserControl>(params);
  m_panel->vInitialize(host::HostIssueListControl::create(m_controls.issueList, *m_panel, listMenuTexts(),
                                                          m_images.image(HostImages::Icon::Unread)));
}

void IssueLogPanel::takeIn(std::vector<std::shared_ptr<IssueInstance>> const& records) {
  for (auto const& record : records) {
    m_store->issueAdd(record);
  }
  m_panel->addExistingIssues(records, m_expectedIssues);
}

IssueLogPanel::~IssueLogPanel() {
  m_nodeReadMarks.reset();
  m_store->broadcaster().unregisterListener(m_undo);
  if (m_recorder) {
    commitChanges();
    m_store->broadcaster().unregisterListener(m_recorder);
  }
  if (m_sharedIndex) {
    m_store->broadcaster().unregisterListener(m_sharedIndex);
  }
  if (m_openedChanges) {
    m_store->broadcaster().unregisterListener(m_openedChanges);
  }
  m_panel->unregisterAsStorageListener(m_store->broadcaster());
  m_panel.reset();
  restoreModule();
}

void IssueLogPanel::restoreModule() noexcept {
  if (m_registeredClashFactory) {
    ui::unregisterActionTreeHandlerFactory(m_clashAction);
  }
  if (m_previousClashListFactory) {
    if (*m_previousClashListFactory) {
      ui::CustomTreeInterface::listControlFactoryRegister(m_clashAction,
                                                          std::move(*m_previousClashListFactory));
    } else {
      ui::CustomTreeInterface::listControlFactoryUnregister(m_clashAction);
    }
  }
  if (m_previousClashAction) {
    ui::Filters::actionGuidCollisionDetectionRegister(*m_previousClashAction);
  }
  if (m_previousPlugins) {
    plugin::AbstractPluginAdministrator::currentSet(std::move(m_previousPlugins));
  }
  if (m_previousStorage) {
    log::issue::currentStorageSet(*m_previousStorage);
  }
}

std::vector<std::shared_ptr<IssueInstance>> IssueLogPanel::recordsOf(std::vector<ProjectFile::Issue> issues) {
  return m_issues.take(std::move(issues));
}

std::vector<std::shared_ptr<IssueInstance>> IssueLogPanel::recordsOf(std::span<ProjectFile::Issue> issues) {
  return m_issues.takeFrom(issues);
}

void IssueLogPanel::registerClashTree() {
  if (!m_project->file().collisionDetection ||
      ui::UserControl::isActionTreeHandlerFactoryRegistered(m_clashAction)) {
    return;
  }
  Guid const action = m_clashAction;
  std::string const name = m_project->file().collisionDetection->name;
  auto create = [this, action, name]() -> std::unique_ptr<ui::CustomTreeInterface> {
    return std::make_unique<host::ClashTreeHandler>(
        action, name, HostImages::id(HostImages::Icon::CollisionGroup),
        [this](std::string const& event) { clashEvent(event); },
        [this](std::vector<Guid> const& hidden) {
          if (m_recorder) {
            m_recorder->clashesHidden(hidden);
          }
          m_clashesGone.insert(hidden.begin(), hidden.end());
          showClashCount();
        });
  };
  ui::registerActionTreeHandlerFactory(
      action, std::make_unique<qor::FunctionFactoryPlant<ui::CustomTreeInterface, decltype(create)>>(create));
  m_registeredClashFactory = true;
  m_previousClashListFactory = ui::CustomTreeInterface::listControlFactoryRegister(
      action, ClashDetailsList::factory(action, m_images.image(HostImages::Icon::Unread),
                                        m_images.image(HostImages::Icon::Clash)));
}

void IssueLogPanel::addClashes() {
  auto const& collision = m_project->file().collisionDetection;
  std::shared_ptr<qor::ui::Button> const& button = m_controls.filterButtons[IssueLogControls::kClashes];
  if (!collision) {
    button->setText("No clashes");
    button->enable(false);
    return;
  }
  for (auto const& run : collision->runs) {
    std::vector<std::shared_ptr<IssueInstance>> clashes;
    for (auto const& clash : run.clashes) {
      auto record = std::make_shared<IssueInstance>();
      // A clash is not in the store; the record only carries what its list rows show.
      ProjectFile::Object const* const first = m_project->object(clash.objects.front());
      record->category = std::make_shared<Category const>(Category{
          {}, collision->action, {}, first != nullptr ? first->model : Guid{}, {}, Category::Type::Error});
      for (Guid const& object : clash.objects) {
        record->objects.push_back({object, std::nullopt});
      }
      record->text = clash.text;
      record->guid = clash.guid;
      record->read = clash.read;
      m_clashRecords.push_back(record);
      clashes.push_back(std::move(record));
    }
    m_clashCount += clashes.size();
    std::unique_ptr<node::NodeLeafInterface> set =
        host::ClashTreeHandler::makeClashSet(collision->action, run.name, clashes);
    // Icons before the tree is added: the tree's copies take them over.
    if (auto* const setNode = dynamic_cast<ui::BaseNode*>(set.get())) {
      setNode->m_imageId = HostImages::id(HostImages::Icon::ClashRun);
    }
    if (auto const* const setParent = dynamic_cast<node::NodeParentInterface const*>(set.get())) {
      for (node::NodeInterface* const clashNode : setParent->childNodesGet()) {
        if (auto* const base = dynamic_cast<ui::BaseNode*>(clashNode)) {
          base->m_imageId = HostImages::id(HostImages::Icon::Clash);
        }
      }
    }
    ui::addCustomTree(set);
  }
  showClashCount();
}

void IssueLogPanel::showClashCount() {
  if (!m_project->file().collisionDetection) {
    return;
  }
  // A clash's read flag is on its record; a few thousand records at most, read once per idle step
  // as the recorder does.
  std::size_t shown = 0;
  std::size_t unread = 0;
  for (auto const& clash : m_clashRecords) {
    if (!m_clashesGone.contains(clash->guid)) {
      ++shown;
      unread += clash->read ? 0 : 1;
    }
  }
  std::string const text =
      (unread > 0 ? std::to_string(unread) + "/" : std::string()) + std::to_string(shown) + " Clashes";
  std::shared_ptr<qor::ui::Button> const& button = m_controls.filterButtons[IssueLogControls::kClashes];
  if (button->getText() != text) {
    button->setText(text);
  }
}

void IssueLogPanel::followClashes(RemoteChanges const& remote) {
  if ((remote.hiddenClashes.empty() && remote.clashReadStates.empty()) || m_clashRecords.empty()) {
    return;
  }
  auto* const handler =
      dynamic_cast<host::ClashTreeHandler*>(&m_panel->getCustomTreeHandlerForAction(m_clashAction));
  if (handler == nullptr) {
    return;
  }
  // Hidden by anyone: gone from both trees, and not sent back as this session's.
  if (!remote.hiddenClashes.empty()) {
    m_recorder->clashesHiddenElsewhere(remote.hiddenClashes);
    (void)handler->removeClashes(remote.hiddenClashes);
    m_clashesGone.insert(remote.hiddenClashes.begin(), remote.hiddenClashes.end());
  }
  // The person's own marks from another machine, the last one per clash.
  std::unordered_map<Guid, bool> marks;
  for (auto const& [guid, read] : remote.clashReadStates) {
    marks[guid] = read;
  }
  for (auto const& [guid, read] : marks) {
    if (!m_clashesGone.contains(guid) && handler->markClash(guid, read)) {
      m_recorder->clashReadStateStored(guid, read);
    }
  }
  showClashCount();
}

// Takes the text between the brackets and drops events of another form. For "selected(Run 1)", 15
// characters long, the prefix takes 9 and the closing bracket 1, which leaves the 5 of "Run 1".
// Both prefixes end in an opening bracket, so a string that also ends in a closing one is at least
// one longer than the prefix and the subtraction cannot wrap.
void IssueLogPanel::clashEvent(std::string const& event) {
  static constexpr std::string_view kSelected = "selected(";
  static constexpr std::string_view kHidden = "hide(";
  if (event.starts_with(kSelected) && event.ends_with(')')) {
    m_status.messageSet("Clash: " + event.substr(kSelected.size(), event.size() - kSelected.size() - 1));
  } else if (event.starts_with(kHidden) && event.ends_with(')')) {
    m_status.messageSet("Hidden: " + event.substr(kHidden.size(), event.size() - kHidden.size() - 1));
  }
}

void IssueLogPanel::idle() {
  m_issueActions.removePending();
  followShared();
  m_panel->vOnIdleProcessing();
  showClashCount();
  countRows();
  commitChanges();
  showSharedState();
}

void IssueLogPanel::followShared() {
  if (!m_shared || !m_recorder || !m_sharedIndex) {
    return;
  }
  RemoteChanges remote;
  try {
    remote = m_shared->poll();
  } catch (ProjectStoreError const& error) {
    m_status.messageSet(std::string("Changes of others could not be read: ") + error.what());
    return;
  }
  if (remote.empty()) {
    return;
  }
  followClashes(remote);
  if (remote.reimported) {
    if (followReimport()) {
      // The project as the shared copy holds it now covers every change polled with it.
      m_status.messageSet("The project file was imported again on another machine: its issues are shown");
      return;
    }
    m_status.messageSet(
        "The project file was imported again on another machine: open the project again to see it");
  }
  // Changes of others are the shared copy's already: the recorder does not send them back, and
  // they are not this person's to undo.
  m_store->broadcaster().unregisterListener(m_recorder);
  m_undo->suspend(true);
  if (remote.removeAllIssues) {
    m_store->removeAll();
  }
  if (!remote.removedIssues.empty()) {
    std::vector<std::shared_ptr<IssueInstance>> removed;
    for (Guid const& guid : remote.removedIssues) {
      if (std::shared_ptr<IssueInstance> issue = m_sharedIndex->find(guid)) {
        removed.push_back(std::move(issue));
      }
    }
    m_store->issuesRemove(removed);
  }
  for (auto const& issue : remote.addedIssues) {
    // An issue this session holds already (the same check ran here) does not arrive twice.
    if (!m_sharedIndex->find(issue.guid)) {
      m_store->issueAdd(m_issues.instanceOf(issue));
    }
  }
  // The person's own marks from another machine: the last one per issue, only where it changes
  // something (listeners count every listed issue as a change).
  std::unordered_map<Guid, bool> marks;
  for (auto const& [guid, read] : remote.issueReadStates) {
    marks[guid] = read;
  }
  std::vector<std::shared_ptr<IssueInstance>> toRead;
  std::vector<std::shared_ptr<IssueInstance>> toUnread;
  for (auto const& [guid, read] : marks) {
    std::shared_ptr<IssueInstance> issue = m_sharedIndex->find(guid);
    if (issue && issue->read != read) {
      (read ? toRead : toUnread).push_back(std::move(issue));
    }
  }
  if (!toRead.empty()) {
    m_store->readStateSet(toRead, true);
  }
  if (!toUnread.empty()) {
    m_store->readStateSet(toUnread, false);
  }
  m_undo->suspend(false);
  m_store->broadcaster().registerListener(m_recorder);
}

bool IssueLogPanel::followReimport() {
  ProjectFile fresh;
  try {
    fresh = m_shared->load();
  } catch (ProjectStoreError const&) {
    return false;
  }
  // The panel's entries (systems, actions, messages, objects) are those it was opened with: a
  // re-import that names others is shown at the next open.
  ProjectIndex const& project = *m_project;
  for (auto const& issue : fresh.issues) {
    bool known = project.system(issue.system) != nullptr && project.message(issue.message) != nullptr &&
                 (issue.action == Guid{} || project.action(issue.action) != nullptr);
    for (Guid const& object : issue.objects) {
      known = known && project.object(object) != nullptr;
    }
    if (!known) {
      return false;
    }
  }
  std::unordered_map<Guid, bool> stays;
  stays.reserve(fresh.issues.size());
  for (auto const& issue : fresh.issues) {
    stays.emplace(issue.guid, issue.read);
  }
  std::vector<std::shared_ptr<IssueInstance>> removed;
  std::vector<std::shared_ptr<IssueInstance>> toRead;
  std::vector<std::shared_ptr<IssueInstance>> toUnread;
  for (auto const& issue : m_store->issuesGet()) {
    auto const found = stays.find(issue->guid);
    if (found == stays.end()) {
      removed.push_back(issue);
    } else if (issue->read != found->second) {
      (found->second ? toRead : toUnread).push_back(issue);
    }
  }
  // Changes of others are the shared copy's already: the recorder does not send them back.
  m_store->broadcaster().unregisterListener(m_recorder);
  if (!removed.empty()) {
    m_store->issuesRemove(removed);
  }
  if (!toRead.empty()) {
    m_store->readStateSet(toRead, true);
  }
  if (!toUnread.empty()) {
    m_store->readStateSet(toUnread, false);
  }
  for (auto const& issue : fresh.issues) {
    if (!m_sharedIndex->find(issue.guid)) {
      m_store->issueAdd(m_issues.instanceOf(issue));
    }
  }
  m_store->broadcaster().registerListener(m_recorder);
  return true;
}

void IssueLogPanel::showSharedState() {
  if (!m_shared) {
    return;
  }
  std::optional<std::string> const offline = m_shared->offline();
  std::optional<std::string> const refused = m_shared->refusedCommits();
  if (offline.has_value() == m_sharedOffline && refused == m_sharedRefused) {
    return;
  }
  bool const backOnline = m_sharedOffline && !offline;
  m_sharedOffline = offline.has_value();
  m_sharedRefused = refused;
  std::string connection;
  if (offline) {
    connection =
        "Offline: " + *offline + " - changes are kept on this machine and sent when the server is back";
  }
  if (refused) {
    connection += (connection.empty() ? "" : "; ") + *refused;
  }
  m_status.connectionSet(std::move(connection));
  if (backOnline) {
    m_status.messageSet("Online again: the changes made offline were sent");
  }
}

void IssueLogPanel::commitChanges() {
  if (!m_recorder) {
    return;
  }
  std::optional<std::string> fault = m_recorder->commit();
  if (fault && fault != m_lastStoreFault) {
    // Kept on the line until a commit succeeds: the changes are held in this window only, and
    // the person must not take a later message for the all-clear.
    m_status.savingSet("Changes could not be saved: " + *fault +
                       " - they are kept in this window only until saving works again");
    if (m_storeFault) {
      m_storeFault(*fault);
    }
  } else if (!fault && m_lastStoreFault) {
    m_status.savingSet({});
    m_status.messageSet("Saving works again: the changes were saved");
  }
  m_lastStoreFault = std::move(fault);
}

void IssueLogPanel::recordTo(std::shared_ptr<ProjectStore> store,
                             std::vector<ProjectFile::Issue> const& newIssues,
                             std::optional<std::string> const& notKept,
                             std::function<void(std::string const&)> fault) {
  if (m_recorder) {
    m_store->broadcaster().unregisterListener(m_recorder);
  }
  for (auto const& issue : newIssues) {
    m_store->issueAdd(m_issues.instanceOf(issue));
  }
  m_shared = std::dynamic_pointer_cast<SharedProjectStore>(store);
  m_recorder = std::make_shared<ProjectStoreRecorder>(std::move(store));
  m_storeFault = std::move(fault);
  m_recorder->clashesWatch(m_clashRecords);
  // What the store holds is what the panel was built from, but for what changed since (a read
  // mark made by selecting the first new issue, say): that is recorded now.
  if (m_openedChanges) {
    m_store->broadcaster().unregisterListener(m_openedChanges);
    for (auto const& [guid, read] : m_openedChanges->readStates()) {
      m_recorder->readStateRecord(guid, read);
    }
    std::vector<std::shared_ptr<IssueInstance>> gone;
    auto const goneOne = [&gone](Guid const& guid) {
      auto removed = std::make_shared<IssueInstance>();
      removed->guid = guid;
      gone.push_back(std::move(removed));
    };
    if (m_openedChanges->removedAll()) {
      for (std::size_t i = 0; i < m_issues.templateCount(); ++i) {
        goneOne(m_issues.templateGuid(i));
      }
    } else {
      for (Guid const& guid : m_openedChanges->removed()) {
        goneOne(guid);
      }
    }
    if (!gone.empty()) {
      m_recorder->issuesRemoved(gone);
    }
    m_openedChanges.reset();
  }
  m_store->broadcaster().registerListener(m_recorder);
  if (m_shared && !m_sharedIndex) {
    m_sharedIndex = std::make_shared<IssueGuidIndex>();
    m_sharedIndex->fill(m_store->issuesGet());
    m_store->broadcaster().registerListener(m_sharedIndex);
  }
  if (notKept) {
    // After what was loaded, which stays worth knowing.
    std::string const loaded = m_status.message();
    m_status.messageSet((loaded.empty() ? std::string() : loaded + "; ") + "read-only: " + *notKept);
  }
  commitChanges();
  // From the start, not from the first idle step: a project opened from this machine's copy
  // while the server is down says so before anything else is shown.
  showSharedState();
}

void IssueLogPanel::finishRecording() {
  m_issueActions.removePending();
  if (!m_recorder) {
    return;
  }
  commitChanges();
  m_store->broadcaster().unregisterListener(m_recorder);
  m_recorder.reset();
}

// Starts from a fresh count, so with no current list both numbers are 0. The shown rows come from
// the list's own item count and the total from walking its items. With a search that leaves 3 of
// 12, the status line gets "3 of 12 rows"; an empty search clears that text.
void IssueLogPanel::countRows() {
  RowCount count;
  count.search = m_controls.search->getText();
  if (ui::ListControlInterface const* const list = m_panel->getCurrentListControl()) {
    count.shown = list->iItemCountGet();
    list->forEachItem([&count](ui::ListControlItemInterface const& /*row*/) { ++count.total; });
  }
  m_rowCount = std::move(count);
  m_status.rowsSet(m_rowCount.search.empty() ? std::string()
                                             : std::to_string(m_rowCount.shown) + " of " +
                                                   counted(m_rowCount.total, "row", "rows"));
}

// Answers from the last countRows(), so a search typed since then shows up after the next idle
// step. A list that is empty without a search gives no text.
std::string IssueLogPanel::emptyListText() const {
  if (m_rowCount.search.empty() || m_rowCount.shown != 0) {
    return {};
  }
  return "No rows match \"" + m_rowCount.search + "\"";
}

bool IssueLogPanel::undo() {
  if (m_undo->empty()) {
    return false;
  }
  UndoHistory::Step const step = m_undo->take();
  m_undo->suspend(true);
  std::string said;
  switch (step.kind) {
    case UndoHistory::Kind::Removal: {
      // The same records, with their read flags: the recorder stores them again and forgets the
      // removal.
      std::vector<std::shared_ptr<IssueInstance>> back;
      for (auto const& issue : step.issues) {
        if (issue) {
          m_store->issueAdd(issue);
          back.push_back(issue);
        }
      }
      m_panel->forgetNewIssues(back);
      said = "Undone: " + counted(back.size(), "issue", "issues") + " back";
      break;
    }
    case UndoHistory::Kind::IssueReadMark:
      m_panel->updateReadState(step.issues, !step.read);
      said = "Undone: " + counted(step.issues.size(), "issue", "issues") + " marked " +
             (step.read ? "unread" : "read");
      break;
    case UndoHistory::Kind::ClashReadMark:
      if (auto* const handler =
              dynamic_cast<host::ClashTreeHandler*>(&m_panel->getCustomTreeHandlerForAction(m_clashAction))) {
        handler->clashesReadSet(step.issues, !step.read);
        m_controls.tree->invalidate(false, false);
      }
      said = "Undone: " + counted(step.issues.size(), "clash", "clashes") + " marked " +
             (step.read ? "unread" : "read");
      break;
  }
  m_undo->suspend(false);
  m_status.messageSet(said);
  return true;
}

void IssueLogPanel::toggleSelectedRowsRead() {
  if (ui::ListControlInterface* const list = m_panel->getCurrentListControl()) {
    std::vector<std::size_t> const selected = list->selectedItemsGet();
    if (!selected.empty()) {
      list->updateReadStateOfItems(selected, true);
    }
  }
}

// Walks the stored issues until the Guid matches. True means that the issue was found and passed
// to the panel.
bool IssueLogPanel::selectIssue(Guid const& issue) {
  for (auto const& stored : m_store->issuesGet()) {
    if (stored->guid == issue) {
      m_panel->selectIssueInstance(*stored);
      return true;
    }
  }
  return false;
}

bool IssueLogPanel::selectNode(std::vector<std::string> const& path) {
  node::NodeParentInterface const* level = m_controls.tree->rootNode();
  node::NodeInterface* found = nullptr;
  for (std::string const& name : path) {
    if (level == nullptr) {
      return false;
    }
    auto const children = level->childNodesGet();
    auto const named = std::find_if(children.begin(), children.end(), [&name](node::NodeInterface* child) {
      auto const* const base = dynamic_cast<ui::BaseNode const*>(child);
      return base != nullptr && base->m_text == name;
    });
    if (named == children.end()) {
      return false;
    }
    found = *named;
    level = dynamic_cast<node::NodeParentInterface const*>(found);
  }
  return found != nullptr && m_controls.tree->selectNode(*found);
}

void IssueLogPanel::search(std::string const& text) {
  m_controls.search->setText(text);
}

std::size_t IssueLogPanel::arrive(std::size_t count) {
  m_arrivals.beginRun();
  std::size_t added = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<IssueInstance> issue = m_arrivals.next();
    if (!issue) {
      break;
    }
    m_store->issueAdd(std::move(issue));
    ++added;
  }
  return added;
}

}  // namespace qor::issuelog

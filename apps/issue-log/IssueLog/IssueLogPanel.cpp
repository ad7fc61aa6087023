#include "IssueLog/IssueLogPanel.h"

#include "Host/ClashTreeHandler.h"
#include "Host/HostExtraInfoListBox.h"
#include "Host/HostIssueListControl.h"
#include "IssueLog/ClashDetailsList.h"
#include "IssueLog/HostAttributeGetter.h"
#include "IssueLog/HostMessageTexts.h"
#include "IssueLog/HostObjectFunctions.h"
#include "IssueLog/HostTextProvider.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"
#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Factory/FactoryPlant.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"

#include <array>
#include <filesystem>
#include <map>
#include <string_view>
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

std::string counted(std::size_t count, char const* one, char const* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

IssueLogPanel::IssueLogPanel(ProjectFile file, IssueLogControls controls, PluginsFactory plugins,
                             std::uint32_t arrivalSeed)
    : m_controls(std::move(controls)),
      m_project(std::make_shared<ProjectIndex const>(std::move(file))),
      m_title(m_status),
      m_issuesGroup(m_project->file().name.empty() ? std::string("Issues") : m_project->file().name),
      m_store(std::make_shared<log::issue::IssueStorage>()),
      m_issueActions(m_store, m_status),
      m_issues(m_project),
      m_arrivals(m_issues, arrivalSeed) {
  ProjectFile const& projectFile = m_project->file();
  // The tree's delete entry removes issues through the store's free functions.
  m_previousStorage = log::issue::currentStorageSet(m_store);
  m_clashAction =
      projectFile.collisionDetection ? projectFile.collisionDetection->action : kFallbackClashAction;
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

  for (auto const& issue : m_issues.all()) {
    m_store->issueAdd(issue);
  }
  m_panel = std::make_shared<ui::UserControl>(params);
  m_panel->vInitialize(host::HostIssueListControl::create(m_controls.issueList, *m_panel, listMenuTexts()));
  m_panel->registerAsStorageListener(m_store->broadcaster(), m_store);
  m_panel->addExistingIssuesInStorage();
  addClashes();

  // From here on arrivals are news: the file's own issues are what the user opened.
  m_title.liveSet(true);
  m_panel->selectFirstNewIssue();
  if (m_controls.tree->selectedNode() == nullptr) {
    if (ui::TreeControllerInterface* const controller = m_panel->treeController()) {
      controller->selectFirstTreeControlNode();
    }
  }
  idle();
  m_status.messageSet("Loaded " + counted(m_store->size(), "issue", "issues") + " and " +
                      counted(m_clashCount, "clash", "clashes") + " from " +
                      std::filesystem::path(projectFile.fileName).filename().string());
}

IssueLogPanel::~IssueLogPanel() {
  m_panel->unregisterAsStorageListener(m_store->broadcaster());
  m_panel.reset();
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
  ui::Filters::actionGuidCollisionDetectionRegister(m_previousClashAction);
  if (m_previousPlugins) {
    plugin::AbstractPluginAdministrator::currentSet(std::move(m_previousPlugins));
  }
  log::issue::currentStorageSet(m_previousStorage);
}

void IssueLogPanel::registerClashTree() {
  if (!m_project->file().collisionDetection ||
      ui::UserControl::isActionTreeHandlerFactoryRegistered(m_clashAction)) {
    return;
  }
  Guid const action = m_clashAction;
  std::string const name = m_project->file().collisionDetection->name;
  auto create = [this, action, name]() -> std::unique_ptr<ui::CustomTreeInterface> {
    return std::make_unique<host::ClashTreeHandler>(action, name,
                                                    HostImages::id(HostImages::Icon::CollisionGroup),
                                                    [this](std::string const& event) { clashEvent(event); });
  };
  ui::registerActionTreeHandlerFactory(
      action, std::make_unique<qor::FunctionFactoryPlant<ui::CustomTreeInterface, decltype(create)>>(create));
  m_registeredClashFactory = true;
  m_previousClashListFactory =
      ui::CustomTreeInterface::listControlFactoryRegister(action, ClashDetailsList::factory(action));
}

void IssueLogPanel::addClashes() {
  auto const& collision = m_project->file().collisionDetection;
  std::shared_ptr<qor::ui::Button> const& button = m_controls.filterButtons[IssueLogControls::kClashes];
  if (!collision) {
    button->setText("No clashes");
    button->enable(false);
    return;
  }
  std::size_t unread = 0;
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
      unread += clash.read ? 0 : 1;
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
  button->setText((unread > 0 ? std::to_string(unread) + "/" : std::string()) + std::to_string(m_clashCount) +
                  " Clashes");
}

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
  m_panel->vOnIdleProcessing();
}

bool IssueLogPanel::selectIssue(Guid const& issue) {
  for (auto const& stored : m_store->issuesGet()) {
    if (stored->guid == issue) {
      m_panel->selectIssueInstance(*stored);
      return true;
    }
  }
  return false;
}

void IssueLogPanel::search(std::string const& text) {
  m_controls.search->setText(text);
}

std::size_t IssueLogPanel::arrive(std::size_t count) {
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

#pragma once

#include "QorIssueUi/Application/Log/Issue/StorageListenerInterface.h"
#include "QorIssueUi/Core/Utilities/Template/Broadcaster.h"
#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Factory/FactoryPlant.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"
#include "QorIssueUi/UI/Log/Issue/DialogControls.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/IssueCounters.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/CustomListControlOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/IssueListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/IssueListControlOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesCounter.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBoxOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/UnreadItemsNavigator.h"
#include "QorIssueUi/UI/Log/Issue/UnreadItemsNavigatorOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControlAPI.h"
#include "QorIssueUi/UI/Log/Issue/UserControlParams.h"

#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace qor::log::issue::ui {

// The issue-log panel: owns the tree controller (and through it the filters and the filter
// tree), the issue list, the unread navigator, the counters and the custom tree handlers, and
// keeps tree, list and side controls in step with each other and with the issue store.
//
// Lifecycle: construct (owned by a std::shared_ptr from the start) → vInitialize once →
// registerAsStorageListener → addExistingIssuesInStorage (or: addExistingIssues per batch, then
// registerAsStorageListener) → store events and toolkit events, with vOnIdleProcessing whenever
// the host is idle → unregisterAsStorageListener → release.
// List-selection work and the end of a filter-tree deletion wait for vOnIdleProcessing.
//
// Event handlers on the toolkit controls are detached when the panel is destroyed, so controls
// that outlive it never call into a destroyed panel.
class UserControl : public UserControlAPI,
                    public StorageListenerInterface,
                    public TreeControllerOwnerInterface,
                    public IssueListControlOwnerInterface,
                    public CustomListControlOwnerInterface,
                    public ExtraInfoListBoxOwnerInterface,
                    public UnreadItemsNavigatorOwnerInterface,
                    public SearchFilterEditBoxOwnerInterface,
                    public std::enable_shared_from_this<UserControl> {
 public:
  // Moves the owning members out of `params`.
  explicit UserControl(UserControlParams& params);
  ~UserControl() override;
  UserControl(UserControl const&) = delete;
  UserControl& operator=(UserControl const&) = delete;

  // Binds the issue list and installs every handler; call once.
  void vInitialize(std::unique_ptr<ListControlInterface> issueListControl);
  // Takes the issues out of the new-issue count (and tells the notification hook the new count):
  // issues a host puts back into the store that the user had seen before, such as an undone
  // removal, are not news.
  void forgetNewIssues(std::vector<std::shared_ptr<IssueInstance>> const& issues);
  void vOnIdleProcessing();

  // The store: counters, then the new-issue set, then the panel, in that order.
  void registerAsStorageListener(Broadcaster<StorageListenerInterface>& broadcaster,
                                 std::shared_ptr<StorageInterface> storage);
  void addExistingIssuesInStorage();
  // The same for a host that fills the store batch by batch while the panel is made (a store
  // read on another thread, say): takes in `issues`, which the store holds already, in store
  // order and after those of earlier calls. Call it after each batch is added to the store and
  // before registerAsStorageListener (which would hear every add as an arrival); once the last
  // batch is in, the tree, the counts, the new-issue set and the list are what one
  // addExistingIssuesInStorage on the filled store gives. Nulls are skipped as there.
  // `expectedTotal`: about how many issues all batches bring (0: not known), so that the room
  // they need is made once; without it the room grows by half where a batch needs more.
  void addExistingIssues(std::span<std::shared_ptr<IssueInstance> const> issues,
                         std::size_t expectedTotal = 0);
  void unregisterAsStorageListener(Broadcaster<StorageListenerInterface>& broadcaster);

  // UserControlAPI
  void selectIssueInstance(IssueInstance const& issue) override;
  void selectFirstNewIssue();

  // Statics answered through the module's current panel (0 without one).
  static std::size_t iGetNumberOfNewIssues();
  static std::size_t iGetNumberOfIssues();
  [[nodiscard]] IssueTypeCounter const& activeIssueTypeCounterGet() const;
  [[nodiscard]] bool boAreThereAnyUnreadMessagesRemainingThatCausedNotificationToBeDisplayed() const;

  // Custom tree handler factories by action (module-wide; the first registration wins).
  static void registerActionTreeHandlerFactory(
      Guid const& action, std::unique_ptr<qor::FactoryPlant<CustomTreeInterface>> factory);
  static bool isActionTreeHandlerFactoryRegistered(Guid const& action);
  static void unregisterActionTreeHandlerFactory(Guid const& action);
  // Acting on the current panel's tree controller; nothing without one.
  static void addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree);
  static void deleteAllCustomNodes();
  static void vCustomNodeDelete(Guid const& actionGuid, Guid const& nodeGuid, bool deleteParentIfOnlyChild);
  static void vOnNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read);

  // TreeControllerOwnerInterface
  std::shared_ptr<qor::ui::TreeControl> treeControl() override;
  CustomTreeInterface& getCustomTreeHandlerForAction(Guid const& actionGuid) override;
  void onTreeControlNodeSelected(node::NodeInterface& node) override;
  void onTreeControlNodeDeselected(node::NodeInterface& node) override;
  void onTreeControlDeleteNodeBefore() override;
  void onDeleteNodesFromFilterTreeBefore() override;
  void onDeleteNodesFromFilterTreeAfter() override;
  std::weak_ptr<StorageInterface>& storage() override;
  IssueCounters* messageCounters() override;
  ObjectFunctionsInterface& hostInterface() override;
  ObjectFunctionsInterface& hostCommandInterface() override { return hostInterface(); }

  // ListControlBaseOwnerInterface, IssueListControlOwnerInterface, CustomListControlOwnerInterface
  ExtraInfoListBoxInterface* pExtraInfoListBox() override;
  void vTreeControlInvalidate() override;
  std::shared_ptr<MessageTextProviderInterface> messageTexts() override;
  MessageTypeImages const* messageTypeImages() override;
  void updateReadState(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;
  IssueActionsInterface* issueActions() override;
  [[nodiscard]] std::optional<std::size_t> storeOrderOf(IssueInstance const& issue) override;
  std::shared_ptr<qor::ui::ListControl> getListControlForActionTreeNodes(Guid const& actionGuid) override;

  // ExtraInfoListBoxOwnerInterface
  void onIssueSelectionChanged(std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) override;

  // UnreadItemsNavigatorOwnerInterface
  bool boSelectNextOrPreviousNodeContainingUnreadItems(bool next) override;
  [[nodiscard]] bool isIssueListControlCurrent() override;
  [[nodiscard]] std::shared_ptr<qor::ui::ListControl> getIssueListUiControl() override;
  [[nodiscard]] ListControlInterface* getCurrentListControl() override;
  // The same answers for a panel held constant.
  [[nodiscard]] bool isIssueListControlCurrent() const;
  [[nodiscard]] std::shared_ptr<qor::ui::ListControl> getIssueListUiControl() const;
  [[nodiscard]] ListControlInterface* getCurrentListControl() const;

  // SearchFilterEditBoxOwnerInterface
  void vSetSearchFilter(std::string const& text) override;

  // TreeAndListControlsOwnerInterface
  [[nodiscard]] IssueReportAttributeGetterInterface const& getObjectAttributeGetter() const override;

  // For hosts and tests: the tree controller (null when the factory was missing).
  [[nodiscard]] TreeControllerInterface* treeController() const { return m_treeController.get(); }
  [[nodiscard]] std::set<std::size_t> const& relatedItems() const { return m_relatedItems; }
  [[nodiscard]] UnreadItemsNavigator& unreadItemsNavigator() const { return *m_unreadItemsNavigator; }

 private:
  // StorageListenerInterface: only the store's broadcaster and addExistingIssuesInStorage call these.
  void issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;

  void vUpdateCountDisplays();
  // The list-selection work the idle step does, done now if a selection change waits for it.
  void finishPendingSelectionChange();
  // Clears the host's object selection and markers and the tree's related nodes once the list
  // shown has no selected row left.
  void forgetSelectionNoLongerShown();
  void vSetIssueListControl(std::unique_ptr<ListControlInterface> issueListControl);
  void vInitListControlHandlers(std::shared_ptr<qor::ui::ListControl> const& listControl);
  // True when `control` is the toolkit control of the current list control.
  // True when the removal of `issues` cannot change the rows of the issue list shown.
  [[nodiscard]] bool isListUnaffectedByRemoval(
      std::vector<std::shared_ptr<IssueInstance>> const& issues) const;
  [[nodiscard]] bool isCurrentListControlsToolkitControl(qor::ui::ListControl const& control) const;
  // True when the issue list may patch its rows for a removal instead of a reset and a refill:
  // it shows the fill of the selected node under today's criteria, nothing it would collect has
  // arrived since, and no selection change is waiting.
  [[nodiscard]] bool canIssueListBePatchedForRemoval() const;
  void vForgetListFill();
  void vSetFocusChangedHandlers();
  void vOnFocusChanged(bool gotFocus);
  void resetNewIssuesCounter();

  void vOnListControlContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu);
  void vOnListControlContextMenuItemSelected(qor::ui::ItemInfo const& item, int id);
  void vOnListControlItemSelected(qor::ui::ItemInfo const& item);
  void vOnListControlItemDeselected(qor::ui::ItemInfo const& item);
  bool boOnListControlEditOnSelect(qor::ui::ItemInfo const& item, bool flag);
  std::string onListControlColumnHeaderStringGet(std::size_t column);
  std::string onListControlItemStringGet(qor::ui::ItemInfo const& item);
  qor::ui::ItemStyle onListControlItemStyleGet(qor::ui::ItemInfo const& item);
  void vOnListControlOwnerDraw(qor::ui::OwnerDrawData const& data);
  bool boOnListControlColumnNameToBeDisplayedInHeader(std::size_t column);

  void vCurrentListControlFromNodeSet(node::NodeInterface const& node);
  void vResetListControl();
  void vUpdateListForSelectedNode(node::NodeInterface const& node);
  void vSetIssuesToDisplayFromSelectedNode(IssueListControlInterface& issueList);
  void vUpdateListControlItemRelationsAccordingToListControlSelection();
  bool boErrorCheck_vUpdateListControlItemRelationsAccordingToListControlSelection();
  void vUpdateTreeRelationsAccordingToListSelection();
  CustomTreeInterface& createCustomTreeHandlerForAction(Guid const& action);
  void vCustomNodeDeleteAllRepresentations(Guid const& actionGuid, Guid const& nodeGuid,
                                           bool deleteParentIfOnlyChild);

  DialogControls m_dialogControls;
  std::set<std::size_t> m_relatedItems;
  // Whether the host was last told of a selection of list rows (objects, markers, related nodes).
  bool m_boHostShowsListSelection = false;
  std::unique_ptr<TreeControllerInterface> m_treeController;
  std::unique_ptr<ListControlInterface> m_issueListControl;
  ListControlInterface* m_pCurrentListControl = nullptr;
  std::shared_ptr<qor::ui::ListControl> m_listControlCurrentlyDisplayed;
  std::unique_ptr<UnreadItemsNavigator> m_unreadItemsNavigator;
  bool m_boSelectionChangePending = false;
  std::unique_ptr<ObjectFunctionsInterface> m_objectFunctions;
  std::shared_ptr<IssueCounters> m_issueCounters;
  std::shared_ptr<NewIssuesCounter> m_newIssuesCounter;
  std::shared_ptr<MessageTextProviderInterface> m_messageTexts;
  NewIssuesNotificationInterface* m_notification;
  std::unique_ptr<IssueReportAttributeGetterInterface> m_objectAttributeGetter;
  std::weak_ptr<StorageInterface> m_storage;
  IssueActionsInterface* m_issueActions;
  bool m_boFilterTreeDeletionEndPending = false;
  // Set while addExistingIssues feeds stored issues in; the count texts wait for its end.
  bool m_boIntakeRunning = false;
  // Room the new-issue set was given for the issues taken in by addExistingIssues so far.
  std::size_t m_existingIssuesRoom = 0;
  // Set while a removal that leaves the shown list as it is runs through the deletion bracket.
  bool m_boKeepListThroughDeletion = false;
  // The selected node whose list was kept through a deletion, until the end of the deletion
  // selects it again (or anything resets the list).
  struct KeptList {
    node::NodeInterface const* node;
    Guid guid;
  };
  std::optional<KeptList> m_keptList;
  // What the issue list was last filled with; empty while it holds nothing of a fill.
  std::optional<IssueCollectCriteria> m_listFillCriteria;
  // Since that fill: the issues it would collect that arrived and are still stored (a refill
  // would show them), and the issues whose read state changed (a refill makes their rows again),
  // each up to a limit.
  std::vector<IssueInstance const*> m_arrivedSinceFill;
  bool m_boListFillMissesIssues = false;  // more arrived than are kept
  std::vector<std::shared_ptr<IssueInstance>> m_readChangedSinceFill;
  bool m_boTooManyReadChangesSinceFill = false;
  std::map<Guid, std::shared_ptr<CustomTreeInterface>> m_customTreeHandlers;
  // Last member, so it goes first: no toolkit control calls into a panel being destroyed.
  std::vector<qor::ScopedEventConnection> m_connections;
};

// The free forms of the custom-tree statics.
void registerActionTreeHandlerFactory(Guid const& action,
                                      std::unique_ptr<qor::FactoryPlant<CustomTreeInterface>> factory);
void unregisterActionTreeHandlerFactory(Guid const& action);
void addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree);
void deleteAllCustomNodes();
void vCustomNodeDelete(Guid const& actionGuid, Guid const& nodeGuid, bool deleteParentIfOnlyChild);
void vOnNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read);
// The collision-detection action of the filters.
void vActionGuidCollisionDetectionRegister(Guid const& action);

}  // namespace qor::log::issue::ui

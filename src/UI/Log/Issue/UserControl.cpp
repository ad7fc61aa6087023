/*
 * Connects the toolkit's controls, the tree controller, the issue counters and the issue store
 * behind one panel. Selecting a tree node picks a list control, collects the node's issues from
 * the store and fills the rows; the toolkit then asks for texts and styles through handlers that
 * turn to the current list control. Changes in the store arrive as listener calls, which update
 * counts, filters and, after removals, the rows. Work that follows a row selection or a tree
 * deletion is only flagged and is done in vOnIdleProcessing. vInitialize has to follow
 * construction.
 */
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include "QorIssueUi/Application/Log/Issue/HelperFunctions_OverriddenMessageProperties.h"
#include "QorIssueUi/Qor/Assert/Assert.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/Qor/Exception/Exception.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"
#include "QorIssueUi/UI/Log/Issue/Filters.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/IssueListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserActionBroadcaster.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace qor::log::issue::ui {

namespace {

// Nodes that do not derive from BaseNode all give the default Guid, so for them a comparison by
// Guid says nothing and only the address tells two nodes apart.
Guid nodeGuidOf(node::NodeInterface const& node) {
  auto const* const base = dynamic_cast<BaseNode const*>(&node);
  return base != nullptr ? base->m_guid : Guid();
}

// Returned by reference so that the constructor and destructor can assign it. The static functions
// reach the panel through it and have to expect null, which it is before a panel is constructed
// and after one is destroyed.
UserControl*& currentUserControl() {
  static UserControl* s_current = nullptr;
  return s_current;
}

// Kept outside the panel, so a factory can be registered before a panel exists and stays
// registered when the panel goes. The handlers made by the factories belong to the panel, in
// m_customTreeHandlers.
std::map<Guid, std::unique_ptr<qor::FactoryPlant<CustomTreeInterface>>>& handlerFactories() {
  static std::map<Guid, std::unique_ptr<qor::FactoryPlant<CustomTreeInterface>>> s_factories;
  return s_factories;
}

}  // namespace

// --- construction ----------------------------------------------------------------------------

UserControl::UserControl(UserControlParams& params)
    : m_dialogControls(std::move(params.dialogControls)),
      m_objectFunctions(std::move(params.objectFunctions)),
      m_issueCounters(std::make_shared<IssueCounters>()),
      m_newIssuesCounter(std::make_shared<NewIssuesCounter>(params.newIssuesNotification)),
      m_messageTexts(params.messageTexts),
      m_notification(params.newIssuesNotification),
      m_objectAttributeGetter(std::move(params.objectAttributeGetter)),
      m_issueActions(params.issueActions) {
  // Count updates and node selections use the navigator without a null test, so it has to exist
  // before the factory below hands this panel to the tree controller.
  m_unreadItemsNavigator = std::make_unique<UnreadItemsNavigator>(
      *this, m_dialogControls.controls.buttonsForNavigatingUnreadItems);
  if (!params.treeControllerFactory) {
    QOR_ASSERT_REPORT("Function for creating tree controller not provided.");
  } else {
    m_treeController = params.treeControllerFactory(*this);
    m_treeController->initialize();
  }
  // Set last, so the static functions find the panel only when its tree controller has been
  // initialised.
  currentUserControl() = this;
}

UserControl::~UserControl() {
  currentUserControl() = nullptr;
  // The toolkit's event handlers capture this. They are detached here, while the members they use
  // still exist, because the shared toolkit controls may live longer than the panel.
  m_connections.clear();
}

// The second half of construction: shared_from_this() works only once a shared_ptr owns the panel,
// so none of this can be done in the constructor.
void UserControl::vInitialize(std::unique_ptr<ListControlInterface> issueListControl) {
  UserControlAPI::userControlAPISet(shared_from_this());
  vSetIssueListControl(std::move(issueListControl));
  if (m_dialogControls.controls.searchFilterEditBox) {
    m_dialogControls.controls.searchFilterEditBox->initializeHandlers(
        std::shared_ptr<SearchFilterEditBoxOwnerInterface>(shared_from_this()));
  }
  vUpdateCountDisplays();
  vSetFocusChangedHandlers();
  if (m_dialogControls.controls.extraInfoListBox) {
    m_dialogControls.controls.extraInfoListBox->vInitializeHandlers(
        std::shared_ptr<ExtraInfoListBoxOwnerInterface>(shared_from_this()));
  }
}

// Takes ownership of the issue list but does not make it the current list control;
// vCurrentListControlFromNodeSet does that when a node is selected. Its toolkit control counts as
// the displayed one from here on.
void UserControl::vSetIssueListControl(std::unique_ptr<ListControlInterface> issueListControl) {
  m_issueListControl = std::move(issueListControl);
  m_listControlCurrentlyDisplayed = m_dialogControls.controls.issueListUiControl;
  if (m_listControlCurrentlyDisplayed) {
    m_listControlCurrentlyDisplayed->enableSorting(true);
    vInitListControlHandlers(m_listControlCurrentlyDisplayed);
  }
}

// To be called once for each toolkit control, since a second call would append every handler again
// and each event would be handled twice. Menu, selection, edit and focus events go to whichever
// list control is current; the queries further down are first checked against the asking control.
// The connections last until the panel is destroyed.
void UserControl::vInitListControlHandlers(std::shared_ptr<qor::ui::ListControl> const& listControl) {
  using qor::ui::ItemInfo;
  qor::ui::ListControl& list = *listControl;
  auto& c = m_connections;
  c.emplace_back(list.contextMenu.append([this](auto&, ItemInfo const& item, qor::ui::PopupMenu& menu) {
    vOnListControlContextMenu(item, menu);
  }));
  c.emplace_back(list.contextMenuItemSelected.append(
      [this](auto&, ItemInfo const& item, int id) { vOnListControlContextMenuItemSelected(item, id); }));
  c.emplace_back(
      list.itemSelected.append([this](auto&, ItemInfo const& item) { vOnListControlItemSelected(item); }));
  c.emplace_back(list.itemDeselected.append(
      [this](auto&, ItemInfo const& item) { vOnListControlItemDeselected(item); }));
  c.emplace_back(list.editOnSelect.append(
      [this](auto&, ItemInfo const& item, bool flag) { return boOnListControlEditOnSelect(item, flag); }));
  // Queries are answered only for the toolkit control of the current list control. A toolkit may
  // lay out or paint a hidden list control too (one whose list has other columns and rows), and
  // answering it from the current list would read columns and rows that list does not have.
  qor::ui::ListControl const* const asking = &list;
  c.emplace_back(list.columnHeaderText.append([this, asking](auto&, std::size_t column) {
    return isCurrentListControlsToolkitControl(*asking) ? onListControlColumnHeaderStringGet(column)
                                                        : std::string();
  }));
  c.emplace_back(list.itemText.append([this, asking](auto&, ItemInfo const& item) {
    return isCurrentListControlsToolkitControl(*asking) ? onListControlItemStringGet(item) : std::string();
  }));
  c.emplace_back(list.itemStyle.append([this, asking](auto&, ItemInfo const& item) {
    return isCurrentListControlsToolkitControl(*asking) ? onListControlItemStyleGet(item)
                                                        : qor::ui::ItemStyle();
  }));
  c.emplace_back(list.ownerDraw.append([this, asking](auto&, qor::ui::OwnerDrawData const& data) {
    if (isCurrentListControlsToolkitControl(*asking)) {
      vOnListControlOwnerDraw(data);
    }
  }));
  c.emplace_back(list.focusChanged.append([this](auto&, bool gotFocus) { vOnFocusChanged(gotFocus); }));
  // m_relatedItems holds row numbers of the current list, which would mark unrelated rows in
  // another control.
  c.emplace_back(list.rowRelated.append([this, asking](auto&, std::size_t row) {
    return isCurrentListControlsToolkitControl(*asking) && m_relatedItems.contains(row);
  }));
  // A control that is not the current one gets true, the same answer that is given when there is
  // no current list control at all.
  c.emplace_back(list.columnNameShown.append([this, asking](auto&, std::size_t column) {
    return !isCurrentListControlsToolkitControl(*asking) ||
           boOnListControlColumnNameToBeDisplayedInHeader(column);
  }));
}

// Compares addresses, so only the very control that the current list control reports can match.
// Without a current list control the result is false and each query gets its default answer.
bool UserControl::isCurrentListControlsToolkitControl(qor::ui::ListControl const& control) const {
  return m_pCurrentListControl != nullptr && m_pCurrentListControl->getListControl().get() == &control;
}

// Covers the tree, the search box and the extra info box, each of which may be absent. The list
// controls get their focus handler in vInitListControlHandlers.
void UserControl::vSetFocusChangedHandlers() {
  auto& c = m_connections;
  if (m_dialogControls.controls.treeControl) {
    c.emplace_back(m_dialogControls.controls.treeControl->focusChanged.append(
        [this](auto&, bool gotFocus) { vOnFocusChanged(gotFocus); }));
  }
  if (auto const& searchBox = m_dialogControls.controls.searchFilterEditBox) {
    if (std::shared_ptr<qor::ui::EditBox> const& edit = searchBox->getEditBox()) {
      // The handler is stored in the edit box's own event. Capturing the shared_ptr there would
      // make the box keep itself alive, so a raw pointer is captured, which is valid whenever the
      // box raises the event.
      qor::ui::EditBox* const editBox = edit.get();
      c.emplace_back(edit->focusChanged.append([this, editBox](auto&, bool gotFocus) {
        if (!gotFocus) {
          std::string const text = editBox->getText();
          // An empty box is not reported. A text that stays in the box is reported again each time
          // the box loses the focus.
          if (!text.empty()) {
            UserActionBroadcaster::getInstance().vSearchTextUsed(text);
          }
        }
        vOnFocusChanged(gotFocus);
      }));
    }
  }
  if (auto const& extraInfo = m_dialogControls.controls.extraInfoListBox) {
    if (std::shared_ptr<qor::ui::ListBox> const& listBox = extraInfo->getListBox()) {
      c.emplace_back(
          listBox->focusChanged.append([this](auto&, bool gotFocus) { vOnFocusChanged(gotFocus); }));
    }
  }
}

void UserControl::vOnFocusChanged(bool gotFocus) {
  // Gaining the focus without a current list control also ends in the branch that removes the
  // markers, as there is no list control that could update them.
  if (gotFocus && m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vUpdatePositionMarkers();
  } else {
    m_objectFunctions->positionMarkersRemove();
  }
  if (gotFocus) {
    // Gaining the focus in any of the connected controls counts as having seen the new issues, so
    // the new-issue count starts again.
    resetNewIssuesCounter();
  }
}

void UserControl::resetNewIssuesCounter() {
  m_newIssuesCounter->clear();
  if (m_notification != nullptr) {
    m_notification->vOnNewIssueCountChanged(m_newIssuesCounter->size());
  }
}

void UserControl::vOnIdleProcessing() {
  // The flag stays set until all steps are done. Item events raised by the steps themselves
  // therefore announce no further change and cause no second round at the next idle call.
  if (m_boSelectionChangePending) {
    vUpdateListControlItemRelationsAccordingToListControlSelection();
    vUpdateTreeRelationsAccordingToListSelection();
    if (m_pCurrentListControl != nullptr) {
      m_pCurrentListControl->vOnSelectionChanged();
    }
    m_boSelectionChangePending = false;
  }
  // Cleared before the call, unlike the flag above: if the call leads to another deletion whose
  // end is noted, the flag set then survives and is handled at the next idle call.
  if (m_boFilterTreeDeletionEndPending) {
    m_boFilterTreeDeletionEndPending = false;
    if (m_treeController) {
      m_treeController->onDeleteNodesFromFilterTreeAfter();
    }
  }
}

// --- the list's events --------------------------------------------------------------------------

void UserControl::vOnListControlContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) {
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vOnContextMenu(item, menu);
  }
}

void UserControl::vOnListControlContextMenuItemSelected(qor::ui::ItemInfo const& item, int id) {
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vOnContextMenuItemSelected(item, id);
  }
}

void UserControl::vOnListControlItemSelected(qor::ui::ItemInfo const& /*item*/) {
  // The related rows belong to the old selection, so they are dropped at once and worked out again
  // in vOnIdleProcessing.
  m_relatedItems.clear();
  // Collapses a burst of events into one announcement. If selecting 500 rows raises 500 events,
  // only the first calls vOnSelectionAboutToChange, and the idle call handles the finished
  // selection once.
  if (m_pCurrentListControl != nullptr && !m_boSelectionChangePending) {
    m_pCurrentListControl->vOnSelectionAboutToChange();
    m_boSelectionChangePending = true;
  }
}

void UserControl::vOnListControlItemDeselected(qor::ui::ItemInfo const& item) {
  // Only the fact that the selection changed matters, because the idle call reads the selected
  // rows afresh.
  vOnListControlItemSelected(item);
}

bool UserControl::boOnListControlEditOnSelect(qor::ui::ItemInfo const& item, bool flag) {
  return m_pCurrentListControl != nullptr && m_pCurrentListControl->editOnSelectEvent(item, flag);
}

// List controls answer by filling a reference parameter while the toolkit's handlers return a
// value; this method and the next two convert between the two forms. Without a current list
// control the value stays as default-constructed.
std::string UserControl::onListControlColumnHeaderStringGet(std::size_t column) {
  std::string text;
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vOnColumnHeaderStringGet(column, text);
  }
  return text;
}

std::string UserControl::onListControlItemStringGet(qor::ui::ItemInfo const& item) {
  std::string text;
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vOnItemStringGet(item, text);
  }
  return text;
}

qor::ui::ItemStyle UserControl::onListControlItemStyleGet(qor::ui::ItemInfo const& item) {
  qor::ui::ItemStyle style;
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vOnItemStyleGet(item, style);
  }
  return style;
}

void UserControl::vOnListControlOwnerDraw(qor::ui::OwnerDrawData const& data) {
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vOnOwnerDraw(data);
  }
}

bool UserControl::boOnListControlColumnNameToBeDisplayedInHeader(std::size_t column) {
  return m_pCurrentListControl == nullptr || m_pCurrentListControl->isColumnNameToBeDisplayedInHeader(column);
}

// --- the store ---------------------------------------------------------------------------------

void UserControl::registerAsStorageListener(Broadcaster<StorageListenerInterface>& broadcaster,
                                            std::shared_ptr<StorageInterface> storage) {
  // Held weakly, so the panel does not keep the store alive and every use has to lock it and cope
  // with null.
  m_storage = storage;
  // The counters are registered before the panel. Listeners are called in registration order, so
  // when issueAdded or issuesRemoved refreshes the count displays here, the counters have already
  // taken in the change.
  broadcaster.registerListener(m_issueCounters);
  broadcaster.registerListener(m_newIssuesCounter);
  broadcaster.registerListener(std::shared_ptr<StorageListenerInterface>(shared_from_this()));
}

// Needs a shared_ptr that still owns the panel: called from the destructor, shared_from_this()
// would throw std::bad_weak_ptr.
void UserControl::unregisterAsStorageListener(Broadcaster<StorageListenerInterface>& broadcaster) {
  broadcaster.unregisterListener(m_newIssuesCounter);
  broadcaster.unregisterListener(m_issueCounters);
  broadcaster.unregisterListener(std::shared_ptr<StorageListenerInterface>(shared_from_this()));
}

// Takes in the issues stored before the panel was registered as a listener. It needs the store set
// by registerAsStorageListener and does nothing without it.
void UserControl::addExistingIssuesInStorage() {
  std::shared_ptr<StorageInterface> const storage = m_storage.lock();
  if (!storage) {
    return;
  }
  addExistingIssues(storage->issuesGet());
}

// Makes the calls the store's events would have made, in the same order: both counters first, then
// the panel. expectedTotal lets a caller that delivers the store in batches have the room for all
// of them made at the first batch.
void UserControl::addExistingIssues(std::span<std::shared_ptr<IssueInstance> const> issues,
                                    std::size_t expectedTotal) {
  // The count texts are set once at the end: every intermediate text would be overwritten
  // before anything is painted, and composing them was a fifth of the intake.
  m_boIntakeRunning = true;
  // Room for the whole store when it comes in one call; batches grow it by half, so that room is
  // not made again for every batch.
  std::size_t const needed = m_newIssuesCounter->size() + issues.size();
  // Example: 1000 issues are held in a room of 1000, and 200 more come with expectedTotal 0.
  // needed is 1200, the new room is max(1200, 0, 1500) = 1500, and reserve gets 1500 - 1000 = 500,
  // the number of further issues rather than the total. If all 200 are kept, the next batch of 200
  // needs 1400 and reserves nothing.
  if (needed > m_existingIssuesRoom) {
    m_existingIssuesRoom = std::max({needed, expectedTotal, m_existingIssuesRoom + m_existingIssuesRoom / 2});
    m_newIssuesCounter->reserve(m_existingIssuesRoom - m_newIssuesCounter->size());
  }
  // The new-issue set's look-up of each issue is a cache miss at a million issues; asking for the
  // slot of an issue some steps ahead overlaps the misses instead of waiting for each in turn.
  // The value hash the prefetch computed waits in a ring for the issue's add, so that each issue's
  // seven or more Guids are hashed once (a stored issue's hashed fields do not change meanwhile).
  constexpr std::size_t kPrefetchAhead = 16;
  std::array<std::size_t, kPrefetchAhead> aheadHashes{};
  auto const prefetched = [&](std::size_t i) {
    if (issues[i]) {
      aheadHashes[i % kPrefetchAhead] = m_newIssuesCounter->prefetch(*issues[i]);
    }
  };
  // Fills the ring for the first 16 issues; the main loop then stays 16 ahead. With 10 issues all
  // the prefetching happens here and the main loop adds none.
  for (std::size_t i = 0; i < std::min(kPrefetchAhead, issues.size()); ++i) {
    prefetched(i);
  }
  for (std::size_t i = 0; i < issues.size(); ++i) {
    std::shared_ptr<IssueInstance> const& issue = issues[i];
    // Has to be read before the prefetch below, because issues i and i + 16 share a slot: at i = 3
    // the hash of issue 3 is taken from slot 3, and then that of issue 19 is written there.
    std::size_t const hash = aheadHashes[i % kPrefetchAhead];
    if (i + kPrefetchAhead < issues.size()) {
      prefetched(i + kPrefetchAhead);
    }
    m_issueCounters->issueAdded(issue, false);
    m_newIssuesCounter->issueAddedWithHash(issue, hash);
    issueAdded(issue, false);
  }
  m_boIntakeRunning = false;
  vUpdateCountDisplays();
  if (m_notification != nullptr) {
    m_notification->vOnNewIssueCountChanged(m_newIssuesCounter->size());
  }
}

void UserControl::issueAdded(std::shared_ptr<IssueInstance> const& issue, bool /*flag*/) {
  // The list is not refilled when a matching issue arrives, so from now on a refill would show
  // more than the present rows. The arrival is remembered because canIssueListBePatchedForRemoval
  // must refuse a patch in that state. Beyond 4096 arrivals only the flag is set, and it rules out
  // patching until the next fill.
  if (m_listFillCriteria && issue && issue->category && m_listFillCriteria->matches(*issue->category)) {
    constexpr std::size_t kArrivalsKept = 4096;
    if (m_arrivedSinceFill.size() < kArrivalsKept) {
      m_arrivedSinceFill.push_back(issue.get());
    } else {
      m_boListFillMissesIssues = true;
    }
  }
  // When addIssue returns false, neither the notification nor the count displays are touched,
  // although the counters were given the issue before this call.
  if (!m_treeController->filters().addIssue(issue)) {
    return;
  }
  if (m_notification != nullptr) {
    m_notification->boOnIssueAdded(*issue);
  }
  // During addExistingIssues the displays are refreshed once after the last issue instead.
  if (!m_boIntakeRunning) {
    vUpdateCountDisplays();
  }
}

void UserControl::issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) {
  // A removal always runs the deletion bracket, which empties the list and fills it again at the
  // next idle call. When none of the removed issues is one the selected node's list collects, the
  // refill would show the same rows: keep the list (and the user's row selection) instead, so a
  // removal elsewhere costs nothing in proportion to the rows shown. When the list does hold
  // some, it takes them out of its rows in place where it can be sure to show what the refill
  // would, which costs in proportion to the rows changed; otherwise it is reset and refilled.
  // An issue that arrived since the fill and goes again is no longer one a refill would show.
  if (!m_arrivedSinceFill.empty()) {
    std::unordered_set<IssueInstance const*> const removed = [&issues] {
      std::unordered_set<IssueInstance const*> set;
      for (auto const& issue : issues) {
        set.insert(issue.get());
      }
      return set;
    }();
    // The stored pointers are compared and not dereferenced. They have to go while `issues` still
    // keeps the instances alive, since a later issue could be created at the same address and be
    // taken for an earlier arrival.
    std::erase_if(m_arrivedSinceFill,
                  [&removed](IssueInstance const* issue) { return removed.contains(issue); });
  }
  bool const keepList = isListUnaffectedByRemoval(issues);
  bool const patchList = !keepList && canIssueListBePatchedForRemoval();
  // m_keptList is still set when the selection that ends an earlier deletion has not come yet. If
  // it stayed set, that selection would find its node in it and skip the refill this removal makes
  // necessary.
  if (!keepList && !patchList && m_keptList) {
    vResetListControl();  // an earlier removal kept it; this one changes it
  }
  node::NodeInterface* const selectedBefore =
      patchList ? m_dialogControls.controls.treeControl->selectedNode() : nullptr;
  // The Guid is read before the removal, which may delete the node. Afterwards the old pointer is
  // only compared, and the Guid shows whether the same address still means the same node.
  Guid const selectedGuidBefore = selectedBefore != nullptr ? nodeGuidOf(*selectedBefore) : Guid();
  // Read by onTreeControlDeleteNodeBefore during the removal: while it is set, the list is
  // remembered in m_keptList instead of being reset. It is lowered right after the call so that
  // other deletions reset the list as usual.
  m_boKeepListThroughDeletion = keepList || patchList;
  m_treeController->removeNodesContaining(issues);
  m_boKeepListThroughDeletion = false;
  if (patchList) {
    node::NodeInterface* const selectedAfter = m_dialogControls.controls.treeControl->selectedNode();
    auto* const issueList = dynamic_cast<IssueListControlInterface*>(m_pCurrentListControl);
    bool const sameNode = selectedAfter != nullptr && selectedAfter == selectedBefore &&
                          nodeGuidOf(*selectedAfter) == selectedGuidBefore;
    // The patch comes last in the condition because it changes the rows; it must run only when the
    // selected node and the list are still the ones examined before the removal.
    if (sameNode && isIssueListControlCurrent() && issueList != nullptr &&
        issueList->removeIssuesFromDisplay(
            issues, m_readChangedSinceFill,
            [this] {
              // Handed over as a function, so the store is searched only if the list control asks
              // for the issues.
              std::shared_ptr<StorageInterface> const storage = m_storage.lock();
              // The criteria are set at this point: canIssueListBePatchedForRemoval required them,
              // and a reset since then would have cleared the current list control and failed the
              // checks above.
              return storage ? storage->issuesCollect(*m_listFillCriteria)
                             : std::vector<std::shared_ptr<IssueInstance>>{};
            },
            [this](IssueInstance const& issue) { return storeOrderOf(issue); })) {
      // The patch was given these changes, so the next one must start from the rows as they are
      // now.
      m_readChangedSinceFill.clear();
    } else {
      // Also clears m_keptList, so the selection that ends the deletion fills the list again
      // instead of finding it kept.
      vResetListControl();
    }
  }
  vUpdateCountDisplays();
  if (m_notification != nullptr) {
    m_notification->vOnIssuesRemoved();
  }
}

void UserControl::issuesRemoveAll() {
  m_treeController->removeAllIssues();
  vUpdateCountDisplays();
  if (m_dialogControls.controls.searchFilterEditBox) {
    m_dialogControls.controls.searchFilterEditBox->clearText();
  }
  vUpdateCountDisplays();
  if (m_notification != nullptr) {
    m_notification->vOnIssuesRemoved();
  }
}

void UserControl::issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues,
                                        bool /*read*/) {
  // Beyond a limit a patch would make as many rows again as a refill.
  constexpr std::size_t kReadChangesKept = 4096;
  if (m_listFillCriteria && !m_boTooManyReadChangesSinceFill) {
    // Every change is appended, so an issue switched twice counts twice. With 4000 held, 96 more
    // just fit, while 100 more make 4100: the collection is dropped and the flag rules out
    // patching until the next fill.
    if (m_readChangedSinceFill.size() + issues.size() > kReadChangesKept) {
      m_boTooManyReadChangesSinceFill = true;
      m_readChangedSinceFill.clear();
    } else {
      m_readChangedSinceFill.insert(m_readChangedSinceFill.end(), issues.begin(), issues.end());
    }
  }
  if (m_listControlCurrentlyDisplayed) {
    // The rows keep their places. Repainting is enough, because the toolkit asks for text and
    // style again through the handlers.
    m_listControlCurrentlyDisplayed->redrawAllItems();
  }
  vUpdateCountDisplays();
}

// Refreshes the counts on the filter buttons and the unread navigator. The navigator forgets its
// position with each such call, so calling this more often than needed disturbs stepping through
// unread issues.
void UserControl::vUpdateCountDisplays() {
  if (m_treeController) {
    m_treeController->filters().vButtonMessageCountsUpdate();
  }
  // The counters are kept by issue type, so the total is a sum: 3 unread of one type and 2 of
  // another give 5. No types at all give 0, which disables both navigation buttons.
  std::uint32_t unread = 0;
  for (auto const& [type, counts] : m_issueCounters->issueTypeCounter().counts()) {
    unread += counts.m_unread;
  }
  m_unreadItemsNavigator->vOnUnreadMessageCountChanged(unread);
}

// --- counting ----------------------------------------------------------------------------------

std::size_t UserControl::iGetNumberOfNewIssues() {
  // Static, so it can be called without a panel object; the result is 0 while no panel exists.
  UserControl const* const current = currentUserControl();
  return current != nullptr ? current->m_newIssuesCounter->size() : 0;
}

// Counts read and unread issues together, summed over all types from the same counters as the
// unread total. Without a panel the result is 0.
std::size_t UserControl::iGetNumberOfIssues() {
  UserControl const* const current = currentUserControl();
  if (current == nullptr) {
    return 0;
  }
  std::uint32_t total = 0;
  for (auto const& [type, counts] : current->m_issueCounters->issueTypeCounter().counts()) {
    total += counts.m_total;
  }
  return total;
}

IssueTypeCounter const& UserControl::activeIssueTypeCounterGet() const {
  return m_issueCounters->issueTypeCounter();
}

bool UserControl::boAreThereAnyUnreadMessagesRemainingThatCausedNotificationToBeDisplayed() const {
  // No store order is passed, unlike in selectFirstNewIssue: here it only matters whether there is
  // a new issue, not which one comes first.
  return m_newIssuesCounter->firstNewIssue().has_value();
}

// --- tree and list coordination ------------------------------------------------------------------

bool UserControl::isListUnaffectedByRemoval(std::vector<std::shared_ptr<IssueInstance>> const& issues) const {
  // Any doubt gives false, which at worst costs a refill; a wrong true would leave removed issues
  // in the list.
  if (!m_treeController || m_pCurrentListControl == nullptr || !isIssueListControlCurrent() ||
      !m_dialogControls.controls.treeControl) {
    return false;
  }
  // A list kept by an earlier removal belongs to the node selected then, so it says nothing about
  // another node.
  if (m_keptList && m_dialogControls.controls.treeControl->selectedNode() != m_keptList->node) {
    return false;
  }
  // The criteria the list was filled with, not today's: a type filter switched since may leave
  // rows of that type in the list until the next fill.
  if (!m_listFillCriteria) {
    return false;
  }
  IssueCollectCriteria const& criteria = *m_listFillCriteria;
  // A null issue or one without a category cannot be shown to lie outside the list, so it counts
  // as affecting it. An empty vector gives true.
  return std::none_of(issues.begin(), issues.end(), [&criteria](std::shared_ptr<IssueInstance> const& issue) {
    return !issue || !issue->category || criteria.matches(*issue->category);
  });
}

// A patch takes rows out of the present list, so it is allowed only when the result can equal a
// refill. That fails if matching issues arrived since the fill, if too many read changes came to
// be remembered, or if the selected node is not the one a kept list belongs to. A selection change
// still waiting for the idle call rules it out too.
bool UserControl::canIssueListBePatchedForRemoval() const {
  if (!m_treeController || !isIssueListControlCurrent() || !m_dialogControls.controls.treeControl ||
      !m_listFillCriteria || !m_arrivedSinceFill.empty() || m_boListFillMissesIssues ||
      m_boTooManyReadChangesSinceFill || m_boSelectionChangePending) {
    return false;
  }
  node::NodeInterface const* const selected = m_dialogControls.controls.treeControl->selectedNode();
  if (selected == nullptr || (m_keptList && m_keptList->node != selected)) {
    return false;
  }
  // A filter switched since the fill would give the refill other rows.
  return m_treeController->criteriaFromFilterAndSelectedNode() == *m_listFillCriteria;
}

void UserControl::onTreeControlNodeSelected(node::NodeInterface& node) {
  // The end of a deletion selects the node again; a list kept through it is already right. The
  // node Guid guards against a new node at the address of a deleted one.
  if (std::optional<KeptList> const kept = std::exchange(m_keptList, std::nullopt);
      kept && kept->node == &node && kept->guid == nodeGuidOf(node)) {
    // The exchange has emptied m_keptList whatever the comparison gave, so a kept list saves the
    // refill for one selection only, and selecting the node later fills the list normally.
    return;
  }
  vUpdateListForSelectedNode(node);
  if (!m_unreadItemsNavigator->isNavigating()) {
    m_unreadItemsNavigator->invalidatePosition();
    m_unreadItemsNavigator->vUpdateDisplayToReflectUnreadMessageCount();
  }
}

void UserControl::onTreeControlNodeDeselected(node::NodeInterface& /*node*/) {
  // This drops a kept list as well, so the next selected node fills its list anew.
  vResetListControl();
}

// The order of the steps matters: the list control is chosen, given its content and its cache
// rebuilt, then the search text is applied, and only then are the counts handed to the toolkit.
// The search can change how many rows there are, so counts read earlier could be wrong.
void UserControl::vUpdateListForSelectedNode(node::NodeInterface const& node) {
  vCurrentListControlFromNodeSet(node);
  if (m_pCurrentListControl == nullptr) {
    return;
  }
  // Issue lists get their rows from the store by criteria, which is also what makes keeping or
  // patching them possible later. Other list controls build their content from the node itself.
  if (auto* const issueList = dynamic_cast<IssueListControlInterface*>(m_pCurrentListControl)) {
    vSetIssuesToDisplayFromSelectedNode(*issueList);
  } else {
    m_pCurrentListControl->vContentUpdateFromNode(node);
  }
  m_pCurrentListControl->vRebuildCache();
  // The issue list's search step refreshes the extra info box itself when it has a toolkit
  // control, from the same rows and the same (empty) selection the refresh below would see; a
  // second pass over every shown issue would only repeat it. It sees those rows only when it can
  // set the toolkit's row count, which needs the columns: a toolkit list that has none yet (the
  // first selection after the start) still counts no rows, and the box is refreshed below, after
  // the counts.
  bool boxUpToDate = false;
  if (m_dialogControls.controls.searchFilterEditBox) {
    std::shared_ptr<qor::ui::ListControl> const toolkitList = m_pCurrentListControl->getListControl();
    // Asked before the search step, because the step meets the toolkit control in this state;
    // setItemAndColumnCounts below may give it its columns only afterwards.
    bool const searchStepSeesTheRows = toolkitList != nullptr && toolkitList->getColumnCount() != 0;
    m_pCurrentListControl->vSetSearchFilter(m_dialogControls.controls.searchFilterEditBox->getText());
    boxUpToDate = isIssueListControlCurrent() && searchStepSeesTheRows;
  }
  if (m_listControlCurrentlyDisplayed) {
    m_listControlCurrentlyDisplayed->setItemAndColumnCounts(m_pCurrentListControl->iItemCountGet(),
                                                            m_pCurrentListControl->iColumnCountGet());
    // The pair holds the column's index and its width in pixels, and is empty for a list control
    // without such a column. The width is set after the counts, when the toolkit control has the
    // column.
    if (auto const readStateColumn = m_pCurrentListControl->readStateColumnIndexAndSizeGet()) {
      m_listControlCurrentlyDisplayed->setColumnWidthInPixels(readStateColumn->first,
                                                              static_cast<int>(readStateColumn->second));
    }
  }
  if (!boxUpToDate) {
    m_pCurrentListControl->vUpdateExtraInfoListBoxAccordingToCurrentSelection();
  }
}

void UserControl::vCurrentListControlFromNodeSet(node::NodeInterface const& node) {
  ListControlInterface* candidate = m_issueListControl.get();
  if (auto const* const custom = dynamic_cast<CustomBaseNode const*>(&node)) {
    // Throws when no factory is registered for the action. m_pCurrentListControl is assigned after
    // this, so it then keeps its earlier value.
    candidate = getCustomTreeHandlerForAction(custom->m_actionGuid).pListControl();
  }
  m_pCurrentListControl = candidate;
  if (candidate == nullptr) {
    return;
  }
  std::shared_ptr<qor::ui::ListControl> control = candidate->getListControl();
  // Nodes sharing a toolkit control change nothing on screen. Otherwise the new control is shown
  // before the old one is hidden, so that one of them is visible throughout.
  if (control && control != m_listControlCurrentlyDisplayed) {
    std::shared_ptr<qor::ui::ListControl> const previous =
        std::exchange(m_listControlCurrentlyDisplayed, control);
    m_listControlCurrentlyDisplayed->show();
    if (previous) {
      previous->hide();
    }
  }
}

void UserControl::vSetIssuesToDisplayFromSelectedNode(IssueListControlInterface& issueList) {
  // The constructor only reports a missing controller factory, so the controller can be null here.
  if (!m_treeController) {
    throw std::logic_error("Tree controller must be set.");
  }
  IssueCollectCriteria const criteria = m_treeController->criteriaFromFilterAndSelectedNode();
  // Has to come before the assignment, because it clears m_listFillCriteria too. From here on
  // arrivals and read changes are recorded against the new criteria.
  vForgetListFill();
  m_listFillCriteria = criteria;
  std::shared_ptr<StorageInterface> const storage = m_storage.lock();
  if (!storage) {
    return;
  }
  std::vector<std::shared_ptr<IssueInstance>> issues = storage->issuesCollect(criteria);
  issueList.setIssuesToDisplay(issues);
}

// These members belong together: the criteria of the last fill, and what has happened since that
// would make a refill differ from the rows shown. Without criteria neither arrivals nor read
// changes are recorded, so an empty list collects nothing.
void UserControl::vForgetListFill() {
  m_listFillCriteria.reset();
  m_arrivedSinceFill.clear();
  m_boListFillMissesIssues = false;
  m_readChangedSinceFill.clear();
  m_boTooManyReadChangesSinceFill = false;
}

// Leaves the panel with no current list control, as it is when no node is selected. What is known
// about the last fill goes too, so the next selection has to fill a list again.
void UserControl::vResetListControl() {
  m_keptList.reset();
  vForgetListFill();
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vReset();
    m_relatedItems.clear();
    // Asked while m_pCurrentListControl is still set. After a custom list the issue list's toolkit
    // control takes the place back, again shown before the other one is hidden.
    if (!isIssueListControlCurrent()) {
      std::shared_ptr<qor::ui::ListControl> const custom = m_pCurrentListControl->getListControl();
      m_listControlCurrentlyDisplayed = m_dialogControls.controls.issueListUiControl;
      if (m_listControlCurrentlyDisplayed) {
        m_listControlCurrentlyDisplayed->show();
      }
      if (custom && custom != m_listControlCurrentlyDisplayed) {
        custom->hide();
      }
    }
    // A change still waiting would otherwise be processed at the next idle call without a current
    // list control, which the error check below reports.
    m_boSelectionChangePending = false;
    m_pCurrentListControl = nullptr;
  }
  if (m_dialogControls.controls.extraInfoListBox) {
    m_dialogControls.controls.extraInfoListBox->vReset();
  }
}

// The two pointers are separate: one is the toolkit control on screen, the other the object that
// supplies its rows. After vResetListControl the first can be set while the second is null, so
// both are tested.
bool UserControl::boErrorCheck_vUpdateListControlItemRelationsAccordingToListControlSelection() {
  if (!m_listControlCurrentlyDisplayed) {
    QOR_ASSERT_REPORT("m_listControlCurrentlyDisplayed == nullptr.");
    return false;
  }
  if (m_pCurrentListControl == nullptr) {
    QOR_ASSERT_REPORT("m_pCurrentListControl == nullptr.");
    return false;
  }
  return true;
}

void UserControl::vUpdateListControlItemRelationsAccordingToListControlSelection() {
  if (!boErrorCheck_vUpdateListControlItemRelationsAccordingToListControlSelection()) {
    return;
  }
  // All selected rows at once: when they are the rows of one issue naming many objects, asking
  // row by row gathered every other row once per row.
  m_relatedItems = m_pCurrentListControl->itemsRelatedItemsGet(m_pCurrentListControl->selectedItemsGet());
  // The rowRelated handler answers from m_relatedItems, so the rows have to be painted again
  // before the new set shows.
  m_listControlCurrentlyDisplayed->invalidate(false, true);
}

void UserControl::vUpdateTreeRelationsAccordingToListSelection() {
  if (m_pCurrentListControl == nullptr || !m_treeController) {
    return;
  }
  std::vector<std::unique_ptr<ReportItemInterface>> items;
  ExtraInfoListBoxInterface* const extraInfo = m_dialogControls.controls.extraInfoListBox.get();
  // A selection in the extra info box takes precedence over the selected rows, whose report items
  // are used only when the box is absent or has nothing selected.
  if (extraInfo != nullptr && extraInfo->boIsItemSelected()) {
    items = extraInfo->getReportItemsAssociatedWithCurrentlySelectedItem();
  } else {
    for (std::size_t const row : m_pCurrentListControl->selectedItemsGet()) {
      for (auto& item : m_pCurrentListControl->getReportItemsForItem(row)) {
        items.push_back(std::move(item));
      }
    }
  }
  // Also called with an empty vector when nothing is selected, so the controller learns of that as
  // well. The items are destroyed when this method returns; the controller gets no ownership of
  // them.
  m_treeController->updateTreeControlRelationsAccordingToReportItems(items);
}

void UserControl::onIssueSelectionChanged(
    std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) {
  if (qor::assert::Assert::isEnabled() && !isIssueListControlCurrent()) {
    QOR_ASSERT_REPORT("Issues list control must be current in order for issue to be selected in list box.");
  }
  if (!m_treeController) {
    throw std::logic_error("Tree controller must be set.");
  }
  // The tree is updated for a custom list too, but rows are selected only when the issue list is
  // current.
  m_treeController->updateTreeControlRelationsAccordingToReportItems(reportItems);
  if (!isIssueListControlCurrent()) {
    return;
  }
  // Gathers the objects of all items for a single selection call. An object named by two items
  // appears twice.
  std::vector<ObjectIdentifier> objects;
  for (auto const& item : reportItems) {
    std::vector<ObjectIdentifier> const associated = item->getAssociatedObjects();
    objects.insert(objects.end(), associated.begin(), associated.end());
  }
  m_pCurrentListControl->selectItemsFromObjectIdentifiersWithoutUpdatingListBox(objects);
}

// Changes the store and repaints the tree. The list's redraw and the counts are dealt with in
// issueReadStateChanged instead.
void UserControl::updateReadState(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) {
  if (std::shared_ptr<StorageInterface> const storage = m_storage.lock()) {
    storage->readStateSet(issues, read);
  }
  if (m_dialogControls.controls.treeControl) {
    m_dialogControls.controls.treeControl->invalidate(true, false);
  }
}

// Without a current list control the text is not kept here. That loses nothing, since
// vUpdateListForSelectedNode reads the search box again at each fill.
void UserControl::vSetSearchFilter(std::string const& text) {
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->vSetSearchFilter(text);
  }
}

void UserControl::selectIssueInstance(IssueInstance const& issue) {
  // The overridden properties are applied to a copy, so the caller's issue stays unchanged, and
  // both the node and the row are looked up with the same values.
  IssueInstance const copy =
      HelperFunctions_OverriddenMessageProperties::getIssueInstanceIncludingOverriddenProperties(issue);
  if (!m_treeController) {
    throw std::logic_error("Tree controller must be set.");
  }
  m_treeController->activateFilterAndSelectNode(copy);
  // Selecting the node fills the list through onTreeControlNodeSelected, so the row can be looked
  // for only after that. There may still be no list control if no node was selected.
  if (m_pCurrentListControl != nullptr) {
    m_pCurrentListControl->selectItemFromObjectIdentifiers(copy.objects);
  }
}

void UserControl::selectFirstNewIssue() {
  // The store order decides which new issue is the first. The result holds its own shared_ptr, so
  // the issue stays valid even if the new-issue set is cleared while it is being selected.
  if (std::optional<std::shared_ptr<IssueInstance>> const first = m_newIssuesCounter->firstNewIssue(
          [this](IssueInstance const& issue) { return storeOrderOf(issue); })) {
    selectIssueInstance(**first);
  }
  // Done after the look-up, as it empties the set the look-up reads. It also runs when there was
  // no new issue.
  resetNewIssuesCounter();
  vUpdateCountDisplays();
}

bool UserControl::boSelectNextOrPreviousNodeContainingUnreadItems(bool next) {
  return m_treeController && m_treeController->selectNextOrPreviousNodeContainingUnreadItems(next);
}

bool UserControl::isIssueListControlCurrent() const {
  // The null test is needed: without it, a missing issue list and a missing current list control
  // would compare equal and give true.
  return m_pCurrentListControl != nullptr && m_pCurrentListControl == m_issueListControl.get();
}

std::shared_ptr<qor::ui::ListControl> UserControl::getIssueListUiControl() const {
  return m_dialogControls.controls.issueListUiControl;
}

ListControlInterface* UserControl::getCurrentListControl() const {
  return m_pCurrentListControl;
}

std::optional<std::size_t> UserControl::storeOrderOf(IssueInstance const& issue) {
  std::shared_ptr<StorageInterface> const storage = m_storage.lock();
  // Empty once the store is gone, so callers have to manage without an order.
  return storage ? storage->storeOrderOf(issue) : std::nullopt;
}

bool UserControl::isIssueListControlCurrent() {
  // as_const picks the const overload, which does the work; a plain call would choose this method
  // again and never end. The next two methods follow the same pattern.
  return std::as_const(*this).isIssueListControlCurrent();
}

std::shared_ptr<qor::ui::ListControl> UserControl::getIssueListUiControl() {
  return std::as_const(*this).getIssueListUiControl();
}

ListControlInterface* UserControl::getCurrentListControl() {
  return std::as_const(*this).getCurrentListControl();
}

// --- deletion bracket ----------------------------------------------------------------------------

void UserControl::onDeleteNodesFromFilterTreeBefore() {
  if (m_treeController) {
    m_treeController->onDeleteNodesFromFilterTreeBefore();
  }
}

void UserControl::onTreeControlDeleteNodeBefore() {
  if (qor::assert::Assert::isEnabled() && m_pCurrentListControl == nullptr) {
    QOR_ASSERT_REPORT("Active list control must be set when a node is currently selected.");
  }
  if (m_boKeepListThroughDeletion) {
    // The tree control needs no test: the flag is raised only after isListUnaffectedByRemoval or
    // canIssueListBePatchedForRemoval has found it set.
    node::NodeInterface* const selected = m_dialogControls.controls.treeControl->selectedNode();
    m_keptList = KeptList{selected, selected != nullptr ? nodeGuidOf(*selected) : Guid()};
    return;
  }
  vResetListControl();
}

void UserControl::onDeleteNodesFromFilterTreeAfter() {
  // The start of a deletion is passed on at once, but its end only noted. Several deletions before
  // the next idle call thus share one end, and the selection and refill that follow it.
  m_boFilterTreeDeletionEndPending = true;
}

// --- owner operations ----------------------------------------------------------------------------

std::shared_ptr<qor::ui::TreeControl> UserControl::treeControl() {
  return m_dialogControls.controls.treeControl;
}

// Returns the weak pointer itself, so a caller sees a store registered later and has to lock it
// for each use.
std::weak_ptr<StorageInterface>& UserControl::storage() {
  return m_storage;
}

// A missing counter is reported but still returned as null, whereas getObjectAttributeGetter
// throws, since a reference has no null to return.
IssueCounters* UserControl::messageCounters() {
  if (!m_issueCounters) {
    QOR_ASSERT_REPORT("Message counter should never be nullptr.");
  }
  return m_issueCounters.get();
}

ObjectFunctionsInterface& UserControl::hostInterface() {
  return *m_objectFunctions;
}

// The panel keeps ownership; the result is null when the panel was given no such box.
ExtraInfoListBoxInterface* UserControl::pExtraInfoListBox() {
  return m_dialogControls.controls.extraInfoListBox.get();
}

void UserControl::vTreeControlInvalidate() {
  if (m_dialogControls.controls.treeControl) {
    m_dialogControls.controls.treeControl->invalidate(true, false);
  }
}

std::shared_ptr<MessageTextProviderInterface> UserControl::messageTexts() {
  return m_messageTexts;
}

MessageTypeImages const* UserControl::messageTypeImages() {
  return m_treeController ? m_treeController->messageTypeImages() : nullptr;
}

IssueActionsInterface* UserControl::issueActions() {
  return m_issueActions;
}

IssueReportAttributeGetterInterface const& UserControl::getObjectAttributeGetter() const {
  if (!m_objectAttributeGetter) {
    QOR_ASSERT_REPORT("m_objectAttributeGetter must be set.");
    throw std::logic_error("m_objectAttributeGetter must be set.");
  }
  return *m_objectAttributeGetter;
}

// --- custom action trees -------------------------------------------------------------------------

CustomTreeInterface& UserControl::getCustomTreeHandlerForAction(Guid const& actionGuid) {
  // A handler is created when its action is first needed and then reused, so its list control and
  // state last across selections.
  auto const it = m_customTreeHandlers.find(actionGuid);
  if (it != m_customTreeHandlers.end()) {
    return *it->second;
  }
  return createCustomTreeHandlerForAction(actionGuid);
}

CustomTreeInterface& UserControl::createCustomTreeHandlerForAction(Guid const& action) {
  std::unique_ptr<CustomTreeInterface> created;
  auto const factory = handlerFactories().find(action);
  if (factory != handlerFactories().end() && factory->second) {
    created = factory->second->create();
  }
  // Reached both when no factory is registered and when the factory returns null. It throws
  // because the method returns a reference.
  if (!created) {
    QOR_ASSERT_REPORT("No custom handler for action found. Forgot vActionTypeSet?");
    throw qor::exception("No custom handler for action found");
  }
  std::shared_ptr<CustomTreeInterface> handler(std::move(created));
  // Attached before it is stored, so that a handler whose vAttach throws is not found by a later
  // call.
  handler->vAttach(*this, treeControl());
  m_customTreeHandlers[action] = handler;
  return *handler;
}

std::shared_ptr<qor::ui::ListControl> UserControl::getListControlForActionTreeNodes(Guid const& actionGuid) {
  if (std::shared_ptr<qor::ui::ListControl> reserved =
          m_dialogControls.getListControlForGivenAction(actionGuid)) {
    // A control reserved earlier already has its handlers, so it is returned as it is; only a
    // newly reserved one goes through vInitListControlHandlers.
    return reserved;
  }
  std::shared_ptr<qor::ui::ListControl> reserved =
      m_dialogControls.reserveListControlForGivenAction(actionGuid);
  // No control could be reserved for the action, so the caller has to expect null.
  if (!reserved) {
    QOR_ASSERT_REPORT("Unable to create list control.");
    return nullptr;
  }
  vInitListControlHandlers(reserved);
  return reserved;
}

void UserControl::registerActionTreeHandlerFactory(
    Guid const& action, std::unique_ptr<qor::FactoryPlant<CustomTreeInterface>> factory) {
  if (qor::assert::Assert::isEnabled() && handlerFactories().contains(action)) {
    QOR_ASSERT_REPORT("Factory already registered.");
  }
  // try_emplace keeps the factory registered first; a second one for the same action is destroyed
  // on return. The report above appears only with asserts enabled.
  handlerFactories().try_emplace(action, std::move(factory));
}

bool UserControl::isActionTreeHandlerFactoryRegistered(Guid const& action) {
  return handlerFactories().contains(action);
}

void UserControl::unregisterActionTreeHandlerFactory(Guid const& action) {
  // Handlers already created stay in m_customTreeHandlers and are still found there, so this only
  // prevents new ones. An unknown action is ignored.
  handlerFactories().erase(action);
}

void UserControl::addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree) {
  UserControl* const current = currentUserControl();
  // The tree comes as a reference to the caller's pointer, so without a panel or tree controller
  // the caller still owns it and can offer it again later.
  if (current != nullptr && current->m_treeController) {
    current->m_treeController->addCustomTree(tree);
  }
}

void UserControl::deleteAllCustomNodes() {
  UserControl* const current = currentUserControl();
  if (current != nullptr && current->m_treeController) {
    current->m_treeController->deleteAllCustomNodeRepresentations();
  }
}

void UserControl::vCustomNodeDelete(Guid const& actionGuid, Guid const& nodeGuid,
                                    bool deleteParentIfOnlyChild) {
  if (UserControl* const current = currentUserControl()) {
    // The static function only finds the panel; the member function does the work. Without a panel
    // the call has no effect.
    current->vCustomNodeDeleteAllRepresentations(actionGuid, nodeGuid, deleteParentIfOnlyChild);
  }
}

void UserControl::vCustomNodeDeleteAllRepresentations(Guid const& actionGuid, Guid const& nodeGuid,
                                                      bool deleteParentIfOnlyChild) {
  if (!m_treeController) {
    QOR_ASSERT_REPORT("Tree controller not set.");
    return;
  }
  m_treeController->deleteAllCustomNodeRepresentations(actionGuid, nodeGuid, deleteParentIfOnlyChild);
}

void UserControl::vOnNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read) {
  UserControl* const current = currentUserControl();
  // Without a panel the change is dropped and not made up for later.
  if (current != nullptr && current->m_treeController) {
    current->m_treeController->onNodesReadStateChanged(nodes, read);
  }
}

// This and the following free functions forward to the static members of the same name, so they
// can be used without naming the class.
void registerActionTreeHandlerFactory(Guid const& action,
                                      std::unique_ptr<qor::FactoryPlant<CustomTreeInterface>> factory) {
  UserControl::registerActionTreeHandlerFactory(action, std::move(factory));
}

void unregisterActionTreeHandlerFactory(Guid const& action) {
  UserControl::unregisterActionTreeHandlerFactory(action);
}

void addCustomTree(std::unique_ptr<node::NodeLeafInterface>& tree) {
  UserControl::addCustomTree(tree);
}

void deleteAllCustomNodes() {
  UserControl::deleteAllCustomNodes();
}

void vCustomNodeDelete(Guid const& actionGuid, Guid const& nodeGuid, bool deleteParentIfOnlyChild) {
  UserControl::vCustomNodeDelete(actionGuid, nodeGuid, deleteParentIfOnlyChild);
}

void vOnNodesReadStateChanged(std::vector<node::NodeLeafInterface*> const& nodes, bool read) {
  UserControl::vOnNodesReadStateChanged(nodes, read);
}

void vActionGuidCollisionDetectionRegister(Guid const& action) {
  // Goes to Filters directly, so it needs no panel, unlike the functions above that act on the
  // tree.
  Filters::actionGuidCollisionDetectionRegister(action);
}

}  // namespace qor::log::issue::ui

#pragma once

#include "IssueLog/ArrivalGenerator.h"
#include "IssueLog/HostImages.h"
#include "IssueLog/HostIssueActions.h"
#include "IssueLog/HostIssuesGroup.h"
#include "IssueLog/IssueGuidIndex.h"
#include "IssueLog/IssueLogControls.h"
#include "IssueLog/NewIssuesTitle.h"
#include "IssueLog/NodeReadMarks.h"
#include "IssueLog/OpenedIssueChanges.h"
#include "IssueLog/ProjectIndex.h"
#include "IssueLog/ProjectIssues.h"
#include "IssueLog/StatusLine.h"
#include "IssueLog/UndoHistory.h"
#include "ProjectFile/ProjectFile.h"
#include "ProjectStore/IssueSource.h"
#include "ProjectStore/ProjectStore.h"
#include "ProjectStore/ProjectStoreRecorder.h"
#include "ProjectStore/SharedProjectStore.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "QorIssueUi/Qor/Plugin/BaseInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qor::issuelog {

// The issue log as a host builds it, on whichever toolkit made the controls: the real store
// filled from the project file, the host objects over the file, the panel with its tree
// controller and filters, the issue list, and the collision-detection tree of the file's clashes.
//
// After construction the panel shows the file: every issue is in the store, the first issue that
// asks for a notification (or else the first tree node) is selected, and the new-issue count
// starts at 0, so that the window title counts only issues that arrive later (arrive()).
//
// One at a time: the panel is the module's current one, the store is the one the removal
// functions act on, and (when plug-ins are given) their administration is the current one, while
// this object lives. The controls must outlive it.
class IssueLogPanel {
 public:
  static constexpr std::uint32_t kDefaultArrivalSeed = 20240514;

  // Makes the host's plug-ins (the BCF plug-in, say), given the status line they may report to.
  // Called once, before the panel is built, so that the issue list finds them.
  using PluginsFactory = std::function<std::vector<std::shared_ptr<plugin::BaseInterface>>(StatusLine&)>;

  IssueLogPanel(ProjectFile file, IssueLogControls controls, PluginsFactory plugins = {},
                std::uint32_t arrivalSeed = kDefaultArrivalSeed);
  // The same, with the issues after the file's own handed over by `moreIssues` in batches (a
  // store read on another thread meanwhile): `moreIssues` is called on a thread of its own, where
  // the records are made as the rows come, while the panel is built here and takes each batch in.
  // What it throws leaves the constructor with everything outside the panel as it was (the
  // module's current store, collision action, clash tree and plug-ins); the controls may keep
  // what the panel had put into them.
  IssueLogPanel(ProjectFile file, IssueSource const& moreIssues, IssueLogControls controls,
                PluginsFactory plugins = {}, std::uint32_t arrivalSeed = kDefaultArrivalSeed);
  // Makes the controls the panel is built on; called once, on the constructor's thread.
  using ControlsFactory = std::function<IssueLogControls()>;
  // The same, with the controls made by `makeControls` once the records' thread has begun, so
  // that a host's widgets are built while the first rows are read and made. What it throws is
  // thrown as a fault of the panel's own is (the records' thread joined, nothing left behind).
  // `progress`, when given, is told after each batch taken in how many issues the panel has and
  // how many are coming at most (0: not known), on the constructor's thread.
  using IntakeProgress = std::function<void(std::size_t taken, std::size_t expected)>;
  IssueLogPanel(ProjectFile file, IssueSource const& moreIssues, ControlsFactory const& makeControls,
                PluginsFactory plugins = {}, std::uint32_t arrivalSeed = kDefaultArrivalSeed,
                IntakeProgress const& progress = {});
  ~IssueLogPanel();
  IssueLogPanel(IssueLogPanel const&) = delete;
  IssueLogPanel& operator=(IssueLogPanel const&) = delete;

  // What the host does when its event loop is idle: resolved issues leave the store, then the
  // panel finishes the work its event handlers deferred, then (see recordTo) what changed is
  // committed to the project store in one transaction.
  void idle();

  // From here on every change the panel shows (read marks, removals by any path, arrivals,
  // hidden clashes and their read marks) goes to `store`, one transaction per idle step and a
  // last one when the panel goes. `newIssues` (already stored: a changed project file brought
  // them) arrive first, so that they count as new. Read marks and removals of the opened issues
  // made since the panel's intake are picked up (issues arrived before this call are not
  // recorded). When the store keeps nothing, the status line says `notKept`. A failed commit is
  // shown on the status line and handed to `fault`; its changes go with the next one.
  //
  // A shared store (SharedProjectStore) is also followed: at every idle step, before the commit,
  // what other sessions added and removed is applied to the issue store as ordinary changes (so
  // the counts, the tree and the list follow), without being recorded back; while the shared
  // copy cannot be reached the status line says so.
  void recordTo(std::shared_ptr<ProjectStore> store, std::vector<ProjectFile::Issue> const& newIssues = {},
                std::optional<std::string> const& notKept = std::nullopt,
                std::function<void(std::string const&)> fault = {});

  // The last commit of what changed, and the recording (see recordTo) ended: the panel no longer
  // holds the project store. For a host that lets the process end without taking the panel apart
  // (the system takes its memory back at once); the panel must not be changed afterwards.
  void finishRecording();

  // Selects the issue as the host's "show issue" does: its node in the tree, its rows in the
  // list. False when the store holds no issue with that Guid.
  bool selectIssue(Guid const& issue);
  // Selects the tree node as a click on it does: `path` holds the texts the tree shows (without
  // their counts) from a top node down, one per level. False when the tree has no such node.
  bool selectNode(std::vector<std::string> const& path);
  // Types the text into the search box (through the toolkit, as the user would).
  void search(std::string const& text);

  // The list shown, as the idle step last counted it: its rows, all rows the selected node has
  // (the rows shown when no search is on), and the search text.
  struct RowCount {
    std::size_t shown = 0;
    std::size_t total = 0;
    std::string search;
  };
  [[nodiscard]] RowCount const& rowCount() const { return m_rowCount; }
  // What the list area says instead of rows: "No rows match \"valve\"" while a search leaves none
  // of the node's rows, otherwise empty.
  [[nodiscard]] std::string emptyListText() const;
  // `count` new issues arrive from a new run of the checks (their texts end "(check run N)", N
  // counting the calls); answers how many were added.
  std::size_t arrive(std::size_t count);

  [[nodiscard]] log::issue::ui::UserControl& panel() const { return *m_panel; }
  [[nodiscard]] IssueLogControls const& controls() const { return m_controls; }
  [[nodiscard]] ProjectIndex const& project() const { return *m_project; }
  [[nodiscard]] log::issue::IssueStorage& store() const { return *m_store; }
  [[nodiscard]] std::shared_ptr<log::issue::IssueStorage> const& storePointer() const { return m_store; }
  [[nodiscard]] HostImages const& images() const { return m_images; }
  [[nodiscard]] StatusLine& status() { return m_status; }
  [[nodiscard]] NewIssuesTitle& titleHook() { return m_title; }
  [[nodiscard]] std::string title() const { return m_title.title(); }
  // The collision-detection action of the file (a fixed one when it has none).
  [[nodiscard]] Guid const& clashAction() const { return m_clashAction; }
  [[nodiscard]] std::size_t clashCount() const { return m_clashCount; }
  // What Ctrl+Z takes back (see UndoHistory), and the taking back of its newest step: removed
  // issues come back with their read states (not counted as new), read marks are set back.
  // False when there is nothing to undo.
  [[nodiscard]] UndoHistory const& undoHistory() const { return *m_undo; }
  bool undo();
  // A removal of more issues than this says so on the status line, with the way back.
  static constexpr std::size_t kHandful = 5;

  // The tree menu's "Mark as read" / "Mark as unread".
  [[nodiscard]] NodeReadMarks& nodeReadMarks() const { return *m_nodeReadMarks; }
  // Switches the read state of the shown list's selected rows (the Space key), as the read
  // column's click does.
  void toggleSelectedRowsRead();

  // Text ids the issue list asks for its context menu entries.
  static constexpr int kTextReadToggle = 2;
  static constexpr int kTextActivateModel = 3;
  static constexpr int kTextSelectInModel = 4;
  static constexpr int kTextZoomTo = 5;
  static constexpr int kTextResolve = 6;
  static constexpr int kTextBcfTopic = 7;

 private:
  // Records of `issues`; in the constructor, on the thread that makes the records.
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> recordsOf(
      std::vector<ProjectFile::Issue> issues);
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> recordsOf(
      std::span<ProjectFile::Issue> issues);
  // The constructor's parts: the module set up for this panel and the panel built; one batch of
  // records added to the store and taken in by the panel; the module as it was before
  // (for what buildPanel got to set).
  void buildPanel(PluginsFactory plugins);
  void takeIn(std::vector<std::shared_ptr<log::issue::IssueInstance>> const& records);
  void restoreModule() noexcept;
  void registerClashTree();
  void addClashes();
  // The clash filter button's count: the clashes still shown, and how many of them are unread.
  void showClashCount();
  // Clashes another session hid, and clash marks the person made on another machine.
  void followClashes(RemoteChanges const& remote);
  void clashEvent(std::string const& event);
  void commitChanges();
  // Counts the rows of the list shown; while a search is on, the status line says "N of M rows".
  void countRows();
  void followShared();
  // Another session imported the project file again: the panel takes the shared copy's issues
  // (removed, added, this person's read states) as ordinary store changes. False, changing
  // nothing, when the copy cannot be read or names entries the panel was not opened with.
  bool followReimport();
  void showSharedState();

  IssueLogControls m_controls;
  // The file's issues until their records are made (the project index keeps the rest of the
  // file).
  std::vector<ProjectFile::Issue> m_fileIssues;
  // While the constructor takes the issues in: how many are coming, at most (0: not known).
  std::size_t m_expectedIssues = 0;
  std::shared_ptr<ProjectIndex const> m_project;
  HostImages m_images;
  StatusLine m_status;
  NewIssuesTitle m_title;
  HostIssuesGroup m_issuesGroup;
  std::shared_ptr<log::issue::IssueStorage> m_store;
  HostIssueActions m_issueActions;
  ProjectIssues m_issues;
  ArrivalGenerator m_arrivals;
  // Set once buildPanel changed them.
  std::optional<std::weak_ptr<log::issue::IssueStorage>> m_previousStorage;
  std::shared_ptr<plugin::AbstractPluginAdministrator> m_previousPlugins;
  Guid m_clashAction;
  std::optional<Guid> m_previousClashAction;
  bool m_registeredClashFactory = false;
  std::optional<log::issue::ui::CustomTreeInterface::ListControlFactory> m_previousClashListFactory;
  std::size_t m_clashCount = 0;
  std::vector<std::shared_ptr<log::issue::IssueInstance>> m_clashRecords;
  // Clashes hidden here or by another session since the project was opened.
  std::unordered_set<Guid> m_clashesGone;
  std::shared_ptr<ProjectStoreRecorder> m_recorder;
  std::shared_ptr<SharedProjectStore> m_shared;
  std::shared_ptr<IssueGuidIndex> m_sharedIndex;
  // From the end of the constructor's intake until recordTo.
  std::shared_ptr<OpenedIssueChanges> m_openedChanges;
  bool m_sharedOffline = false;
  std::optional<std::string> m_sharedRefused;
  std::function<void(std::string const&)> m_storeFault;
  std::optional<std::string> m_lastStoreFault;
  RowCount m_rowCount;
  // Last: the panel goes before the host objects and the store it refers to.
  std::shared_ptr<log::issue::ui::UserControl> m_panel;
  std::shared_ptr<UndoHistory> m_undo = std::make_shared<UndoHistory>();
  // The tree menu's read marks, on the panel: they go first.
  std::unique_ptr<NodeReadMarks> m_nodeReadMarks;
};

}  // namespace qor::issuelog

#pragma once

#include "IssueLog/ArrivalGenerator.h"
#include "IssueLog/HostImages.h"
#include "IssueLog/HostIssueActions.h"
#include "IssueLog/HostIssuesGroup.h"
#include "IssueLog/IssueLogControls.h"
#include "IssueLog/NewIssuesTitle.h"
#include "IssueLog/ProjectIndex.h"
#include "IssueLog/ProjectIssues.h"
#include "IssueLog/StatusLine.h"
#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "QorIssueUi/Qor/Plugin/BaseInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
  ~IssueLogPanel();
  IssueLogPanel(IssueLogPanel const&) = delete;
  IssueLogPanel& operator=(IssueLogPanel const&) = delete;

  // What the host does when its event loop is idle: resolved issues leave the store, then the
  // panel finishes the work its event handlers deferred.
  void idle();

  // Selects the issue as the host's "show issue" does: its node in the tree, its rows in the
  // list. False when the store holds no issue with that Guid.
  bool selectIssue(Guid const& issue);
  // Types the text into the search box (through the toolkit, as the user would).
  void search(std::string const& text);
  // `count` new issues arrive from a new run of the checks; answers how many were added.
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

  // Text ids the issue list asks for its context menu entries.
  static constexpr int kTextReadToggle = 2;
  static constexpr int kTextActivateModel = 3;
  static constexpr int kTextSelectInModel = 4;
  static constexpr int kTextZoomTo = 5;
  static constexpr int kTextResolve = 6;
  static constexpr int kTextBcfTopic = 7;

 private:
  void registerClashTree();
  void addClashes();
  void clashEvent(std::string const& event);

  IssueLogControls m_controls;
  std::shared_ptr<ProjectIndex const> m_project;
  HostImages m_images;
  StatusLine m_status;
  NewIssuesTitle m_title;
  HostIssuesGroup m_issuesGroup;
  std::shared_ptr<log::issue::IssueStorage> m_store;
  HostIssueActions m_issueActions;
  ProjectIssues m_issues;
  ArrivalGenerator m_arrivals;
  std::weak_ptr<log::issue::IssueStorage> m_previousStorage;
  std::shared_ptr<plugin::AbstractPluginAdministrator> m_previousPlugins;
  Guid m_clashAction;
  Guid m_previousClashAction;
  bool m_registeredClashFactory = false;
  std::optional<log::issue::ui::CustomTreeInterface::ListControlFactory> m_previousClashListFactory;
  std::size_t m_clashCount = 0;
  // Last: the panel goes before the host objects and the store it refers to.
  std::shared_ptr<log::issue::ui::UserControl> m_panel;
};

}  // namespace qor::issuelog

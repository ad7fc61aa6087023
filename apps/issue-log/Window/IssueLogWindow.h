#pragma once

#include "IssueLog/HostImages.h"
#include "IssueLog/IssueLogPanel.h"
#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Qt/QtToolkit.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QTimer>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;

namespace qor::issuelog {

class FilterBar;

// The issue log's window: the tree on the left; on the right the filter buttons, the search box
// and "Run check", the list (the issue list, or a clash list for the collision tree), the extra
// info lines and the unread navigator; the status line below. A box above the tree filters it by
// the nodes' texts. The title names the project (and
// on a team's server the person) and counts new issues.
//
// Keys: F8 / Shift+F8 step to the next / previous unread issue (the navigator's buttons), Ctrl+F
// goes to the search box, Esc in the search box clears it, Ctrl+C in a list copies the selected
// rows' texts, tab-separated, Space switches the selected rows' read state.
//
// The panel's idle work runs whenever Qt's event loop is about to wait for events. (No Q_OBJECT:
// the window has no signals or slots of its own, and moc cannot read the module's headers.)
class IssueLogWindow : public QMainWindow {
 public:
  // `arrivalsPerSecond` > 0 lets new issues arrive on a timer (as checks running in the
  // background would report them).
  explicit IssueLogWindow(ProjectFile file, double arrivalsPerSecond = 0.0,
                          IssueLogPanel::PluginsFactory plugins = {});
  // The file's issues and then those `moreIssues` hands over (see IssueLogPanel); what it
  // throws leaves the constructor before the window was shown.
  // `progress` is told how the panel's intake goes (see IssueLogPanel).
  IssueLogWindow(ProjectFile file, IssueSource const& moreIssues, double arrivalsPerSecond = 0.0,
                 IssueLogPanel::PluginsFactory plugins = {},
                 IssueLogPanel::IntakeProgress const& progress = {});
  ~IssueLogWindow() override;
  IssueLogWindow(IssueLogWindow const&) = delete;
  IssueLogWindow& operator=(IssueLogWindow const&) = delete;

  [[nodiscard]] IssueLogPanel& panel() const { return *m_panel; }

  // Opens a project in this window, in place of the one shown: `load` with its file and issues
  // (and whatever else the host does, such as recording to its store); answers the fault that
  // kept it from opening (the project shown stays), or nothing.
  using Opener =
      std::function<std::optional<std::string>(std::filesystem::path const& path, IssueLogWindow& window)>;
  // Writes the log with its read states as a project file; answers the fault, or nothing.
  using Exporter = std::function<std::optional<std::string>(std::filesystem::path const& path)>;
  void openerSet(Opener opener);
  void exporterSet(Exporter exporter);
  // File -> Open (Ctrl+O), Open recent: the opener's project in this window, remembered as recent.
  bool openProject(std::filesystem::path const& path);
  // File -> Export.
  bool exportProject(std::filesystem::path const& path);
  // The panel of `file` (and the issues `moreIssues` hands over) in place of the one shown; the
  // old panel and its widgets go first.
  // `progress` is told how the panel's intake goes (see IssueLogPanel).
  void load(ProjectFile file, IssueSource const& moreIssues = IssueSource{},
            IssueLogPanel::IntakeProgress const& progress = {});
  // The projects opened last, newest first (kept in the user's settings).
  [[nodiscard]] static std::vector<std::string> recentProjects();
  // Help -> About, Help -> Keyboard shortcuts.
  [[nodiscard]] static std::string aboutText();
  [[nodiscard]] static std::string shortcutsText();
  // No message boxes for failed opens and exports (tests; the status line still says it).
  void quietDialogsSet(bool quiet) { m_quietDialogs = quiet; }

  // Whose window it is on a team's server: the title names the person after the project
  // ("Small plant — alice — Issue log (3 new)"); empty for none.
  void personSet(std::string person);

  // A new run of the checks: a few new issues arrive.
  void runCheck();
  // The idle step (also run by the event loop by itself).
  void idle();
  // Lays the window out at its default size and answers it as a PNG file's bytes (empty when
  // the image cannot be encoded). The caller writes them (atomically: a snapshot that fails
  // half-way must not replace a good one).
  [[nodiscard]] std::string snapshotPng();

  // The widgets, for tests.
  [[nodiscard]] QWidget* treeWidget() const;
  [[nodiscard]] QWidget* issueListWidget() const;
  [[nodiscard]] QWidget* searchWidget() const;
  [[nodiscard]] QWidget* extraInfoWidget() const;
  [[nodiscard]] QLabel* unreadCountLabel() const;
  [[nodiscard]] QLabel* statusLabel() const { return m_statusLabel; }
  [[nodiscard]] ui::qt::QtListControl* issueListNative() const { return m_issueList.native; }
  [[nodiscard]] ui::qt::QtTreeControl* treeNative() const { return m_tree.native; }
  // The list of a custom tree (the clashes) shown in place of the issue list; null while the
  // issue list is shown.
  [[nodiscard]] ui::qt::QtListControl* shownClashListNative() const;
  [[nodiscard]] QSplitter* splitter() const { return m_split; }
  [[nodiscard]] FilterBar* filterBar() const { return m_filterBar; }
  [[nodiscard]] QPushButton* runCheckButton() const { return m_runCheck; }
  [[nodiscard]] QPushButton* undoButton() const { return m_undoButton; }
  [[nodiscard]] QLineEdit* treeFilterWidget() const { return m_treeFilter; }

  static constexpr std::size_t kIssuesPerCheck = 5;

  // File → Import BCF…: the entry asks `choose` for an archive (by default a file dialog; empty:
  // none chosen) and hands its path to `import`. Without a call the window has no such entry.
  using ArchiveChooser = std::function<std::string(QWidget* parent)>;
  void bcfImportSet(std::function<void(std::string const& archive)> import, ArchiveChooser choose = {});
  // The entry, for tests; null without bcfImportSet.
  [[nodiscard]] QAction* bcfImportAction() const { return m_bcfImportAction; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The native controls and their layout, handed to the panel.
  IssueLogControls makeControls();
  void buildLayout();
  void installKeys();
  // The list whose widget is `watched`, or null.
  [[nodiscard]] ui::ListControl* listOfWidget(QObject const* watched) const;
  void copySelectedRows(ui::ListControl& list) const;
  // Edit -> Copy rows: the shown list's.
  void copySelectedRows() const;
  void buildMenus();
  void watchWidgets();
  void showFilterStates();
  // The lists' columns sized to their content, the descriptions taking the room left.
  void fitListColumns();
  void rememberRecent(std::filesystem::path const& path);
  void showRecent();
  // Edit -> Undo (Ctrl+Z) and the status line's "Undo".
  void undo();
  void showUndo();
  // Gives the tree the width the person chose, as far as the window's width allows.
  void keepTreeWidth();
  void showTitle();

  HostImages m_images;
  std::shared_ptr<ui::qt::QtImageCatalogue> m_catalogue;
  ui::qt::QtControl<ui::TreeControl, ui::qt::QtTreeControl, QTreeView> m_tree;
  ui::qt::QtControl<ui::ListControl, ui::qt::QtListControl, QTableView> m_issueList;
  std::vector<ui::qt::QtControl<ui::ListControl, ui::qt::QtListControl, QTableView>> m_spareLists;
  ui::qt::QtControl<ui::ListBox, ui::qt::QtListBox, QListView> m_extraInfo;
  ui::qt::QtControl<ui::EditBox, ui::qt::QtEditBox, QLineEdit> m_search;
  std::array<ui::qt::QtControl<ui::Button, ui::qt::QtButton, QPushButton>, 4> m_filterButtons;
  ui::qt::QtControl<ui::Button, ui::qt::QtButton, QPushButton> m_previous;
  ui::qt::QtControl<ui::Button, ui::qt::QtButton, QPushButton> m_next;
  ui::qt::QtControl<ui::Window, ui::qt::QtLabel, QLabel> m_unreadCount;
  QPushButton* m_runCheck = nullptr;
  QAction* m_bcfImportAction = nullptr;
  FilterBar* m_filterBar = nullptr;
  QLineEdit* m_treeFilter = nullptr;
  QSplitter* m_split = nullptr;
  // The tree's width as the person last dragged it.
  int m_treeWidth = 0;
  bool m_placingTree = false;
  std::string m_person;
  IssueLogPanel::PluginsFactory m_plugins;
  Opener m_opener;
  Exporter m_exporter;
  bool m_quietDialogs = false;
  bool m_refitColumns = false;
  QMenu* m_recentMenu = nullptr;
  QAction* m_undoAction = nullptr;
  QPushButton* m_undoButton = nullptr;
  std::array<QAction*, 4> m_filterActions{};
  QLabel* m_statusLabel = nullptr;
  QTimer m_arrivalTimer;
  QMetaObject::Connection m_idleConnection;
  bool m_inIdle = false;
  // Last: the panel goes before the controls it was built from.
  std::unique_ptr<IssueLogPanel> m_panel;
};

}  // namespace qor::issuelog

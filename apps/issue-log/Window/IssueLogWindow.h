#pragma once

#include "IssueLog/HostImages.h"
#include "IssueLog/IssueLogPanel.h"
#include "ProjectFile/ProjectFile.h"
#include "QorIssueUi/Qt/QtToolkit.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace qor::issuelog {

// The issue log's window: the tree on the left; on the right the filter buttons, the search box
// and "Run check", the list (the issue list, or a clash list for the collision tree), the extra
// info lines and the unread navigator; the status line below. The title counts new issues.
//
// Keys: F8 / Shift+F8 step to the next / previous unread issue (the navigator's buttons), Ctrl+F
// goes to the search box, Esc in the search box clears it, Ctrl+C in a list copies the selected
// rows' texts, tab-separated.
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
  QLabel* m_statusLabel = nullptr;
  QTimer m_arrivalTimer;
  QMetaObject::Connection m_idleConnection;
  bool m_inIdle = false;
  // Last: the panel goes before the controls it was built from.
  std::unique_ptr<IssueLogPanel> m_panel;
};

}  // namespace qor::issuelog

#include "Window/IssueLogWindow.h"

#include "IssueLog/ArrivalGenerator.h"
#include "IssueLog/ClashDetailsList.h"
#include "IssueLog/SelectedRowsText.h"
#include "Window/FilterBar.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <utility>

namespace qor::issuelog {

namespace {

// One spare list for the collision tree and one in reserve for another custom tree.
constexpr std::size_t kSpareLists = 2;
constexpr int kTimerFloorMs = 10;
constexpr double kTimerCeilingMs = 24.0 * 60 * 60 * 1000;  // one issue a day at the slowest
constexpr QSize kDefaultSize{1440, 860};
constexpr int kTreeWidth = 350;
constexpr qsizetype kRecentProjects = 8;
// Narrower, a node's name and count no longer fit beside its icon and indent.
constexpr int kTreeMinimumWidth = 180;
constexpr int kSearchWidth = 260;
constexpr int kSearchMinimumWidth = 150;
// Columns of the issue list and of the clash list (as their list controls define them).
constexpr std::size_t kIssueTypeColumn = 0;
constexpr std::size_t kIssueReadColumn = 1;
constexpr std::size_t kIssueDescriptionColumn = 3;
constexpr int kIconColumnWidth = 26;
// A long object or system name is cut there (its cell shows it whole as a tooltip).
constexpr int kMaximumColumnWidth = 230;

// A Qt object that its Qt parent owns: the one given here, or the layout or widget it is added to
// right after.
template <class T, class... Arguments>
T* parentOwned(Arguments&&... arguments) {
  return std::make_unique<T>(std::forward<Arguments>(arguments)...).release();
}

}  // namespace

IssueLogWindow::IssueLogWindow(ProjectFile file, double arrivalsPerSecond,
                               IssueLogPanel::PluginsFactory plugins)
    : IssueLogWindow(std::move(file), IssueSource{}, arrivalsPerSecond, std::move(plugins)) {}

IssueLogWindow::IssueLogWindow(ProjectFile file, IssueSource const& moreIssues, double arrivalsPerSecond,
                               IssueLogPanel::PluginsFactory plugins,
                               IssueLogPanel::IntakeProgress const& progress)
    : m_catalogue(std::make_shared<ui::qt::QtImageCatalogue>()) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(HostImages::Icon::Count_); ++i) {
    auto const icon = static_cast<HostImages::Icon>(i);
    m_catalogue->add(HostImages::id(icon), *m_images.image(icon));
  }
  // The status line never makes the window wider: a text longer than the line is cut, and shows
  // whole as the line's tooltip.
  m_statusLabel = parentOwned<QLabel>();
  // Its texts come from the file (object names, issue texts): never taken for markup.
  m_statusLabel->setTextFormat(Qt::PlainText);
  m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_statusLabel->setMinimumWidth(1);
  statusBar()->addWidget(m_statusLabel, 1);
  // After a group removal: the way back, beside the line that says how many went.
  m_undoButton = parentOwned<QPushButton>("Undo");
  m_undoButton->setToolTip("Bring the removed issues back (Ctrl+Z)");
  m_undoButton->setFlat(true);
  m_undoButton->hide();
  connect(m_undoButton, &QPushButton::clicked, this, [this] { undo(); });
  statusBar()->addPermanentWidget(m_undoButton);
  m_plugins = std::move(plugins);
  installKeys();
  buildMenus();
  load(std::move(file), moreIssues, progress);
  // The command line keeps the rate within the generator's bound; another caller's is clamped, so
  // that neither a tick's batch nor the interval can run away (or past int).
  double const rate = std::isfinite(arrivalsPerSecond)
                          ? std::clamp(arrivalsPerSecond, 0.0, ArrivalGenerator::kMaxPerSecond)
                          : 0.0;
  if (rate > 0.0) {
    // One issue per tick; beyond the timer's floor, several per tick.
    double const intervalMs = std::min(1000.0 / rate, kTimerCeilingMs);
    int const interval = std::max(kTimerFloorMs, static_cast<int>(std::lround(intervalMs)));
    auto const perTick = static_cast<std::size_t>(std::max(1.0, std::round(interval / intervalMs)));
    m_arrivalTimer.setInterval(interval);
    connect(&m_arrivalTimer, &QTimer::timeout, this, [this, perTick] { m_panel->arrive(perTick); });
    m_arrivalTimer.start();
  }
  if (QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance()) {
    m_idleConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { idle(); });
  }
  resize(kDefaultSize);
}

void IssueLogWindow::load(ProjectFile file, IssueSource const& moreIssues,
                          IssueLogPanel::IntakeProgress const& progress) {
  if (m_panel) {
    // The panel goes before the widgets it was built on, the widgets with the central widget.
    m_panel.reset();
    std::unique_ptr<QWidget> const old(takeCentralWidget());
    m_spareLists.clear();
    m_filterBar = nullptr;
    m_treeFilter = nullptr;
    m_runCheck = nullptr;
    m_split = nullptr;
  }
  // The widgets are made by the panel's constructor once its records' thread has begun, so that
  // a later open's first rows are read and made meanwhile.
  m_panel = std::make_unique<IssueLogPanel>(
      std::move(file), moreIssues, [this] { return makeControls(); }, m_plugins,
      IssueLogPanel::kDefaultArrivalSeed, progress);
  // The icon column is as wide as its icon (the read-state column's width is the panel's); the
  // others take what their texts need, the description the room that is left, so that System and
  // Time stay in view.
  m_issueList.control->setColumnWidthInPixels(kIssueTypeColumn, kIconColumnWidth);
  m_issueList.native->columnToolTipSet(kIssueTypeColumn, "Type: error, warning or message");
  m_issueList.native->columnToolTipSet(
      kIssueReadColumn,
      "Read: a dot marks an unread row; a click here on a selected row switches its read state");
  // The clash list has the issue list's columns; its time column stays empty and is hidden.
  for (auto const& spare : m_spareLists) {
    spare.control->setColumnWidthInPixels(ClashDetailsList::kTypeColumn, kIconColumnWidth);
    spare.control->setColumnWidthInPixels(ClashDetailsList::kTimeColumn, 0);
    spare.native->columnToolTipSet(ClashDetailsList::kTypeColumn, "Clash");
    spare.native->columnToolTipSet(
        ClashDetailsList::kReadColumn,
        "Read: a dot marks an unread clash; a click here on a selected row switches its read state");
  }

  m_panel->status().listenerSet([this](StatusLine const& status) {
    QString const text = QString::fromStdString(status.text());
    m_statusLabel->setText(text);
    m_statusLabel->setToolTip(text);
  });
  m_panel->titleHook().listenerSet([this](std::string const& /*title*/) { showTitle(); });
  fitListColumns();
  // The tree first, not the box above it: keys go where the person looks.
  m_tree.widget->setFocus(Qt::OtherFocusReason);
  watchWidgets();
  connect(m_runCheck, &QPushButton::clicked, this, [this] { runCheck(); });
  showTitle();

  if (m_filterActions[0] != nullptr) {
    showFilterStates();
  }
  // Opened in a window on screen: the lists were filled before their widgets had their width,
  // and fit their columns again once laid out (at the idle step, when no event waits).
  m_refitColumns = isVisible();
}

void IssueLogWindow::fitListColumns() {
  m_issueList.native->columnsFitToContent(kIssueDescriptionColumn, kMaximumColumnWidth);
  for (auto const& spare : m_spareLists) {
    spare.native->columnsFitToContent(ClashDetailsList::kTextColumn, kMaximumColumnWidth);
  }
}

IssueLogControls IssueLogWindow::makeControls() {
  m_tree = ui::qt::makeQtTreeControl(m_catalogue);
  m_tree.native->autoExpandDepthSet(1);
  m_issueList = ui::qt::makeQtListControl();
  for (std::size_t i = 0; i < kSpareLists; ++i) {
    m_spareLists.push_back(ui::qt::makeQtListControl());
    m_spareLists.back().control->hide();
  }
  m_extraInfo = ui::qt::makeQtListBox();
  m_search = ui::qt::makeQtEditBox();
  // Keys typed while a search over many rows runs make one search, for the text typed by then.
  m_search.native->coalesceUserChanges(true);
  for (auto& button : m_filterButtons) {
    button = ui::qt::makeQtButton(true);
  }
  m_filterButtons[IssueLogControls::kErrors].native->iconSet(*m_images.image(HostImages::Icon::Error));
  m_filterButtons[IssueLogControls::kWarnings].native->iconSet(*m_images.image(HostImages::Icon::Warning));
  m_filterButtons[IssueLogControls::kMessages].native->iconSet(*m_images.image(HostImages::Icon::Message));
  m_filterButtons[IssueLogControls::kClashes].native->iconSet(
      *m_images.image(HostImages::Icon::CollisionGroup));
  m_previous = ui::qt::makeQtButton();
  m_next = ui::qt::makeQtButton();
  m_previous.control->setText("\u25C0 Previous unread");
  m_next.control->setText("Next unread \u25B6");
  m_unreadCount = ui::qt::makeQtLabel();
  buildLayout();

  IssueLogControls controls;
  controls.tree = m_tree.control;
  controls.issueList = m_issueList.control;
  for (auto const& spare : m_spareLists) {
    controls.spareLists.push_back(spare.control);
  }
  controls.extraInfo = m_extraInfo.control;
  controls.search = m_search.control;
  for (std::size_t i = 0; i < m_filterButtons.size(); ++i) {
    controls.filterButtons[i] = m_filterButtons[i].control;
  }
  controls.previousButton = m_previous.control;
  controls.nextButton = m_next.control;
  controls.unreadCount = m_unreadCount.control;
  return controls;
}

IssueLogWindow::~IssueLogWindow() {
  disconnect(m_idleConnection);
  m_arrivalTimer.stop();
  m_panel.reset();
}

void IssueLogWindow::buildLayout() {
  auto* const right = parentOwned<QWidget>();
  auto* const rightLayout = parentOwned<QVBoxLayout>(right);
  rightLayout->setContentsMargins(6, 6, 6, 0);

  m_search.widget->setPlaceholderText("Search (Ctrl+F)");
  m_search.widget->setClearButtonEnabled(true);
  m_search.widget->setMinimumWidth(kSearchMinimumWidth);
  m_runCheck = parentOwned<QPushButton>("Run check");
  m_runCheck->setToolTip("Run the checks again: new issues arrive");
  std::vector<QWidget*> buttons;
  for (auto& button : m_filterButtons) {
    button.widget->setToolTip("Show or hide this kind of issue");
    buttons.push_back(button.widget);
  }
  m_filterBar = parentOwned<FilterBar>(std::move(buttons), std::vector<QWidget*>{m_search.widget, m_runCheck},
                                       kSearchWidth);
  rightLayout->addWidget(m_filterBar);

  auto* const lists = parentOwned<QWidget>();
  auto* const listsLayout = parentOwned<QVBoxLayout>(lists);
  listsLayout->setContentsMargins(0, 0, 0, 0);
  listsLayout->addWidget(m_issueList.widget);
  for (auto& spare : m_spareLists) {
    listsLayout->addWidget(spare.widget);
  }
  auto* const listAndInfo = parentOwned<QSplitter>(Qt::Vertical);
  listAndInfo->addWidget(lists);
  listAndInfo->addWidget(m_extraInfo.widget);
  listAndInfo->setStretchFactor(0, 4);
  listAndInfo->setStretchFactor(1, 1);
  rightLayout->addWidget(listAndInfo, 1);

  auto* const navigator = parentOwned<QHBoxLayout>();
  m_previous.widget->setToolTip("Previous unread issue (Shift+F8)");
  m_next.widget->setToolTip("Next unread issue (F8)");
  navigator->addWidget(m_previous.widget);
  m_unreadCount.widget->setMinimumWidth(140);
  m_unreadCount.widget->setAlignment(Qt::AlignCenter);
  navigator->addWidget(m_unreadCount.widget);
  navigator->addWidget(m_next.widget);
  navigator->addStretch(1);
  rightLayout->addLayout(navigator);

  // The tree keeps the width the person gave it (at first kTreeWidth) while the window is resized;
  // a window too narrow for it takes from the tree down to its minimum, and gives it back when it
  // widens again (see keepTreeWidth).
  m_split = parentOwned<QSplitter>(Qt::Horizontal);
  if (m_treeWidth == 0) {
    m_treeWidth = kTreeWidth;  // another project opened in the window keeps the person's width
  }
  // The tree with its text filter above it.
  auto* const treeSide = parentOwned<QWidget>();
  auto* const treeLayout = parentOwned<QVBoxLayout>(treeSide);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->setSpacing(2);
  m_treeFilter = parentOwned<QLineEdit>();
  m_treeFilter->setPlaceholderText("Filter the tree");
  m_treeFilter->setClearButtonEnabled(true);
  m_treeFilter->setToolTip("Shows the nodes whose text holds this, with the nodes above them (Esc clears)");
  connect(m_treeFilter, &QLineEdit::textChanged, this,
          [this](QString const& text) { m_tree.native->textFilterSet(text); });
  treeLayout->addWidget(m_treeFilter);
  treeLayout->addWidget(m_tree.widget, 1);
  treeSide->setMinimumWidth(kTreeMinimumWidth);
  m_split->addWidget(treeSide);
  m_split->addWidget(right);
  m_split->setChildrenCollapsible(false);
  m_split->setStretchFactor(0, 0);
  m_split->setStretchFactor(1, 1);
  m_split->setSizes({m_treeWidth, std::max(width(), kDefaultSize.width()) - m_treeWidth});
  connect(m_split, &QSplitter::splitterMoved, this, [this] {
    if (!m_placingTree) {
      m_treeWidth = m_split->sizes().value(0, m_treeWidth);
    }
  });
  m_split->installEventFilter(this);
  setCentralWidget(m_split);
}

void IssueLogWindow::buildMenus() {
  QMenu* const file = menuBar()->addMenu("&File");
  QAction* const open = file->addAction("&Open\u2026", this, [this] {
    QString const chosen =
        QFileDialog::getOpenFileName(this, "Open a project", QString(), "Projects (*.json);;All files (*)");
    if (!chosen.isEmpty()) {
      openProject(chosen.toStdString());
    }
  });
  open->setShortcut(QKeySequence::Open);
  m_recentMenu = file->addMenu("Open &recent");
  QAction* const exportAction = file->addAction("&Export\u2026", this, [this] {
    QString const chosen = QFileDialog::getSaveFileName(this, "Export the log with its read states",
                                                        QString(), "Projects (*.json)");
    if (!chosen.isEmpty()) {
      exportProject(chosen.toStdString());
    }
  });
  exportAction->setToolTip("Write the log with its read states as a project file");
  file->addSeparator();
  QAction* const quit = file->addAction("&Quit", this, [this] { close(); });
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::ApplicationShortcut);

  QMenu* const edit = menuBar()->addMenu("&Edit");
  m_undoAction = edit->addAction("&Undo", this, [this] { undo(); });
  m_undoAction->setShortcut(QKeySequence::Undo);
  m_undoAction->setEnabled(false);
  edit->addSeparator();
  // Ctrl+C in a list is the list's own (see eventFilter); the menu's copies the shown list's rows
  // from anywhere else but a text box.
  edit->addAction("&Copy rows", this, [this] { copySelectedRows(); })->setShortcut(QKeySequence::Copy);
  QAction* const find = edit->addAction("&Find", this, [this] {
    m_search.widget->setFocus(Qt::ShortcutFocusReason);
    m_search.widget->selectAll();
  });
  find->setShortcut(QKeySequence::Find);

  QMenu* const view = menuBar()->addMenu("&View");
  constexpr std::array<char const*, 4> kFilterNames{"&Errors", "&Warnings", "&Messages", "&Clashes"};
  for (std::size_t i = 0; i < m_filterActions.size(); ++i) {
    m_filterActions[i] = view->addAction(kFilterNames[i], this, [this, i] {
      m_filterButtons[i].native->click();
      showFilterStates();
    });
    m_filterActions[i]->setCheckable(true);
  }
  view->addSeparator();
  view->addAction("E&xpand the tree", this, [this] { m_tree.widget->expandAll(); });
  view->addAction("C&ollapse the tree", this, [this] { m_tree.widget->collapseAll(); });

  QMenu* const help = menuBar()->addMenu("&Help");
  help->addAction("&Keyboard shortcuts", this, [this] {
    QMessageBox::information(this, "Keyboard shortcuts", QString::fromStdString(shortcutsText()));
  });
  help->addAction("&About qor-issue-log", this, [this] {
    QMessageBox::about(this, "About qor-issue-log", QString::fromStdString(aboutText()));
  });
  showRecent();
}

std::string IssueLogWindow::aboutText() {
  return std::string("qor-issue-log ") + QOR_ISSUE_LOG_VERSION +
         "\nThe issue log of a building-services design: errors, warnings, messages and clashes of "
         "the checks, with their read states.";
}

std::string IssueLogWindow::shortcutsText() {
  return "Ctrl+O\tOpen a project\n"
         "Ctrl+Q\tQuit\n"
         "Ctrl+Z\tUndo\n"
         "Ctrl+F\tSearch the list; Esc clears the search\n"
         "Ctrl+C\tCopy the selected rows (with a header line)\n"
         "Space\tSwitch the selected rows between read and unread\n"
         "F8\tNext unread issue\n"
         "Shift+F8\tPrevious unread issue";
}

void IssueLogWindow::showFilterStates() {
  for (std::size_t i = 0; i < m_filterActions.size(); ++i) {
    m_filterActions[i]->setChecked(m_filterButtons[i].widget->isChecked());
    m_filterActions[i]->setEnabled(m_filterButtons[i].widget->isEnabled());
  }
}

void IssueLogWindow::openerSet(Opener opener) {
  m_opener = std::move(opener);
}

void IssueLogWindow::exporterSet(Exporter exporter) {
  m_exporter = std::move(exporter);
}

bool IssueLogWindow::openProject(std::filesystem::path const& path) {
  if (!m_opener) {
    return false;
  }
  std::optional<std::string> const fault = m_opener(path, *this);
  if (fault) {
    m_panel->status().messageSet(*fault);
    if (isVisible() && !m_quietDialogs) {
      QMessageBox::warning(this, "qor-issue-log", QString::fromStdString(*fault));
    }
    return false;
  }
  rememberRecent(path);
  return true;
}

bool IssueLogWindow::exportProject(std::filesystem::path const& path) {
  // What the person did since the last idle step is committed first: the export reads the store.
  idle();
  std::optional<std::string> const fault =
      m_exporter ? m_exporter(path) : std::optional<std::string>("this window's log cannot be exported");
  m_panel->status().messageSet(fault ? "Not exported: " + *fault : "Exported " + path.string());
  if (fault && isVisible() && !m_quietDialogs) {
    QMessageBox::warning(this, "qor-issue-log", QString::fromStdString(*fault));
  }
  return !fault;
}

void IssueLogWindow::rememberRecent(std::filesystem::path const& path) {
  std::error_code error;
  std::filesystem::path const absolute = std::filesystem::absolute(path, error);
  QString const entry = QString::fromStdString((error ? path : absolute).string());
  QSettings settings;
  QStringList recent = settings.value("recentProjects").toStringList();
  recent.removeAll(entry);
  recent.prepend(entry);
  while (recent.size() > kRecentProjects) {
    recent.removeLast();
  }
  settings.setValue("recentProjects", recent);
  showRecent();
}

std::vector<std::string> IssueLogWindow::recentProjects() {
  std::vector<std::string> out;
  for (QString const& entry : QSettings().value("recentProjects").toStringList()) {
    out.push_back(entry.toStdString());
  }
  return out;
}

void IssueLogWindow::showRecent() {
  m_recentMenu->clear();
  for (std::string const& entry : recentProjects()) {
    m_recentMenu->addAction(QString::fromStdString(entry), this, [this, entry] { openProject(entry); });
  }
  m_recentMenu->setEnabled(!m_recentMenu->isEmpty());
}

void IssueLogWindow::undo() {
  if (m_panel) {
    m_panel->undo();
    showUndo();
  }
}

void IssueLogWindow::showUndo() {
  UndoHistory const& history = m_panel->undoHistory();
  m_undoAction->setEnabled(!history.empty());
  bool const groupRemoval = !history.empty() && history.last().kind == UndoHistory::Kind::Removal &&
                            history.last().issues.size() > IssueLogPanel::kHandful;
  m_undoButton->setVisible(groupRemoval);
}

void IssueLogWindow::installKeys() {
  auto* const next = parentOwned<QShortcut>(QKeySequence(Qt::Key_F8), this);
  connect(next, &QShortcut::activated, this, [this] { m_next.native->click(); });
  auto* const previous = parentOwned<QShortcut>(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
  connect(previous, &QShortcut::activated, this, [this] { m_previous.native->click(); });
}

void IssueLogWindow::watchWidgets() {
  m_search.widget->installEventFilter(this);
  m_treeFilter->installEventFilter(this);
  m_issueList.widget->installEventFilter(this);
  for (auto& spare : m_spareLists) {
    spare.widget->installEventFilter(this);
  }
}

void IssueLogWindow::keepTreeWidth() {
  QList<int> const sizes = m_split->sizes();
  if (sizes.size() != 2) {
    return;
  }
  int const total = sizes[0] + sizes[1];
  int const rightMinimum = m_split->widget(1)->minimumSizeHint().width();
  int const tree = std::max(kTreeMinimumWidth, std::min(m_treeWidth, total - rightMinimum));
  if (tree != sizes[0]) {
    m_placingTree = true;
    m_split->setSizes({tree, total - tree});
    m_placingTree = false;
  }
}

bool IssueLogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_split && event->type() == QEvent::Resize) {
    bool const handled = QMainWindow::eventFilter(watched, event);
    // After the splitter laid its children out at the new width.
    QMetaObject::invokeMethod(
        this, [this] { keepTreeWidth(); }, Qt::QueuedConnection);
    return handled;
  }
  bool const keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (!keyEvent) {
    return QMainWindow::eventFilter(watched, event);
  }
  auto* const key = static_cast<QKeyEvent*>(event);
  if ((watched == m_search.widget || watched == m_treeFilter) && key->key() == Qt::Key_Escape &&
      key->modifiers() == Qt::NoModifier) {
    // Claim the key before any shortcut sees it, then act on the press.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      static_cast<QLineEdit*>(watched)->clear();
    }
    return true;
  }
  if (listOfWidget(watched) != nullptr && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
    // Space switches the selected rows' read state (Qt's own Space would select the current row).
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      m_panel->toggleSelectedRowsRead();
    }
    return true;
  }
  if (ui::ListControl* const list = listOfWidget(watched);
      list != nullptr && key->matches(QKeySequence::Copy)) {
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      copySelectedRows(*list);
    }
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

ui::ListControl* IssueLogWindow::listOfWidget(QObject const* watched) const {
  if (watched == m_issueList.widget) {
    return m_issueList.control.get();
  }
  for (auto const& spare : m_spareLists) {
    if (watched == spare.widget) {
      return spare.control.get();
    }
  }
  return nullptr;
}

void IssueLogWindow::copySelectedRows() const {
  if (m_issueList.control->isVisible()) {
    copySelectedRows(*m_issueList.control);
    return;
  }
  for (auto const& spare : m_spareLists) {
    if (spare.control->isVisible()) {
      copySelectedRows(*spare.control);
      return;
    }
  }
}

void IssueLogWindow::copySelectedRows(ui::ListControl& list) const {
  std::string const text = SelectedRowsText::withHeader(list);
  if (!text.empty()) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
  }
}

void IssueLogWindow::personSet(std::string person) {
  m_person = std::move(person);
  showTitle();
}

void IssueLogWindow::showTitle() {
  if (!m_panel) {
    return;
  }
  // As desktop programs name their windows: the document first, the program last. Two projects,
  // or two people's windows on one, are told apart in the task bar.
  ProjectFile const& file = m_panel->project().file();
  std::string project = file.name;
  if (project.empty()) {
    project = std::filesystem::path(file.fileName).filename().string();
  }
  std::string title = project.empty() ? std::string() : project + " \u2014 ";
  if (!m_person.empty()) {
    title += m_person + " \u2014 ";
  }
  setWindowTitle(QString::fromStdString(title + m_panel->title()));
}

void IssueLogWindow::runCheck() {
  std::size_t const added = m_panel->arrive(kIssuesPerCheck);
  m_panel->status().messageSet("Check run: " + std::to_string(added) + " new issues");
}

void IssueLogWindow::idle() {
  if (m_inIdle || !m_panel) {
    return;
  }
  m_inIdle = true;
  if (m_refitColumns && centralWidget() != nullptr && centralWidget()->isVisible()) {
    m_refitColumns = false;
    fitListColumns();
  }
  m_panel->idle();
  showUndo();
  // A search that leaves none of the node's rows says so where the rows would be.
  std::string const empty = m_panel->emptyListText();
  m_issueList.native->emptyTextSet(empty);
  for (auto const& spare : m_spareLists) {
    spare.native->emptyTextSet(empty);
  }
  m_inIdle = false;
}

std::string IssueLogWindow::snapshotPng() {
  resize(kDefaultSize);
  show();
  // Layout, the panel's deferred work and the views' delayed layouts need a few rounds.
  for (int round = 0; round < 5; ++round) {
    QApplication::processEvents();
    idle();
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !grab().save(&buffer, "PNG")) {
    return {};
  }
  return bytes.toStdString();
}

ui::qt::QtListControl* IssueLogWindow::shownClashListNative() const {
  for (auto const& spare : m_spareLists) {
    if (spare.control->isVisible()) {
      return spare.native;
    }
  }
  return nullptr;
}

QWidget* IssueLogWindow::treeWidget() const {
  return m_tree.widget;
}

QWidget* IssueLogWindow::issueListWidget() const {
  return m_issueList.widget;
}

QWidget* IssueLogWindow::searchWidget() const {
  return m_search.widget;
}

QWidget* IssueLogWindow::extraInfoWidget() const {
  return m_extraInfo.widget;
}

QLabel* IssueLogWindow::unreadCountLabel() const {
  return m_unreadCount.widget;
}

void IssueLogWindow::bcfImportSet(std::function<void(std::string const& archive)> import,
                                  ArchiveChooser choose) {
  if (!choose) {
    choose = [](QWidget* parent) {
      return QFileDialog::getOpenFileName(parent, "Import BCF", {},
                                          "BCF archives (*.bcf *.bcfzip);;All files (*)")
          .toStdString();
    };
  }
  // The File menu another part of the window may have made already, else a new one.
  QMenu* file = nullptr;
  for (QAction* const action : menuBar()->actions()) {
    if (action->menu() != nullptr && action->text().remove('&') == "File") {
      file = action->menu();
    }
  }
  if (file == nullptr) {
    file = menuBar()->addMenu("&File");
  }
  m_bcfImportAction = parentOwned<QAction>("Import BCF\u2026", file);
  // Beside Open and Export, above Quit.
  QAction* before = nullptr;
  for (QAction* const action : file->actions()) {
    if (action->isSeparator()) {
      before = action;
    }
  }
  file->insertAction(before, m_bcfImportAction);
  QObject::connect(m_bcfImportAction, &QAction::triggered, this,
                   [this, import = std::move(import), choose = std::move(choose)] {
                     std::string const archive = choose(this);
                     if (!archive.empty()) {
                       import(archive);
                     }
                   });
}

}  // namespace qor::issuelog

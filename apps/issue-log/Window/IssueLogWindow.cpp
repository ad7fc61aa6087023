#include "Window/IssueLogWindow.h"

#include "IssueLog/ArrivalGenerator.h"
#include "IssueLog/SelectedRowsText.h"

#include <QAbstractEventDispatcher>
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
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qor::issuelog {

namespace {

// One spare list for the collision tree and one in reserve for another custom tree.
constexpr std::size_t kSpareLists = 2;
constexpr int kTimerFloorMs = 10;
constexpr double kTimerCeilingMs = 24.0 * 60 * 60 * 1000;  // one issue a day at the slowest
constexpr QSize kDefaultSize{1440, 860};
constexpr int kTreeWidth = 350;
// Columns of the issue list and of the clash list (as their list controls define them).
constexpr std::size_t kIssueTypeColumn = 0;
constexpr std::size_t kIssueReadColumn = 1;
constexpr std::size_t kIssueDescriptionColumn = 3;
constexpr std::size_t kClashTextColumn = 1;
constexpr std::size_t kClashTimeColumn = 6;
constexpr std::size_t kClashTypeColumn = 7;
constexpr std::size_t kClashReadColumn = 8;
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
  // The widgets are made by the panel's constructor once its records' thread has begun, so that
  // a later open's first rows are read and made meanwhile.
  m_panel = std::make_unique<IssueLogPanel>(
      std::move(file), moreIssues, [this] { return makeControls(); }, std::move(plugins),
      IssueLogPanel::kDefaultArrivalSeed, progress);
  // The icon column is as wide as its icon (the read-state column's width is the panel's); the
  // others take what their texts need, the description the room that is left, so that System and
  // Time stay in view.
  m_issueList.control->setColumnWidthInPixels(kIssueTypeColumn, kIconColumnWidth);
  m_issueList.native->columnsFitToContent(kIssueDescriptionColumn, kMaximumColumnWidth);
  m_issueList.native->columnToolTipSet(kIssueTypeColumn, "Type: error, warning or message");
  m_issueList.native->columnToolTipSet(
      kIssueReadColumn,
      "Read: a dot marks an unread row; a click here on a selected row switches its read state");
  // The clash list: object, clash, system, system type, profession, model; the time and type
  // columns stay empty for clashes and are hidden.
  for (auto const& spare : m_spareLists) {
    spare.control->setColumnWidthInPixels(kClashTimeColumn, 0);
    spare.control->setColumnWidthInPixels(kClashTypeColumn, 0);
    spare.native->columnsFitToContent(kClashTextColumn, kMaximumColumnWidth);
    spare.native->columnToolTipSet(kClashReadColumn, "Read");
  }

  m_panel->status().listenerSet(
      [this](StatusLine const& status) { m_statusLabel->setText(QString::fromStdString(status.text())); });
  m_panel->titleHook().listenerSet(
      [this](std::string const& title) { setWindowTitle(QString::fromStdString(title)); });
  installKeys();

  connect(m_runCheck, &QPushButton::clicked, this, [this] { runCheck(); });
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

  auto* const bar = parentOwned<QHBoxLayout>();
  for (auto& button : m_filterButtons) {
    button.widget->setToolTip("Show or hide this kind of issue");
    bar->addWidget(button.widget);
  }
  bar->addStretch(1);
  m_search.widget->setPlaceholderText("Search (Ctrl+F)");
  m_search.widget->setClearButtonEnabled(true);
  m_search.widget->setMinimumWidth(260);
  bar->addWidget(m_search.widget);
  m_runCheck = parentOwned<QPushButton>("Run check");
  m_runCheck->setToolTip("Run the checks again: new issues arrive");
  bar->addWidget(m_runCheck);
  rightLayout->addLayout(bar);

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

  auto* const split = parentOwned<QSplitter>(Qt::Horizontal);
  split->addWidget(m_tree.widget);
  split->addWidget(right);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 5);
  split->setSizes({kTreeWidth, kDefaultSize.width() - kTreeWidth});
  setCentralWidget(split);

  m_statusLabel = parentOwned<QLabel>();
  // Its texts come from the file (object names, issue texts): never taken for markup.
  m_statusLabel->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(m_statusLabel, 1);
}

void IssueLogWindow::installKeys() {
  auto* const next = parentOwned<QShortcut>(QKeySequence(Qt::Key_F8), this);
  connect(next, &QShortcut::activated, this, [this] { m_next.native->click(); });
  auto* const previous = parentOwned<QShortcut>(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
  connect(previous, &QShortcut::activated, this, [this] { m_previous.native->click(); });
  auto* const find = parentOwned<QShortcut>(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    m_search.widget->setFocus(Qt::ShortcutFocusReason);
    m_search.widget->selectAll();
  });
  m_search.widget->installEventFilter(this);
  m_issueList.widget->installEventFilter(this);
  for (auto& spare : m_spareLists) {
    spare.widget->installEventFilter(this);
  }
}

bool IssueLogWindow::eventFilter(QObject* watched, QEvent* event) {
  bool const keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (!keyEvent) {
    return QMainWindow::eventFilter(watched, event);
  }
  auto* const key = static_cast<QKeyEvent*>(event);
  if (watched == m_search.widget && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
    // Claim the key before any shortcut sees it, then act on the press.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      m_search.widget->clear();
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

void IssueLogWindow::copySelectedRows(ui::ListControl& list) const {
  std::string const text = SelectedRowsText::of(list);
  if (!text.empty()) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
  }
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
  m_panel->idle();
  // A search that leaves none of the node's rows says so where the rows would be.
  std::string const empty = m_panel->emptyListText();
  m_issueList.native->emptyTextSet(empty);
  for (auto const& spare : m_spareLists) {
    spare.native->emptyTextSet(empty);
  }
  m_inIdle = false;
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
  m_bcfImportAction = file->addAction("Import BCF\u2026");
  QObject::connect(m_bcfImportAction, &QAction::triggered, this,
                   [this, import = std::move(import), choose = std::move(choose)] {
                     std::string const archive = choose(this);
                     if (!archive.empty()) {
                       import(archive);
                     }
                   });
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

}  // namespace qor::issuelog

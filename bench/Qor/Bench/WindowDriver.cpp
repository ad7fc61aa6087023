/*
 * Clicks and types into the issue log window from inside its own process and measures how long
 * each result takes to appear. A pre-routine installs the driver as event filter on the
 * application; the filter waits for the window's Show event, attaches, and from then on delivers
 * the window's paint-causing events itself, so that it knows when they end. A probe timer calls
 * tick, which judges from paints and late ticks when the open or the current step has settled.
 * Control then passes through finishStep and startStep along the step list until finishAll writes
 * the figures and closes the window.
 */
#include "Qor/Bench/WindowDriver.h"

#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qt/QtListControl.h"
#include "QorIssueUi/Qt/QtPopupMenu.h"
#include "QorIssueUi/Qt/QtTreeControl.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "Window/IssueLogWindow.h"

#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

namespace qor::bench {

namespace {

// Interval asked of the probe, taken off the time between two ticks to get the lateness: ticks 55
// ms apart are 45 ms late and count as busy under kBusyMs, ticks 35 ms apart are 25 ms late and do
// not.
constexpr int kProbeMs = 10;
// An action is over when nothing it caused was painted or blocked the loop for this long.
constexpr std::chrono::milliseconds kQuiet{400};
// An action whose result was never painted is given up after this long.
constexpr std::chrono::seconds kNoPaintLimit{10};
// Lateness of the probe that counts as the loop being busy (not yet quiet).
constexpr double kBusyMs = 30.0;
constexpr int kTypingIntervalMs = 80;
// Rows tried for one whose menu offers a solver.
constexpr std::size_t kRowsToTry = 200;
constexpr std::size_t kIssueReadColumn = 1;
constexpr std::size_t kIssueDescriptionColumn = 3;
constexpr int kTreeDeleteEntry = 0;

// What the next context menu does: pick nothing, look for a solver, run the solver, delete.
enum class MenuChoice { None, ProbeSolver, Solver, DeleteGroup };
// Read by the menu runners while a right click is delivered, and by clickNode to pick the mouse
// button. A step therefore sets it before its click and puts None back afterwards, so that no
// later click inherits the choice.
MenuChoice g_menuChoice = MenuChoice::None;

// These live at namespace scope because a Qt pre-routine is a plain function without arguments:
// installBeforeApplication leaves the settings here and makeDriver picks them up.
std::unique_ptr<WindowDriver> g_driver;
WindowDriver::Script g_script = WindowDriver::Script::Open;
std::filesystem::path g_resultFile;
std::int64_t g_startNs = 0;

// Runs during construction of the application object, when instance() is already set. The driver
// is destroyed at aboutToQuit, so its timer and its filter go while the application object still
// exists.
void makeDriver() {
  g_driver = std::make_unique<WindowDriver>(g_script, g_resultFile, g_startNs);
  QCoreApplication::instance()->installEventFilter(g_driver.get());
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { g_driver.reset(); });
}

// Tries the two ids in order and answers the first entry that is enabled and has no submenu, since
// choosing an entry with a submenu would only open it. Null means that no solver can be run from
// this menu.
QAction* solverAction(QMenu const& menu) {
  for (int const id : {log::issue::ui::ListControlMessageNodes::kMenuIdFirstSolverSubEntry,
                       log::issue::ui::ListControlMessageNodes::kMenuIdIssueSolver}) {
    QAction* const action = ui::qt::QtPopupMenu::findAction(menu, id);
    if (action != nullptr && action->isEnabled() && action->menu() == nullptr) {
      return action;
    }
  }
  return nullptr;
}

// Timestamps far apart: two clicks at one place are never a double click.
int nextTimestamp() {
  static int timestamp = 0;
  timestamp += 1000;
  return timestamp;
}

}  // namespace

WindowDriver::WindowDriver(Script script, std::filesystem::path resultFile, std::int64_t startNs)
    : m_script(script),
      m_resultFile(std::move(resultFile)),
      m_start(Clock::time_point(std::chrono::nanoseconds(startNs))) {
  // Lateness is what the probe measures, so the timer's own tolerance has to stay small. The timer
  // is only set up here; attach starts it.
  m_probe.setTimerType(Qt::PreciseTimer);
  m_probe.setInterval(kProbeMs);
  connect(&m_probe, &QTimer::timeout, this, [this] { tick(); });
}

// The settings are stored before the routine is registered, because Qt runs a pre-routine at once
// if an application object already exists.
void WindowDriver::installBeforeApplication(Script script, std::filesystem::path resultFile,
                                            std::int64_t startNs) {
  g_script = script;
  g_resultFile = std::move(resultFile);
  g_startNs = startNs;
  qAddPreRoutine(makeDriver);
}

double WindowDriver::msSinceStart(Clock::time_point at) const {
  return std::chrono::duration<double, std::milli>(at - m_start).count();
}

// Works in two phases. Until the window is known it looks for the window's Show event and for the
// first paint of any top-level window; afterwards it only wraps the events that make the issue
// log's window paint. Returning true means that the event was already delivered here, returning
// false lets it take its normal way.
bool WindowDriver::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type const type = event->type();
  if (m_window == nullptr) {
    if (type == QEvent::Show) {
      if (auto* const window = dynamic_cast<issuelog::IssueLogWindow*>(watched)) {
        attach(*window);
      }
    }
    // Any window the program shows before the issue log's (the open's progress, say).
    bool const topLevel = (type == QEvent::Expose && watched->isWindowType()) ||
                          (type == QEvent::UpdateRequest && watched->isWidgetType() &&
                           static_cast<QWidget*>(watched)->isWindow());
    // Taken once only, as m_shownMs is negative until then. The event is delivered by hand so that
    // the time is read after the painting, and must then be reported as handled or the window
    // would receive it twice.
    if (topLevel && m_shownMs < 0 && m_painting == 0) {
      ++m_painting;
      watched->event(event);
      --m_painting;
      m_shownMs = msSinceStart(Clock::now());
      return true;
    }
    return false;
  }
  // The viewports' paint events arrive nested inside the event that paintWrapped is delivering.
  // They only leave a mark here and go on to their widget.
  if (type == QEvent::Paint && m_painting > 0) {
    m_listPainted = m_listPainted || watched == m_listViewport;
    m_treePainted = m_treePainted || watched == m_treeViewport;
    return false;
  }
  bool const paintsWindow =
      (watched == m_window && type == QEvent::UpdateRequest) ||
      (watched == m_handle && (type == QEvent::Expose || type == QEvent::UpdateRequest));
  // An update request or expose that arrives while another is being delivered passes unwrapped;
  // its paints count towards the outer one.
  if (paintsWindow && m_painting == 0) {
    paintWrapped(watched, event);
    return true;
  }
  return false;
}

// Called from the filter with the Show event not yet delivered to the window. Collects the targets
// for the input and for recognising paints, and replaces the way both context menus are run: the
// runner's return value is the entry picked, null picks none.
void WindowDriver::attach(issuelog::IssueLogWindow& window) {
  m_window = &window;
  m_handle = window.windowHandle();
  m_listViewport = qobject_cast<QTableView*>(window.issueListWidget())->viewport();
  m_treeViewport = qobject_cast<QTreeView*>(window.treeWidget())->viewport();
  window.treeNative()->menuRunnerSet([](QMenu& menu, QPoint const&) -> QAction* {
    return g_menuChoice == MenuChoice::DeleteGroup ? ui::qt::QtPopupMenu::findAction(menu, kTreeDeleteEntry)
                                                   : nullptr;
  });
  window.issueListNative()->menuRunnerSet([this](QMenu& menu, QPoint const&) -> QAction* {
    QAction* const solver = solverAction(menu);
    if (g_menuChoice == MenuChoice::ProbeSolver) {
      // The probe's findings go back to the step through members, as the runner is called from
      // within the click. m_activated is set only if the solver entry is there but cannot be run
      // while the model can still be activated; the step then clicks the same row again.
      m_menuFound = solver != nullptr;
      // A solver needs the issue's model active: a person activates it first.
      QAction* const activate = ui::qt::QtPopupMenu::findAction(
          menu, log::issue::ui::ListControlMessageNodes::kMenuIdActivateModel);
      bool const offered = ui::qt::QtPopupMenu::findAction(
                               menu, log::issue::ui::ListControlMessageNodes::kMenuIdIssueSolver) != nullptr;
      m_activated = !m_menuFound && offered && activate != nullptr && activate->isEnabled();
      return m_activated ? activate : nullptr;
    }
    return g_menuChoice == MenuChoice::Solver ? solver : nullptr;
  });
  buildSteps();
  // Block times count from here: whatever held the loop before the window was shown is not part of
  // m_openBlockMs.
  m_lastTick = Clock::now();
  m_lastActivityAt = m_lastTick;
  m_probe.start();
}

// Delivers the event itself and reads the clock once it returns, so the time includes the whole
// paint. A paint that touched neither the list nor the tree, such as one of the search box alone,
// does not count as a step's result.
void WindowDriver::paintWrapped(QObject* watched, QEvent* event) {
  ++m_painting;
  m_listPainted = false;
  m_treePainted = false;
  watched->event(event);
  --m_painting;
  Clock::time_point const now = Clock::now();
  if (!m_opened) {
    if (m_firstPaintMs < 0) {
      m_firstPaintMs = msSinceStart(now);
    }
    if (m_shownMs < 0) {
      m_shownMs = m_firstPaintMs;
    }
    // With an empty store no row will ever be painted, so the window's first paint stands in for
    // the first rows; otherwise m_firstRowsMs would stay negative and tick would never regard the
    // open as finished.
    bool const empty = m_window->panel().store().size() == 0;
    bool const rows = m_listPainted && m_window->issueListNative()->model()->rowCount() > 0;
    if (m_firstRowsMs < 0 && (rows || empty)) {
      m_firstRowsMs = msSinceStart(now);
    }
  }
  if (m_listPainted || m_treePainted) {
    m_lastPaintAt = now;
    m_paintedSinceEvent = true;
  }
}

// Measures how late the probe is and decides whether the open or the current step is over. A late
// tick also counts as activity and so postpones the end.
void WindowDriver::tick() {
  Clock::time_point const now = Clock::now();
  double const late = std::chrono::duration<double, std::milli>(now - m_lastTick).count() - kProbeMs;
  m_lastTick = now;
  if (late > kBusyMs) {
    m_lastActivityAt = now;
  }
  if (!m_opened) {
    m_openBlockMs = std::max(m_openBlockMs, late);
    if (m_firstRowsMs >= 0 && now - std::max(m_lastPaintAt, m_lastActivityAt) >= kQuiet) {
      m_opened = true;
      startStep();
    }
    return;
  }
  if (!m_stepActive) {
    return;
  }
  m_stepBlockMs = std::max(m_stepBlockMs, late);
  // Keys still to come would restart the measurement, so a pause between two of them must not end
  // the step.
  if (m_pendingKeys > 0) {
    return;
  }
  // Quiet is counted from the latest of event, paint and late tick. With the event at 0 ms, the
  // last paint ending at 120 ms and punctual ticks, the step ends at the first tick from 520 ms
  // on, yet its result is reported as 120 ms.
  Clock::time_point const last = std::max({m_eventAt, m_lastPaintAt, m_lastActivityAt});
  if ((m_paintedSinceEvent && now - last >= kQuiet) ||
      (!m_paintedSinceEvent && now - m_eventAt >= kNoPaintLimit)) {
    finishStep();
  }
}

void WindowDriver::startStep() {
  if (m_step >= m_steps.size()) {
    finishAll();
    return;
  }
  Step const& step = m_steps[m_step];
  // All of this is reset before act runs, because the input is handled within that call and
  // typeSlowly sets m_pendingKeys there.
  m_paintedSinceEvent = false;
  m_stepBlockMs = 0.0;
  m_pendingKeys = 0;
  m_eventAt = Clock::now();
  m_stepActive = true;
  if (step.act) {
    step.act();
  }
  // The input is handled while it is delivered: that time blocked the loop as well.
  m_stepBlockMs =
      std::max(m_stepBlockMs, std::chrono::duration<double, std::milli>(Clock::now() - m_eventAt).count());
}

// Records a figure for timed steps only; resultMs keeps its -1 if neither list nor tree was
// painted since the event.
void WindowDriver::finishStep() {
  Step const& step = m_steps[m_step];
  m_stepActive = false;
  g_menuChoice = MenuChoice::None;
  if (step.timed) {
    Figure figure;
    figure.name = step.name;
    if (m_paintedSinceEvent) {
      figure.resultMs = std::chrono::duration<double, std::milli>(m_lastPaintAt - m_eventAt).count();
    }
    figure.blockMs = m_stepBlockMs;
    figure.state = state();
    std::fprintf(stderr, "qor_bench_window:   %-28s %9.1f ms, longest block %7.1f ms  (%s)\n",
                 figure.name.c_str(), figure.resultMs, figure.blockMs, figure.state.c_str());
    m_figures.push_back(std::move(figure));
  }
  ++m_step;
  // m_stepActive is false during this gap, so lateness in it is charged to neither the old step
  // nor the next one.
  QTimer::singleShot(50, this, [this] { startStep(); });
}

void WindowDriver::finishAll() {
  m_probe.stop();
  // Read before the file is written, so the writing counts towards the exit. The value is the raw
  // steady clock reading, which a parent process can compare with its own.
  Clock::time_point const closeAt = Clock::now();
  {
    std::ofstream out(m_resultFile);
    out << "{\"shownMs\": " << m_shownMs << ", \"firstPaintMs\": " << m_firstPaintMs
        << ", \"firstRowsMs\": " << m_firstRowsMs << ", \"openBlockMs\": " << m_openBlockMs
        << ", \"closeAtNs\": "
        << std::chrono::duration_cast<std::chrono::nanoseconds>(closeAt.time_since_epoch()).count()
        << ", \"actions\": [";
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
      out << (i == 0 ? "" : ", ") << "{\"name\": \"" << m_figures[i].name
          << "\", \"ms\": " << m_figures[i].resultMs << ", \"blockMs\": " << m_figures[i].blockMs << "}";
    }
    out << "]}\n";
  }
  // As the window's close button does.
  m_window->close();
}

std::string WindowDriver::state() const {
  auto const* const node =
      dynamic_cast<log::issue::ui::BaseNode const*>(m_window->panel().controls().tree->selectedNode());
  std::string text = "node " + (node != nullptr ? node->m_text : std::string("none")) + ", search '" +
                     m_window->panel().controls().search->getText() + "', " +
                     std::to_string(m_window->issueListNative()->model()->rowCount()) + " rows, " +
                     std::to_string(m_window->panel().store().size()) + " issues";
  if (m_menuFound) {
    text += ", solver row " + std::to_string(m_solverRow);
  }
  // Plain characters only: the figures go into a JSON string as they are.
  for (char& c : text) {
    // The cast keeps bytes from 0x80 up, negative where char is signed, from being taken for
    // control characters.
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      c = '_';
    }
  }
  return text;
}

// The event goes to the window's native handle, hence the mapping from widget to window
// coordinates. The press names the button as held down, the release names none.
void WindowDriver::click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  QPointF const local = widget->mapTo(m_window, at);
  QPointF const global = m_window->mapToGlobal(local);
  qt_handleMouseEvent(m_handle, local, global, button, button, QEvent::MouseButtonPress, Qt::NoModifier,
                      nextTimestamp());
  qt_handleMouseEvent(m_handle, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease,
                      Qt::NoModifier, nextTimestamp());
}

// Does nothing if the node does not exist. The button follows g_menuChoice, so a caller that wants
// the context menu sets the choice first.
void WindowDriver::clickNode(int system) {
  ui::TreeControl const& tree = *m_window->panel().controls().tree;
  node::NodeParentInterface const* const root = tree.rootNode();
  if (root == nullptr || root->childNodesGet().empty()) {
    return;
  }
  node::NodeInterface* node = root->childNodesGet().front();
  if (system >= 0) {
    auto const* const top = dynamic_cast<node::NodeParentInterface const*>(node);
    if (top == nullptr || top->childNodesGet().size() <= static_cast<std::size_t>(system)) {
      return;
    }
    node = top->childNodesGet()[static_cast<std::size_t>(system)];
  }
  auto* const view = qobject_cast<QTreeView*>(m_window->treeWidget());
  QModelIndex const index = m_window->treeNative()->indexOf(*node);
  // Scrolling comes first, as visualRect gives a usable place only for a row inside the viewport.
  view->scrollTo(index);
  click(m_treeViewport, view->visualRect(index).center(),
        g_menuChoice == MenuChoice::DeleteGroup ? Qt::RightButton : Qt::LeftButton);
}

// Keys are sent to the window, and Qt hands them to the widget with the focus; this is why a step
// clicks into the search box before any typing.
void WindowDriver::key(int keyCode, QString const& text, Qt::KeyboardModifiers modifiers) {
  qt_handleKeyEvent(m_handle, QEvent::KeyPress, keyCode, modifiers, text);
  qt_handleKeyEvent(m_handle, QEvent::KeyRelease, keyCode, modifiers, text);
}

// Expects at least one letter, all from a to z, as the key code is counted from Key_A. The first
// letter goes out at once; for "valve" at 80 ms the other four are due at 80, 160, 240 and 320 ms,
// with m_pendingKeys falling from 4 to 0.
void WindowDriver::typeSlowly(std::string const& letters, int intervalMs) {
  m_pendingKeys = static_cast<int>(letters.size()) - 1;
  auto const typeOne = [this](char letter) { key(Qt::Key_A + (letter - 'a'), QString(QChar(letter))); };
  Clock::time_point const first = Clock::now();
  typeOne(letters.front());
  for (std::size_t i = 1; i < letters.size(); ++i) {
    auto const due = first + std::chrono::milliseconds(static_cast<int>(i) * intervalMs);
    QTimer::singleShot(static_cast<int>(i) * intervalMs, Qt::PreciseTimer, this,
                       [this, typeOne, due, letter = letters[i]] {
                         // The result counts from the last key, from when the person pressed it: a key that
                         // finds the loop blocked waits in the queue, as a keyboard's would.
                         m_eventAt = due;
                         m_paintedSinceEvent = false;
                         typeOne(letter);
                         --m_pendingKeys;
                       });
  }
}

void WindowDriver::rightClickRow(std::size_t row) {
  std::optional<ui::Rect> const cell =
      m_window->issueListNative()->cellRectangle(row, kIssueDescriptionColumn);
  if (cell) {
    click(m_listViewport, QPoint(cell->x + cell->width / 2, cell->y + cell->height / 2), Qt::RightButton);
  }
}

// The steps build on each other's state, so their order matters. Those in parentheses are untimed
// and only prepare the next one. The Open script leaves the list empty, and startStep then goes
// straight to finishAll.
void WindowDriver::buildSteps() {
  if (m_script == Script::Open) {
    return;
  }
  auto const clickRow = [this](std::size_t row, std::size_t column) {
    if (std::optional<ui::Rect> const cell = m_window->issueListNative()->cellRectangle(row, column)) {
      click(m_listViewport, QPoint(cell->x + cell->width / 2, cell->y + cell->height / 2));
    }
  };
  auto const clickSearch = [this] {
    QWidget* const search = m_window->searchWidget();
    click(search, search->rect().center());
  };
  m_steps = {
      {"click the top node", [this] { clickNode(-1); }},
      {"click a system", [this] { clickNode(0); }},
      {"(the top node again)", [this] { clickNode(-1); }, false},
      {"(into the search box)", clickSearch, false},
      {"one keystroke", [this] { key(Qt::Key_V, "v"); }},
      {"(backspace)", [this] { key(Qt::Key_Backspace); }, false},
      {"typing five letters", [this] { typeSlowly("valve", kTypingIntervalMs); }},
      {"Esc", [this] { key(Qt::Key_Escape); }},
      {"F8", [this] { key(Qt::Key_F8); }},
      {"(the top node again)", [this] { clickNode(-1); }, false},
      {"(the first row selected)", [clickRow] { clickRow(0, kIssueDescriptionColumn); }, false},
      {"read mark by click", [clickRow] { clickRow(0, kIssueReadColumn); }},
      {"(a row with a solver)",
       [this] {
         g_menuChoice = MenuChoice::ProbeSolver;
         m_menuFound = false;
         // The loop adds one more after a find, which the decrement below takes back: found at row
         // 7, it stops at 8 and leaves 7 for the removal step.
         for (m_solverRow = 0; m_solverRow < kRowsToTry && !m_menuFound; ++m_solverRow) {
           rightClickRow(m_solverRow);
           if (m_activated) {
             rightClickRow(m_solverRow);
           }
         }
         --m_solverRow;
         g_menuChoice = MenuChoice::None;
       },
       false},
      {"removal of a shown row",
       [this] {
         // Without a solver row nothing is clicked, and unless something else paints the list or
         // the tree, the step ends after kNoPaintLimit with -1 as its result.
         if (m_menuFound) {
           g_menuChoice = MenuChoice::Solver;
           rightClickRow(m_solverRow);
           g_menuChoice = MenuChoice::None;
         }
       }},
      {"group delete (a system)",
       [this] {
         g_menuChoice = MenuChoice::DeleteGroup;
         clickNode(1);
         g_menuChoice = MenuChoice::None;
       }},
  };
}

}  // namespace qor::bench

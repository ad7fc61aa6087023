#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class QWindow;

namespace qor::issuelog {
class IssueLogWindow;
}

namespace qor::bench {

// Drives the issue log's Qt window inside the qor-issue-log program as a person would: keys and
// clicks go in through Qt's window-system input (as the offscreen platform's own input would),
// and every action is timed from its event to the end of the last paint that showed its result,
// with the longest time the event loop did not run meanwhile (a 10 ms probe timer's lateness).
// Installed as an application event filter before the program makes its QApplication; the
// figures go to a file before the window is closed, the close's own start time with them (the
// parent process times the exit).
class WindowDriver : public QObject {
 public:
  enum class Script {
    Open,     // open, settle, close
    Actions,  // open, every action in turn, close
  };

  // `startNs` is the steady clock's time when the parent started the process.
  WindowDriver(Script script, std::filesystem::path resultFile, std::int64_t startNs);

  // Installs a driver into the QApplication the program is about to make.
  static void installBeforeApplication(Script script, std::filesystem::path resultFile, std::int64_t startNs);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Step {
    std::string name;
    std::function<void()> act;  // posts the events; empty for a settling pause
    bool timed = true;
  };
  struct Figure {
    std::string name;
    double resultMs = -1.0;  // -1: no paint showed a result
    double blockMs = 0.0;
    std::string state;  // what the window showed after it
  };

  void attach(issuelog::IssueLogWindow& window);
  void paintWrapped(QObject* watched, QEvent* event);
  void tick();
  void startStep();
  void finishStep();
  void finishAll();
  void buildSteps();

  [[nodiscard]] double msSinceStart(Clock::time_point at) const;
  // The selected node, the search, the list's rows and the store's issues, in words.
  [[nodiscard]] std::string state() const;
  // Input as the window system delivers it, at a point of `widget`.
  void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
  void clickNode(int system);  // -1: the top node
  void key(int key, QString const& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void typeSlowly(std::string const& letters, int intervalMs);
  void rightClickRow(std::size_t row);

  Script m_script;
  std::filesystem::path m_resultFile;
  Clock::time_point m_start;
  issuelog::IssueLogWindow* m_window = nullptr;
  QWindow* m_handle = nullptr;
  QWidget* m_listViewport = nullptr;
  QWidget* m_treeViewport = nullptr;
  QTimer m_probe;
  Clock::time_point m_lastTick;
  int m_painting = 0;
  bool m_listPainted = false;
  bool m_treePainted = false;

  // The open: the first paint of any window, of the issue log's, of its rows.
  double m_shownMs = -1.0;
  double m_firstPaintMs = -1.0;
  double m_firstRowsMs = -1.0;
  double m_openBlockMs = 0.0;
  bool m_opened = false;
  // The step under way.
  std::vector<Step> m_steps;
  std::size_t m_step = 0;
  bool m_stepActive = false;
  int m_pendingKeys = 0;
  Clock::time_point m_eventAt;
  Clock::time_point m_lastPaintAt;
  Clock::time_point m_lastActivityAt;
  bool m_paintedSinceEvent = false;
  double m_stepBlockMs = 0.0;
  std::vector<Figure> m_figures;
  std::size_t m_solverRow = 0;
  bool m_menuFound = false;
  bool m_activated = false;
};

}  // namespace qor::bench

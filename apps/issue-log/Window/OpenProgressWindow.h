#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <cstddef>
#include <string>

class QLabel;
class QProgressBar;

namespace qor::issuelog {

// What the person sees while a project opens, from the program's first moments until the issue
// log's window is shown: the project's name, a status line and a progress bar with a count (a
// busy bar while the count is not known), under a busy cursor. Whoever opens the project calls
// reading() and taking() as it goes; each call repaints at once, since the opening thread is busy
// between the calls.
class OpenProgressWindow : public QWidget {
 public:
  explicit OpenProgressWindow(std::string const& project);
  ~OpenProgressWindow() override;
  OpenProgressWindow(OpenProgressWindow const&) = delete;
  OpenProgressWindow& operator=(OpenProgressWindow const&) = delete;

  // The project file or its store is being read (no count yet): the seconds so far.
  void reading();
  // The issue log takes the issues in: `taken` of at most `expected` (0: not known).
  void taking(std::size_t taken, std::size_t expected);

 private:
  void repaintNow(bool handleEvents);

  QLabel* m_status = nullptr;
  QProgressBar* m_bar = nullptr;
  QElapsedTimer m_since;
  qint64 m_lastPaintMs = -1;
};

}  // namespace qor::issuelog

#include "Window/OpenProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace qor::issuelog {

namespace {

constexpr int kWidth = 460;
// Repaints while the count runs are at most this often: each costs the opening thread a paint.
constexpr qint64 kRepaintEveryMs = 50;

template <class T, class... Arguments>
T* parentOwned(Arguments&&... arguments) {
  return std::make_unique<T>(std::forward<Arguments>(arguments)...).release();
}

}  // namespace

OpenProgressWindow::OpenProgressWindow(std::string const& project) {
  setWindowTitle(QString::fromStdString("Opening " + project + " - qor-issue-log"));
  auto* const layout = parentOwned<QVBoxLayout>(this);
  auto* const title = parentOwned<QLabel>(QString::fromStdString("Opening " + project));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  m_bar = parentOwned<QProgressBar>();
  m_bar->setRange(0, 0);  // busy until there is a count
  m_bar->setTextVisible(true);
  layout->addWidget(m_bar);
  m_status = parentOwned<QLabel>("Reading the project...");
  layout->addWidget(m_status);
  setFixedWidth(kWidth);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  m_since.start();
  show();
  repaintNow(true);
}

OpenProgressWindow::~OpenProgressWindow() {
  QApplication::restoreOverrideCursor();
}

void OpenProgressWindow::reading() {
  if (m_lastPaintMs >= 0 && m_since.elapsed() - m_lastPaintMs < kRepaintEveryMs) {
    return;
  }
  m_status->setText(
      QString("Reading the project... %1 s").arg(static_cast<double>(m_since.elapsed()) / 1000.0, 0, 'f', 1));
  repaintNow(true);
}

void OpenProgressWindow::taking(std::size_t taken, std::size_t expected) {
  bool const last = expected != 0 && taken >= expected;
  if (!last && m_lastPaintMs >= 0 && m_since.elapsed() - m_lastPaintMs < kRepaintEveryMs) {
    return;
  }
  if (expected > 0) {
    // The bar counts in thousands, so that any count fits its int.
    m_bar->setRange(0, static_cast<int>(std::max<std::size_t>(expected / 1000, 1)));
    m_bar->setValue(static_cast<int>(std::min(taken, expected) / 1000));
    m_bar->setFormat(QString("%1 of %2 issues").arg(taken).arg(expected));
  } else {
    m_bar->setFormat(QString("%1 issues").arg(taken));
  }
  m_status->setText("Building the issue tree and the list...");
  repaintNow(false);
}

void OpenProgressWindow::repaintNow(bool handleEvents) {
  // The opening thread is busy between the calls. While the project is read elsewhere, the events
  // that show this window are handled (never the person's input); while the issue log's window is
  // being built, nothing is, so that nothing of it runs half-made: the paint alone.
  if (handleEvents) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  repaint();
  m_lastPaintMs = m_since.elapsed();
}

}  // namespace qor::issuelog

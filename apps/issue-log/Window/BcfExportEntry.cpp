#include "Window/BcfExportEntry.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace qor::issuelog {

QAction* BcfExportEntry::add(QMainWindow& window, std::function<void()> exportNode) {
  QMenu* file = nullptr;
  for (QAction* const action : window.menuBar()->actions()) {
    if (action->menu() != nullptr && action->text().remove('&') == "File") {
      file = action->menu();
    }
  }
  if (file == nullptr) {
    file = window.menuBar()->addMenu("&File");
  }
  QAction* const entry = file->addAction("Export BCF\u2026");
  QObject::connect(entry, &QAction::triggered, &window,
                   [exportNode = std::move(exportNode)] { exportNode(); });
  return entry;
}

}  // namespace qor::issuelog

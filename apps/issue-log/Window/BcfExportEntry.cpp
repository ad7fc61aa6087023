/*
 * Finds the window's File menu by its text, adding one if needed, and hooks a new entry in it to
 * the callback.
 */
#include "Window/BcfExportEntry.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <utility>

namespace qor::issuelog {

QAction* BcfExportEntry::add(QMainWindow& window, std::function<void()> exportNode) {
  QMenu* file = nullptr;
  for (QAction* const action : window.menuBar()->actions()) {
    // text() returns a copy, so stripping the mnemonic mark leaves the menu's own title alone.
    if (action->menu() != nullptr && action->text().remove('&') == "File") {
      file = action->menu();
    }
  }
  if (file == nullptr) {
    file = window.menuBar()->addMenu("&File");
  }
  // Beside Open, Export and Import BCF, above the separator before Quit.
  QAction* before = nullptr;
  // The last separator wins; with none, `before` stays null and insertAction appends the entry.
  for (QAction* const action : file->actions()) {
    if (action->isSeparator()) {
      before = action;
    }
  }
  auto* const entry = std::make_unique<QAction>("Export BCF\u2026", file).release();  // the menu owns it
  file->insertAction(before, entry);
  QObject::connect(entry, &QAction::triggered, &window,
                   [exportNode = std::move(exportNode)] { exportNode(); });
  return entry;
}

}  // namespace qor::issuelog

#pragma once

#include <functional>

class QAction;
class QMainWindow;

namespace qor::issuelog {

// File → Export BCF… of a window: the entry, added to the window's File menu (made when the
// window has none), calls `exportNode` when chosen.
class BcfExportEntry {
 public:
  static QAction* add(QMainWindow& window, std::function<void()> exportNode);
};

}  // namespace qor::issuelog

#pragma once

#include "QorIssueUi/Qor/Ui/PopupMenu.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace qor::ui::qt {

// Shows a filled PopupMenu as a QMenu and answers the id of the chosen entry. Entries become
// actions carrying their id, sub-entries submenus; the separator, disabled and checked flags are
// kept. The menu runner decides how the menu is shown: by default it is executed at the position
// (QMenu::exec); tests put in one that picks an action without an event loop.
class QtPopupMenu {
 public:
  // Answers the chosen action of `menu` (null when the menu was dismissed).
  using Runner = std::function<QAction*(QMenu& menu, QPoint const& globalPosition)>;

  // Builds the QMenu of `entries` (parent `parent`, may be null).
  [[nodiscard]] static std::unique_ptr<QMenu> build(PopupMenu const& entries, QWidget* parent);
  // The id an action of a built menu carries; nothing for separators and submenu titles.
  [[nodiscard]] static std::optional<int> idOf(QAction const& action);
  // The action of `menu` (at any depth) carrying `id`, or null.
  [[nodiscard]] static QAction* findAction(QMenu const& menu, int id);
  // Shows `entries` with `runner` (QMenu::exec when empty) and answers the chosen id: nothing
  // when the menu is empty or dismissed or the chosen entry is disabled.
  [[nodiscard]] static std::optional<int> run(PopupMenu const& entries, QWidget* parent,
                                              QPoint const& globalPosition, Runner const& runner);
};

}  // namespace qor::ui::qt

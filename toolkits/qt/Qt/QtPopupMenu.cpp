/*
 * Turns a PopupMenu into a QMenu, shows it and translates the chosen action back into an id. The
 * id travels as a dynamic property: addEntries writes it on each leaf action, and both the search
 * and run read it back through idOf.
 */
#include "QorIssueUi/Qt/QtPopupMenu.h"

#include <QAction>
#include <QMenu>

namespace qor::ui::qt {

namespace {

constexpr char const* kIdProperty = "qorMenuId";

void addEntries(QMenu& menu, std::vector<MenuEntry> const& entries) {
  for (MenuEntry const& entry : entries) {
    // The test looks at the menu being filled, so a separator is dropped before the first entry of
    // a submenu as well.
    if (entry.hasSeparatorBefore() && !menu.isEmpty()) {
      menu.addSeparator();
    }
    QString const text = QString::fromStdString(entry.text());
    if (!entry.subEntries().empty()) {
      QMenu* const submenu = menu.addMenu(text);
      submenu->setEnabled(!entry.isDisabled());
      addEntries(*submenu, entry.subEntries());
      // A submenu title carries neither the id nor the check mark of its entry.
      continue;
    }
    QAction* const action = menu.addAction(text);
    action->setProperty(kIdProperty, entry.id());
    action->setEnabled(!entry.isDisabled());
    if (entry.isChecked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

QAction* findIn(QMenu const& menu, int id) {
  for (QAction* const action : menu.actions()) {
    if (QMenu const* const submenu = action->menu()) {
      if (QAction* const found = findIn(*submenu, id)) {
        return found;
      }
      // The title itself is never compared; the search goes depth first, in menu order.
      continue;
    }
    if (QtPopupMenu::idOf(*action) == id) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<QMenu> QtPopupMenu::build(PopupMenu const& entries, QWidget* parent) {
  auto menu = std::make_unique<QMenu>(parent);
  addEntries(*menu, entries.entries());
  return menu;
}

std::optional<int> QtPopupMenu::idOf(QAction const& action) {
  QVariant const id = action.property(kIdProperty);
  // A property that was never set reads as an invalid QVariant, which keeps "no id" apart from an
  // id of 0.
  if (!id.isValid()) {
    return std::nullopt;
  }
  return id.toInt();
}

QAction* QtPopupMenu::findAction(QMenu const& menu, int id) {
  return findIn(menu, id);
}

std::optional<int> QtPopupMenu::run(PopupMenu const& entries, QWidget* parent, QPoint const& globalPosition,
                                    Runner const& runner) {
  if (entries.isEmpty()) {
    return std::nullopt;
  }
  // The menu owns its actions, so it has to live until idOf has read the chosen one.
  std::unique_ptr<QMenu> const menu = build(entries, parent);
  QAction* const chosen = runner ? runner(*menu, globalPosition) : menu->exec(globalPosition);
  // A runner may pick anything; what a user cannot choose is not reported.
  if (chosen == nullptr || !chosen->isEnabled()) {
    return std::nullopt;
  }
  // Nor an entry of a disabled submenu.
  for (QObject* owner = chosen->parent(); owner != nullptr && owner != menu.get(); owner = owner->parent()) {
    // An action can be enabled itself while a submenu around it is not, so each enclosing submenu
    // is checked up to the root menu.
    if (auto const* const submenu = qobject_cast<QMenu const*>(owner);
        submenu != nullptr && !submenu->isEnabled()) {
      return std::nullopt;
    }
  }
  return idOf(*chosen);
}

}  // namespace qor::ui::qt

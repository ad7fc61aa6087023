/*
 * Turns menus and item models into plain strings that tests can compare, and plays the user's part
 * for menus and right clicks. A MenuPicker hands its runner to a control; when the control opens a
 * menu, the runner records it through describe() and answers the action to choose. structureOf()
 * and rowOf() read a model through its public interface only, so they see what a Qt view would.
 */
#include "QtTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFont>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace qor::ui::qt::test {

namespace {

// Walks the menu depth first and appends to out, so a submenu's lines follow its own title, two
// blanks deeper.
void describe(QMenu const& menu, std::string const& indent, std::vector<std::string>& out) {
  for (QAction const* const action : menu.actions()) {
    if (action->isSeparator()) {
      out.push_back(indent + "-");
      continue;
    }
    std::optional<int> const id = QtPopupMenu::idOf(*action);
    // An action without an id, such as a submenu's title, gets ">" in place of the number: ">More"
    // against "1:Delete b".
    std::string line =
        indent + (id ? std::to_string(*id) + ":" : std::string(">")) + action->text().toStdString();
    // A submenu can be disabled through its title action or through the menu itself, so both are
    // asked.
    if (!action->isEnabled() || (action->menu() != nullptr && !action->menu()->isEnabled())) {
      line += " (disabled)";
    }
    if (action->isChecked()) {
      line += " (checked)";
    }
    out.push_back(line);
    if (QMenu const* const submenu = action->menu()) {
      describe(*submenu, indent + "  ", out);
    }
  }
}

}  // namespace

std::string structureOf(QAbstractItemModel const& model, QModelIndex const& parent) {
  std::string out;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    QModelIndex const index = model.index(row, 0, parent);
    if (row > 0) {
      out += " ";
    }
    std::string const text = model.data(index).toString().toStdString();
    QVariant const font = model.data(index, Qt::FontRole);
    bool const bold = font.isValid() && font.value<QFont>().bold();
    out += bold ? "*" + text + "*" : text;
    // The recursion takes this row as the new parent: for "a[x y] b", row a appends "[x y]" before
    // the loop adds the blank and b.
    if (model.rowCount(index) > 0) {
      out += "[" + structureOf(model, index) + "]";
    }
  }
  return out;
}

std::string rowOf(QAbstractItemModel const& model, int row) {
  std::string out;
  for (int column = 0; column < model.columnCount(); ++column) {
    out += (column > 0 ? " | " : "") + model.data(model.index(row, column)).toString().toStdString();
  }
  return out;
}

QtPopupMenu::Runner MenuPicker::runner() {
  // The runner refers back to this picker, so a test can change pick between two menus, and the
  // picker must outlive the runner's last call.
  return [this](QMenu& menu, QPoint const& /*globalPosition*/) -> QAction* {
    ++runs;
    shown.clear();
    describe(menu, "", shown);
    if (pickText) {
      for (QAction* const action : menu.findChildren<QAction*>()) {
        // The search covers nested submenus too. Requiring an id skips submenu titles, which
        // cannot be chosen.
        if (action->text().toStdString() == *pickText && QtPopupMenu::idOf(*action)) {
          return action;
        }
      }
      return nullptr;
    }
    return pick ? QtPopupMenu::findAction(menu, *pick) : nullptr;
  };
}

void rightClick(QWidget& viewport, QPoint const& position) {
  QTest::mouseClick(&viewport, Qt::RightButton, Qt::NoModifier, position);
  QContextMenuEvent event(QContextMenuEvent::Mouse, position, viewport.mapToGlobal(position));
  QApplication::sendEvent(&viewport, &event);
}

std::string savePng(QWidget& widget, std::string const& name) {
  QString const path = QDir::temp().filePath(QString::fromStdString(name));
  widget.grab().save(path, "PNG");
  return path.toStdString();
}

}  // namespace qor::ui::qt::test

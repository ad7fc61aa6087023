#pragma once

#include "QorIssueUi/Qt/QtPopupMenu.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qor::ui::qt::test {

// A model's rows as a string, "a[x y] b": display texts separated by blanks, children in brackets;
// "*a*" when the row is bold. Only column 0 is walked.
[[nodiscard]] std::string structureOf(QAbstractItemModel const& model, QModelIndex const& parent = {});

// One row of a table model: its cells' display texts joined by " | ".
[[nodiscard]] std::string rowOf(QAbstractItemModel const& model, int row);

// Runs Qt's model tester on a model for its lifetime; its complaints fail the running test (the
// test binary turns them into failures).
class ModelTester {
 public:
  explicit ModelTester(QAbstractItemModel* model)
      : m_tester(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning)) {}

 private:
  std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// A menu runner for tests: it records the menu it was shown (one line per action, "id:text",
// "-" for a separator, submenus indented, " (disabled)" and " (checked)" appended) and picks the
// action with the id or the text it was told, or none.
class MenuPicker {
 public:
  std::optional<int> pick;
  std::optional<std::string> pickText;
  std::vector<std::string> shown;
  int runs = 0;

  [[nodiscard]] QtPopupMenu::Runner runner();
};

// Sends a right click (press, release and the context-menu event) to the viewport point.
void rightClick(QWidget& viewport, QPoint const& position);
// Saves what the widget shows as a PNG; answers the path.
std::string savePng(QWidget& widget, std::string const& name);

}  // namespace qor::ui::qt::test

#pragma once

#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/Qor/Ui/EditBox.h"
#include "QorIssueUi/Qor/Ui/ListBox.h"
#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/Qor/Ui/Window.h"
#include "QorIssueUi/Qt/QtButton.h"
#include "QorIssueUi/Qt/QtEditBox.h"
#include "QorIssueUi/Qt/QtImageCatalogue.h"
#include "QorIssueUi/Qt/QtLabel.h"
#include "QorIssueUi/Qt/QtListBox.h"
#include "QorIssueUi/Qt/QtListControl.h"
#include "QorIssueUi/Qt/QtTreeControl.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableView;
class QTreeView;

namespace qor::ui::qt {

// A toolkit control as the host hands it to the panel (the shared wrapper), its Qt native (for
// the host's own settings and for tests) and the widget to place into a layout.
//
// Lifetimes. The wrapper owns the native: `native` is valid as long as `control` lives. The widget
// is created without a parent; while it has none, the native owns it and deletes it with itself.
// Once the host gives it a parent (QLayout::addWidget, QWidget::setParent), the Qt parent owns it.
// Either side may then go first:
// - the widget dies with its parent: the native notices, exists() answers false, commands do
//   nothing and queries answer empty values, and no event is raised any more;
// - the wrapper dies first: the native disconnects from the widget and the widget stays with its
//   parent, inert (a tree or list then shows no rows; nothing it does reaches the module).
// A QApplication must exist before any factory is called and must outlive every widget.
template <class TWrapper, class TNative, class TWidget>
struct QtControl {
  std::shared_ptr<TWrapper> control;
  TNative* native = nullptr;
  TWidget* widget = nullptr;
};

// A plain window (labels, count displays): a QLabel showing the window text.
[[nodiscard]] QtControl<Window, QtLabel, QLabel> makeQtLabel();
// A QPushButton labelled with the window text; a checkable one (the filter buttons) toggles its
// checked state on each click before Window::clicked is raised.
[[nodiscard]] QtControl<Button, QtButton, QPushButton> makeQtButton(bool checkable = false);
// A QLineEdit; every change of its text raises EditBox::textChanged.
[[nodiscard]] QtControl<EditBox, QtEditBox, QLineEdit> makeQtEditBox();
// A single-selection QListView over a model that holds no item per line.
[[nodiscard]] QtControl<ListBox, QtListBox, QListView> makeQtListBox();
// A virtual report list: a QTableView over a model that asks the wrapper for every cell.
[[nodiscard]] QtControl<ListControl, QtListControl, QTableView> makeQtListControl();
// A QTreeView over the tree the wrapper is given. Node images (the Guids the wrapper's image
// function answers) are looked up in `images`, which may be null (no icons) and is shared.
[[nodiscard]] QtControl<TreeControl, QtTreeControl, QTreeView> makeQtTreeControl(
    std::shared_ptr<QtImageCatalogue const> images = nullptr);

}  // namespace qor::ui::qt

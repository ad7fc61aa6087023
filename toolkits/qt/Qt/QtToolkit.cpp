/*
 * Builds each Qt native, wraps it in its toolkit control and answers the pair together with the
 * bare widget; all the factories go through one template, so the ownership handover is written
 * once.
 */
#include "QorIssueUi/Qt/QtToolkit.h"

#include <utility>

namespace qor::ui::qt {

namespace {

// The caller names the three types, and `args` reach the wrapper's constructor after the native,
// as `checkable` does for a button.
template <class TWrapper, class TNative, class TWidget, class... WrapperArgs>
QtControl<TWrapper, TNative, TWidget> make(std::unique_ptr<TNative> native, WrapperArgs... args) {
  // Both raw pointers are taken before the move: afterwards `native` is null and only the wrapper
  // owns the object.
  TNative* const raw = native.get();
  TWidget* const widget = raw->widget();
  return {std::make_shared<TWrapper>(std::move(native), args...), raw, widget};
}

}  // namespace

QtControl<Window, QtLabel, QLabel> makeQtLabel() {
  return make<Window, QtLabel, QLabel>(std::make_unique<QtLabel>());
}

QtControl<Button, QtButton, QPushButton> makeQtButton(bool checkable) {
  return make<Button, QtButton, QPushButton>(std::make_unique<QtButton>(), checkable);
}

QtControl<EditBox, QtEditBox, QLineEdit> makeQtEditBox() {
  return make<EditBox, QtEditBox, QLineEdit>(std::make_unique<QtEditBox>());
}

QtControl<ListBox, QtListBox, QListView> makeQtListBox() {
  return make<ListBox, QtListBox, QListView>(std::make_unique<QtListBox>());
}

QtControl<ListControl, QtListControl, QTableView> makeQtListControl() {
  return make<ListControl, QtListControl, QTableView>(std::make_unique<QtListControl>());
}

QtControl<TreeControl, QtTreeControl, QTreeView> makeQtTreeControl(
    std::shared_ptr<QtImageCatalogue const> images) {
  return make<TreeControl, QtTreeControl, QTreeView>(std::make_unique<QtTreeControl>(std::move(images)));
}

}  // namespace qor::ui::qt

#pragma once

#include "QorIssueUi/Qor/Ui/ListBoxNativeInterface.h"
#include "QorIssueUi/Qt/QtListBoxModel.h"
#include "QorIssueUi/Qt/QtPopupMenu.h"
#include "QorIssueUi/Qt/QtWindowBase.h"

#include <QListView>
#include <QPointer>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace qor::ui {
class ListBox;
}  // namespace qor::ui

namespace qor::ui::qt {

// A single-selection list box over a QListView and its own model (QtListBoxModel), which holds
// no item per line: lines handed over with setItems stay the caller's object and are turned into
// text only for the rows painted. Program changes (deleteAllItems, addItem, setItems) raise
// nothing; the user's selection of a line raises ListBox::selectionChanged with its index, a double
// click or Enter raises itemActivated, a right click raises contextMenu and shows the menu that its
// handlers filled (the chosen id is not reported: the list box has no menu-item event).
//
// Added lines reach the model together, once the events waiting now are handled (before
// the next paint) or when the box is asked about its lines: one insertion instead of one per line,
// which for a hundred thousand lines took most of a second.
class QtListBox final : public QtWindowBase<ListBoxNativeInterface, QListView> {
 public:
  QtListBox();
  ~QtListBox() override;

  // ListBoxNativeInterface
  void attachListBox(ListBox& box) override;
  void deleteAllItems() override;
  void addItem(std::string const& text) override;
  void setItems(std::shared_ptr<ListBoxLines const> const& lines) override;
  [[nodiscard]] std::size_t getItemCount() const override;
  [[nodiscard]] std::string getItemText(std::size_t index) const override;
  [[nodiscard]] std::size_t getSelectedItemCount() const override;
  [[nodiscard]] std::optional<std::size_t> getSelectedItem() const override;

  // How the context menu is shown (see QtPopupMenu); an empty runner restores QMenu::exec.
  void menuRunnerSet(QtPopupMenu::Runner runner) { m_menuRunner = std::move(runner); }

 private:
  void onCurrentRowChanged(int row);
  void onContextMenu(QPoint const& position);
  // The lines added since the last flush, into the widget.
  void flush() const;

  [[nodiscard]] std::optional<std::size_t> selectedRow() const;

  ListBox* m_box = nullptr;
  QPointer<QtListBoxModel> m_model;  // owned by the view
  // Program changes of the lines move Qt's current row too; they are not the user's selection.
  mutable bool m_programChange = false;
  QtPopupMenu::Runner m_menuRunner;
  // Added, not yet in the widget (the lines are the box's state either way: const queries flush).
  mutable QStringList m_pending;
};

}  // namespace qor::ui::qt

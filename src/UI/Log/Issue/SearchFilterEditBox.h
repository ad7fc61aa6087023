#pragma once

#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/Qor/Ui/EditBox.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBoxOwnerInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// The edit box in which the user types the search text; every change of its text goes to the
// panel as the new search filter. The edit box is the only place the text lives.
//
// The owner is held weakly, so the box never keeps the panel alive. The text-changed handlers are
// disconnected when the wrapper is destroyed, so an edit box that outlives it calls nothing.
class SearchFilterEditBox {
 public:
  explicit SearchFilterEditBox(std::shared_ptr<qor::ui::EditBox> editBox);
  virtual ~SearchFilterEditBox();
  SearchFilterEditBox(SearchFilterEditBox const&) = delete;
  SearchFilterEditBox& operator=(SearchFilterEditBox const&) = delete;

  // Remembers `owner` (replacing an earlier one) and listens to the edit box's text changes.
  // Calling it twice listens twice.
  virtual void initializeHandlers(std::shared_ptr<SearchFilterEditBoxOwnerInterface> const& owner);
  [[nodiscard]] virtual std::shared_ptr<qor::ui::EditBox> const& getEditBox() const { return m_editBox; }
  // Empties the text when the edit box's window exists. The owner hears of it only through the
  // toolkit's text-changed event.
  virtual void clearText();
  // Always goes to the toolkit, also with the text already shown.
  virtual void setText(std::string const& text);
  // Empty when the edit box has no window.
  [[nodiscard]] virtual std::string const getText() const;  // NOLINT(readability-const-return-type)

 private:
  void onEditBoxTextChanged(qor::Event<qor::ui::Window, void, std::string const&>& event,
                            std::string const& text);

  std::shared_ptr<qor::ui::EditBox> m_editBox;
  std::weak_ptr<SearchFilterEditBoxOwnerInterface> m_owner;
  std::vector<qor::ScopedEventConnection> m_connections;  // last: disconnected first
};

}  // namespace qor::log::issue::ui

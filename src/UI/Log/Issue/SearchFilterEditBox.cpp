/*
 * Ties a toolkit edit box to the owner that filters by its text: nothing is forwarded until
 * initializeHandlers has run, and with a null edit box the setters do nothing and getText returns
 * an empty string.
 */
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"

#include <utility>

namespace qor::log::issue::ui {

SearchFilterEditBox::SearchFilterEditBox(std::shared_ptr<qor::ui::EditBox> editBox)
    : m_editBox(std::move(editBox)) {}

SearchFilterEditBox::~SearchFilterEditBox() = default;

void SearchFilterEditBox::initializeHandlers(
    std::shared_ptr<SearchFilterEditBoxOwnerInterface> const& owner) {
  m_owner = owner;
  if (m_editBox) {
    // The handler captures this, so its connection is kept in m_connections, which ends it
    // together with this object.
    m_connections.emplace_back(m_editBox->textChanged.append(
        [this](auto& event, std::string const& text) { onEditBoxTextChanged(event, text); }));
  }
}

void SearchFilterEditBox::clearText() {
  if (m_editBox && m_editBox->exists()) {
    m_editBox->setText(std::string());
  }
}

void SearchFilterEditBox::setText(std::string const& text) {
  if (m_editBox) {
    m_editBox->setText(text);
  }
}

std::string const SearchFilterEditBox::getText() const {  // NOLINT(readability-const-return-type)
  return m_editBox ? m_editBox->getText() : std::string();
}

void SearchFilterEditBox::onEditBoxTextChanged(
    qor::Event<qor::ui::Window, void, std::string const&>& /*event*/, std::string const& text) {
  // Once the owner is destroyed the lock fails and the change is dropped.
  if (auto const owner = m_owner.lock()) {
    owner->vSetSearchFilter(text);
  }
}

}  // namespace qor::log::issue::ui

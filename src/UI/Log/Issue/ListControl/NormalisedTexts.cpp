/*
 * Normalises a text by passing its characters and length to stringUpdate in mode 0.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include "QorIssueUi/Qor/String/StringUpdate.h"

namespace qor::log::issue::ui {

std::string NormalisedTexts::normalised(std::string const& text) {
  return str::details::stringUpdate(text.data(), text.size(), 0);
}

}  // namespace qor::log::issue::ui

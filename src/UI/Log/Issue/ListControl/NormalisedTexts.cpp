#include "UI/Log/Issue/ListControl/NormalisedTexts.h"

#include "Qor/String/StringUpdate.h"

#include <algorithm>

namespace qor::log::issue::ui {

std::string NormalisedTexts::normalised(std::string const& text) {
  return str::details::stringUpdate(text.data(), text.size(), 0);
}

void NormalisedTexts::clear() {
  m_texts.clear();
  m_ends.clear();
}

void NormalisedTexts::assign(std::vector<std::string> const& texts) {
  clear();
  std::size_t bytes = 0;
  for (auto const& text : texts) {
    bytes += text.size();
  }
  // Exact, as normalising never lengthens a text: no slack is kept per row.
  m_texts.reserve(bytes);
  m_ends.reserve(texts.size());
  for (auto const& text : texts) {
    append(text);
  }
}

void NormalisedTexts::reserve(std::size_t bytes) {
  m_texts.reserve(m_texts.size() + bytes);
}

void NormalisedTexts::append(std::string const& text) {
  m_texts += normalised(text);
  m_ends.push_back(m_texts.size());
}

bool NormalisedTexts::contains(std::string const& normalisedNeedle) const {
  if (normalisedNeedle.empty()) {
    return !m_ends.empty();
  }
  for (std::size_t at = m_texts.find(normalisedNeedle); at != std::string::npos;
       at = m_texts.find(normalisedNeedle, at + 1)) {
    // The text holding position `at` is the first one ending after it; an occurrence running
    // past that end spans two texts and does not count.
    auto const end = std::upper_bound(m_ends.begin(), m_ends.end(), at);
    if (end != m_ends.end() && at + normalisedNeedle.size() <= *end) {
      return true;
    }
  }
  return false;
}

}  // namespace qor::log::issue::ui

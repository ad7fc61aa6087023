#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// A row's texts normalised for the search, kept back to back in one string with the end of each
// text, so a row holds one allocation for all of them instead of one per text, and a search
// makes one pass instead of one per text. A match must lie within one text, as if each text were
// searched on its own: "long Ärger" is not found in "Pipe too long" followed by "Ärger".
class NormalisedTexts {
 public:
  // The mapping every text and every needle goes through: case folding (str::details::stringUpdate
  // mode 0), which never makes a text longer.
  [[nodiscard]] static std::string normalised(std::string const& text);

  void clear();
  // Replaces the texts with the normalised copies of `texts`.
  void assign(std::vector<std::string> const& texts);
  // Room for `bytes` more of text, so that a run of appends allocates once.
  void reserve(std::size_t bytes);
  // Adds the normalised copy of `text`.
  void append(std::string const& text);
  // True when one of the texts contains `normalisedNeedle` (already normalised). The empty
  // needle is in every text, so it is found when there is any text, even an empty one.
  [[nodiscard]] bool contains(std::string const& normalisedNeedle) const;

 private:
  std::string m_texts;
  std::vector<std::size_t> m_ends;  // exclusive end of each text in m_texts, ascending
};

}  // namespace qor::log::issue::ui

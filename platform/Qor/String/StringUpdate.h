#pragma once

#include <cstddef>
#include <string>

namespace str::details {

// A normalising copy of UTF-8 text. Mode 0 folds case so that texts differing only in letter
// case match: ASCII, Latin-1 and Latin Extended-A letters are folded to lower case ("Ä" and "ä",
// "Ø" and "ø" give the same result), following Unicode's simple case folding; "İ" folds to "i"
// and long "ſ" to "s", so the result is never longer than the input. Other code points are
// copied unchanged. Invalid UTF-8 is copied byte by byte and never read past `length`. Other
// modes copy unchanged. A null `text` yields an empty result.
std::string stringUpdate(char const* text, std::size_t length, int mode = 0);

}  // namespace str::details

#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qor::test {

// Texts with every kind of character that some format on the way treats specially: C0 controls,
// DEL, C1 controls, tab, CR and LF, backslash, both quotes, XML's "</" and "]]>", JSON's "\u"
// spelled out, SQL and COPY metacharacters, characters beyond the BMP, combining marks, bidi
// marks, U+2028/U+2029, a byte-order mark and a 64 kB text. All valid UTF-8 without NUL (what a
// project file may carry and every store keeps); NUL, which the server store refuses, is offered
// on its own. One generator for every round trip, so that a class added here reaches all of them.
class HostileTexts {
 public:
  struct Text {
    std::string name;
    std::string text;
  };

  // One text per class, then a few mixes of all of them.
  [[nodiscard]] static std::vector<Text> all();
  // Short texts only (no 64 kB one), for places where many are shown at once.
  [[nodiscard]] static std::vector<Text> shortOnes();
  // A random text of up to `codePoints` code points drawn from every class.
  [[nodiscard]] static std::string random(std::mt19937& random, std::size_t codePoints);
  // The code point as UTF-8.
  [[nodiscard]] static std::string utf8(std::uint32_t codePoint);
};

}  // namespace qor::test

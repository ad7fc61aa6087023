/*
 * Turns one table of character classes into named test texts. Each class yields a text of its own,
 * and random() draws from the same table, so a class added there reaches the fixed texts, the
 * mixes and the large text alike. Code points are encoded by hand, which puts the duty to list
 * only valid ones on the table. The generators start from fixed seeds, so repeated runs of one
 * build give the same texts.
 */
#include "Qor/TestSupport/HostileTexts.h"

#include <array>

namespace qor::test {

namespace {

// The classes, each as the code points it is drawn from.
struct CharacterClass {
  char const* name;
  std::vector<std::uint32_t> codePoints;
};

// Built on the first call and then shared. No class may be empty, because random() picks an index
// up to size() - 1, and none may hold a surrogate, because utf8() would encode it unchecked.
std::vector<CharacterClass> const& classes() {
  static std::vector<CharacterClass> const kClasses = [] {
    std::vector<CharacterClass> out;
    CharacterClass c0{"C0 controls", {}};
    // Starts at 1 to leave NUL out; tab, LF and CR are skipped because they have classes of their
    // own below.
    for (std::uint32_t c = 0x01; c < 0x20; ++c) {
      if (c != '\t' && c != '\n' && c != '\r') {
        c0.codePoints.push_back(c);
      }
    }
    out.push_back(c0);
    out.push_back({"DEL", {0x7F}});
    CharacterClass c1{"C1 controls", {}};
    for (std::uint32_t c = 0x80; c <= 0x9F; ++c) {
      c1.codePoints.push_back(c);
    }
    out.push_back(c1);
    out.push_back({"tab", {'\t'}});
    // The order matters once joined: this class gives one CR LF pair.
    out.push_back({"line breaks", {'\r', '\n'}});
    out.push_back({"backslash", {'\\'}});
    out.push_back({"quotes", {'"', '\''}});
    out.push_back({"markup", {'<', '/', '>', '&', ']', ';'}});
    out.push_back({"SQL and COPY", {'$', '%', '.', 'N', '-', '?', ':'}});
    out.push_back({"letters", {'a', 'Z', '0', ' ', 0xE4, 0x00DF, 0x20AC, 0x65E5}});
    out.push_back({"beyond the BMP", {0x1F600, 0x1F525, 0x10348, 0x10FFFF}});
    out.push_back({"combining marks", {0x0301, 0x0308, 0x20DD}});
    out.push_back({"bidi marks", {0x200E, 0x200F, 0x202E, 0x2066, 0x05D0, 0x0627}});
    out.push_back({"separators and specials", {0x2028, 0x2029, 0xFEFF, 0x00A0, 0xFFFD}});
    return out;
  }();
  return kClasses;
}

std::string joined(std::vector<std::uint32_t> const& codePoints) {
  std::string out;
  for (std::uint32_t const c : codePoints) {
    out += HostileTexts::utf8(c);
  }
  return out;
}

}  // namespace

// Picks one to four bytes by range and checks nothing else. U+20AC takes three: 0xE0 | 0x2, 0x80 |
// 0x02 and 0x80 | 0x2C, which is E2 82 AC.
std::string HostileTexts::utf8(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::vector<HostileTexts::Text> HostileTexts::shortOnes() {
  std::vector<Text> out;
  for (CharacterClass const& c : classes()) {
    // The brackets keep the class off the ends of the text; blanks at the ends are tested by
    // "padded".
    out.push_back({c.name, "<" + joined(c.codePoints) + ">"});
  }
  // What each format on the way would take for its own syntax, spelled out whole.
  out.push_back({"escapes spelled out", R"(C:\new\table \u0041 \N \. %41 &amp; &#10;)"});
  out.push_back({"XML ends", "</Title>]]><![CDATA[x]]><!-- -->"});
  out.push_back({"SQL", "'; DROP TABLE issues; -- $1::text"});
  out.push_back({"padded", "  spaces and\ttabs at both ends\t "});
  std::mt19937 random(2027);
  for (int i = 0; i < 4; ++i) {
    out.push_back({"mix " + std::to_string(i), HostileTexts::random(random, 40)});
  }
  return out;
}

std::vector<HostileTexts::Text> HostileTexts::all() {
  std::vector<Text> out = shortOnes();
  std::mt19937 random(64);
  std::string large;
  // size() counts bytes, so the text ends at 65536 bytes or at most 255 above, as a chunk adds up
  // to 64 * 4. An empty chunk only costs another round.
  while (large.size() < 64 * 1024) {
    large += HostileTexts::random(random, 64);
  }
  out.push_back({"64 kB of every class", large});
  return out;
}

// The length is drawn first and may be 0. Drawing the class before the code point gives DEL, alone
// in its class, the same share as all 32 C1 controls together.
std::string HostileTexts::random(std::mt19937& random, std::size_t codePoints) {
  std::vector<CharacterClass> const& all = classes();
  std::size_t const count = std::uniform_int_distribution<std::size_t>(0, codePoints)(random);
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    CharacterClass const& c = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
    out += utf8(c.codePoints[std::uniform_int_distribution<std::size_t>(0, c.codePoints.size() - 1)(random)]);
  }
  return out;
}

}  // namespace qor::test

/*
 * Reads JSON step by step, from a source in chunks or from a text in memory, as the caller asks
 * for it. The caller looks at the next value with peekValue() and then calls the matching begin or
 * read method, or skipValue(); nextKey() and nextItem() walk an object or list and close it when
 * they return false, and finish() checks the end. All of them take bytes through peekByte(), which
 * refills the buffer, and keep offsets and line counts up to date, from which the fail methods
 * build the position in the ProjectFileError they throw.
 */
#include "ProjectFile/JsonPullParser.h"

#include "ProjectFile/ProjectFileError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_set>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qor::issuelog {

namespace {

// The bytes before those of a chunk kept for "last read" in messages.
constexpr std::size_t kHistoryBytes = 64;
// Limits the text kept of a number, so that a very long one does not fill memory; its value and
// range are worked out apart from this text.
constexpr std::size_t kNumberTextBytes = 64;
// Digits after these are dropped from the range check, but those before the point still count
// towards the power of ten.
constexpr std::size_t kSignificantDigits = 20;

// Bytes that end the quick run through a text: quote, backslash, control characters and the
// start of a multi-byte sequence.
constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> stop{};
  for (std::size_t i = 0; i < 256; ++i) {
    stop[i] = i < 0x20 || i == '"' || i == '\\' || i >= 0x80;
  }
  return stop;
}();

// The end of the run of bytes from `from` that need no look: no quote, backslash, control
// character or start of a multi-byte sequence. Sixteen bytes at a time where the processor can.
char const* plainRunEnd(char const* from, char const* end) {
#if defined(__SSE2__)
  __m128i const quote = _mm_set1_epi8('"');
  __m128i const backslash = _mm_set1_epi8('\\');
  __m128i const space = _mm_set1_epi8(0x20);
  while (end - from >= 16) {
    __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from));
    // Signed, bytes from 0x80 up are negative: one comparison finds them and the control
    // characters.
    __m128i const stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                     _mm_cmplt_epi8(bytes, space));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first stop: a quote at
    // byte 5 gives a mask ending in 100000 and the result from + 5.
    int const mask = _mm_movemask_epi8(stop);
    if (mask != 0) {
      return from + __builtin_ctz(static_cast<unsigned>(mask));
    }
    from += 16;
  }
#endif
  // Handles the last bytes, fewer than sixteen, or the whole run without SSE2. The table has to
  // stop at the same bytes as the comparison above.
  while (from != end && !kStringStop[static_cast<unsigned char>(*from)]) {
    ++from;
  }
  return from;
}

int hexDigit(int c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Expects a code point up to U+10FFFF that is no surrogate, which scanString() checks first.
// U+20AC, for example, takes the three-byte branch and becomes 0xE2 0x82 0xAC.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// Writes the low 16 bits, filling the digits from the last to the first, so 0xA becomes "000A".
std::string hex4(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

// "invalid string: control character U+000A (LF) must be escaped to \u000A or \n".
std::string controlCharacterMessage(std::uint32_t c) {
  static constexpr std::array<char const*, 32> kNames{"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                                      "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                                      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                                      "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  // `c` indexes the table of 32 names, so it has to be below 0x20.
  std::string message = "invalid string: control character U+" + hex4(c) + " (" + kNames[c] +
                        ") must be escaped to \\u" + hex4(c);
  switch (c) {
    case '\b':
      message += " or \\b";
      break;
    case '\t':
      message += " or \\t";
      break;
    case '\n':
      message += " or \\n";
      break;
    case '\f':
      message += " or \\f";
      break;
    case '\r':
      message += " or \\r";
      break;
    default:
      break;
  }
  return message;
}

}  // namespace

// The buffer is the history area followed by room for one chunk. The three pointers start equal,
// so the first peekByte() reads a chunk. A chunk size of 0 is raised to 1, since a read of no
// bytes means the end of the input. The source is not owned and has to outlive the parser.
JsonPullParser::JsonPullParser(Source& source, std::string fileName, std::size_t chunkBytes)
    : m_source(&source),
      m_fileName(std::move(fileName)),
      m_buffer(kHistoryBytes + std::max<std::size_t>(chunkBytes, 1)),
      m_chunkBytes(std::max<std::size_t>(chunkBytes, 1)) {
  m_begin = m_current = m_end = m_buffer.data() + kHistoryBytes;
  m_frames.reserve(kMaxNesting);
}

// The text is parsed in place without a copy, so its bytes have to outlive the parser.
JsonPullParser::JsonPullParser(std::string_view text, std::string fileName)
    : m_fileName(std::move(fileName)),
      m_begin(text.data()),
      m_current(text.data()),
      m_end(text.data() + text.size()) {
  m_frames.reserve(kMaxNesting);
}

// Reads the next chunk and returns false at the end of the input. It may only be called once
// m_current has reached m_end, because the bytes in hand are overwritten. After the end has been
// seen the source is not asked again.
bool JsonPullParser::refill() {
  if (m_source == nullptr || m_ended) {
    m_ended = true;
    return false;
  }
  // Keep the last bytes in front of the new ones, for messages about a token that started there.
  std::size_t const keep =
      std::min<std::size_t>(kHistoryBytes, static_cast<std::size_t>(m_end - m_buffer.data()));
  char* const start = m_buffer.data() + kHistoryBytes;
  // The ranges overlap when a chunk is shorter than the history, so this has to be memmove(). With
  // chunks of one byte the history slides along by one byte per refill.
  std::memmove(start - keep, m_end - keep, keep);
  // Has to happen before m_begin and m_end are set anew: it adds the length of the old chunk,
  // which keeps offset() continuous across the refill.
  m_beginOffset += static_cast<std::uint64_t>(m_end - m_begin);
  std::size_t const count = m_source->read(start, m_chunkBytes);
  m_begin = m_current = start;
  m_end = start + count;
  if (count == 0) {
    m_ended = true;
    return false;
  }
  return true;
}

// Returns the next byte as 0 to 255 without consuming it, or -1 at the end of the input. The cast
// keeps a byte of 0xFF from looking like that -1. After a result other than -1, m_current points
// at a byte in hand and may be advanced by one.
int JsonPullParser::peekByte() {
  if (m_current == m_end && !refill()) {
    return -1;
  }
  return static_cast<unsigned char>(*m_current);
}

// Counts bytes from the start of the input, not from the start of the chunk.
std::uint64_t JsonPullParser::offset() const {
  return m_beginOffset + static_cast<std::uint64_t>(m_current - m_begin);
}

void JsonPullParser::skipWhiteSpace() {
  for (;;) {
    while (m_current != m_end) {
      char const c = *m_current;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++m_current;
      } else if (c == '\n') {
        ++m_current;
        ++m_line;
        // Taken after the step past the line feed, so it is the offset of the next line's first
        // byte. A carriage return counts as plain white space, so CR LF adds one line.
        m_lineStart = offset();
      } else {
        return;
      }
    }
    if (!refill()) {
      return;
    }
  }
}

void JsonPullParser::failAt(std::uint64_t at, std::string const& detail) const {
  failAt(at, m_line, m_lineStart, detail);
}

// Columns count bytes from 1: offset 25 in a line that starts at 20 is column 6.
void JsonPullParser::failAt(std::uint64_t at, std::uint64_t line, std::uint64_t lineStart,
                            std::string const& detail) const {
  // Line breaks outside white space end the parse where they stand, so the line counted while
  // skipping white space is the line of `at`.
  std::uint64_t const column = at >= lineStart ? at - lineStart + 1 : 1;
  throw ProjectFileError(m_fileName, static_cast<std::size_t>(line), static_cast<std::size_t>(column),
                         detail);
}

std::string JsonPullParser::lastRead(std::uint64_t at) const {
  // The bytes of the token from its start up to and including `at`, as far as they are in hand.
  std::uint64_t const available =
      m_source == nullptr
          ? 0
          : m_beginOffset -
                std::min<std::uint64_t>(m_beginOffset, static_cast<std::uint64_t>(m_begin - m_buffer.data()));
  std::uint64_t const endOffset = m_beginOffset + static_cast<std::uint64_t>(m_end - m_begin);
  // `available` is the first offset still in the buffer. With m_beginOffset at 1000 and 64 bytes
  // of history it is 936, so a token that started at 900 is shown as "..." and its bytes from 936
  // on.
  std::uint64_t const from = std::max(m_tokenStart, available);
  // At the end of the input there is no byte at `at`, so the range is cut to what was read.
  std::uint64_t const to = std::min(at + 1, endOffset);
  std::string text = from > m_tokenStart ? "..." : "";
  if (from < to) {
    char const* const first =
        m_begin + (static_cast<std::ptrdiff_t>(from) - static_cast<std::ptrdiff_t>(m_beginOffset));
    text.append(first, static_cast<std::size_t>(to - from));
  }
  return ProjectFileError::printable(text);
}

// Reports a token that is broken in itself, with the part read so far; failUnexpected() reports a
// well-formed token in the wrong place.
void JsonPullParser::failLexical(std::uint64_t at, std::string const& message, char const* context,
                                 char const* expected) const {
  std::string detail = std::string("syntax error while parsing ") + context + " - " + message +
                       "; last read: '" + lastRead(at) + "'";
  if (expected != nullptr) {
    detail += std::string("; expected ") + expected;
  }
  failAt(at, detail);
}

// Does not return. It scans the whole token it finds, so that a broken one is reported as such by
// the scan, and otherwise names it and points at its last byte. For `{"a":1 "b"}` the message is
// about an unexpected string literal where '}' was expected, at the closing quote of "b".
void JsonPullParser::failUnexpected(char const* context, char const* expected) {
  skipWhiteSpace();
  m_tokenStart = offset();
  // Where a value is expected, messages about a broken token leave out what was expected. finish()
  // also passes "value" but waits for the end of the input, so it is told apart here.
  bool const valuePosition = std::strcmp(context, "value") == 0 && std::strcmp(expected, "end of input") != 0;
  char const* const lexicalExpected = valuePosition ? nullptr : expected;
  std::string name;
  int const c = peekByte();
  m_tokenLast = offset();
  switch (c) {
    case -1:
      name = "end of input";
      break;
    case '{':
    case '}':
    case '[':
    case ']':
    case ':':
    case ',':
      name = std::string("'") + static_cast<char>(c) + "'";
      break;
    case '"':
      ++m_current;
      scanString(nullptr, context, lexicalExpected);
      name = "string literal";
      break;
    case 't':
    case 'f':
    case 'n':
      scanLiteral(context, lexicalExpected);
      name = c == 't' ? "true literal" : c == 'f' ? "false literal" : "null literal";
      break;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        Number ignored;
        // The range is not checked, so that a huge number in the wrong place is reported as
        // unexpected and not as an overflow.
        scanNumber(ignored, context, lexicalExpected, false);
        name = "number literal";
      } else {
        ++m_current;
        failLexical(m_tokenLast, "invalid literal", context, lexicalExpected);
      }
  }
  std::string detail = std::string("syntax error while parsing ") + context + " - unexpected " + name;
  detail += std::string("; expected ") + expected;
  failAt(m_tokenLast, detail);
}

// Decides by the first byte alone and does not consume it, so it may be called again. It also
// brings that byte into the buffer and skips the white space before it, which the begin and read
// methods rely on.
JsonPullParser::Value JsonPullParser::peekValue() {
  if (!m_started) {
    m_started = true;
    // A byte order mark may start the text.
    if (peekByte() == 0xEF) {
      // The message about a broken mark then shows the bytes from the very start.
      m_tokenStart = 0;
      for (int const expected : {0xEF, 0xBB, 0xBF}) {
        int const b = peekByte();
        if (b != expected) {
          std::uint64_t const at = offset();
          if (b != -1) {
            ++m_current;
          }
          failLexical(at, "invalid BOM; must be 0xEF 0xBB 0xBF if given", "value", nullptr);
        }
        ++m_current;
      }
    }
  }
  skipWhiteSpace();
  switch (peekByte()) {
    case '{':
      return Value::Object;
    case '[':
      return Value::Array;
    case '"':
      return Value::String;
    case 't':
      return Value::True;
    case 'f':
      return Value::False;
    case 'n':
      return Value::Null;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return Value::Number;
    default:
      failUnexpected("value", "'[', '{', or a literal");
  }
}

// Steps over the bracket without checking it, so peekValue() must have returned the matching kind.
// The limit also bounds the recursion of skipValue() and keeps m_frames within the capacity
// reserved in the constructors.
void JsonPullParser::enter(bool object) {
  if (m_frames.size() >= kMaxNesting) {
    failAt(offset(), "lists and objects are nested more than " + std::to_string(kMaxNesting) + " deep");
  }
  ++m_current;
  m_frames.push_back({object, true});
}

void JsonPullParser::beginObject() {
  enter(true);
}

void JsonPullParser::beginArray() {
  enter(false);
}

// Returns true with the parser just after the colon; the caller then has to read or skip exactly
// one value before the next call. At '}' the object is closed and `key` is left as it was.
bool JsonPullParser::nextKey(std::string& key) {
  Frame& frame = m_frames.back();
  skipWhiteSpace();
  int c = peekByte();
  if (frame.first) {
    if (c == '}') {
      ++m_current;
      m_frames.pop_back();
      return false;
    }
    if (c != '"') {
      failUnexpected("object key", "string literal");
    }
  } else {
    if (c == '}') {
      ++m_current;
      m_frames.pop_back();
      return false;
    }
    if (c != ',') {
      failUnexpected("object", "'}'");
    }
    // After a comma only a key may follow, so `{"a":1,}` fails here at the brace.
    ++m_current;
    skipWhiteSpace();
    c = peekByte();
    if (c != '"') {
      failUnexpected("object key", "string literal");
    }
  }
  frame.first = false;
  m_tokenStart = offset();
  ++m_current;
  key.clear();
  scanString(&key, "object key", "string literal");
  // Kept for failDuplicateKey(): the search for the colon and the reading of the value may move on
  // to other lines and overwrite m_tokenLast.
  m_keyLast = m_tokenLast;
  m_keyLine = m_line;
  m_keyLineStart = m_lineStart;
  skipWhiteSpace();
  if (peekByte() != ':') {
    failUnexpected("object separator", "':'");
  }
  ++m_current;
  return true;
}

// Returns true when a value should come next, and the caller has to read or skip it before calling
// again.
bool JsonPullParser::nextItem() {
  Frame& frame = m_frames.back();
  skipWhiteSpace();
  int const c = peekByte();
  if (c == ']') {
    ++m_current;
    m_frames.pop_back();
    return false;
  }
  if (frame.first) {
    frame.first = false;
    // The byte is not judged here: `[,1]` returns true and then fails in peekValue(), as does
    // `[1,]` after its comma.
    return true;
  }
  if (c != ',') {
    failUnexpected("array", "']'");
  }
  ++m_current;
  return true;
}

// To be called after the outermost value; only white space may follow it.
void JsonPullParser::finish() {
  skipWhiteSpace();
  if (peekByte() != -1) {
    failUnexpected("value", "end of input");
  }
}

// The caller has to keep the set of keys itself and call this before the next nextKey(), which
// overwrites the saved position.
void JsonPullParser::failDuplicateKey(std::string_view key) const {
  failAt(m_keyLast, m_keyLine, m_keyLineStart,
         "the key \"" + ProjectFileError::printable(key) + "\" is given twice in this object");
}

// Expects peekValue() to have returned String. `out` is replaced, not appended to.
void JsonPullParser::readString(std::string& out) {
  m_tokenStart = offset();
  ++m_current;
  out.clear();
  scanString(&out, "value", nullptr);
}

// Starts after the opening quote and consumes the closing one. Each turn copies a plain run and
// then deals with the one byte that stopped it. With `out` null the text is checked in the same
// way but not stored.
void JsonPullParser::scanString(std::string* out, char const* context, char const* expected) {
  for (;;) {
    // The quick run: plain ASCII letters.
    char const* const run = plainRunEnd(m_current, m_end);
    if (out != nullptr) {
      out->append(m_current, static_cast<std::size_t>(run - m_current));
    }
    m_current = run;
    int const c = peekByte();
    if (c == -1) {
      failLexical(offset(), "invalid string: missing closing quote", context, expected);
    }
    if (!kStringStop[static_cast<std::size_t>(c)]) {
      continue;  // the run reached the end of the bytes in hand
    }
    if (c == '"') {
      m_tokenLast = offset();
      ++m_current;
      return;
    }
    if (c < 0x20) {
      std::uint64_t const at = offset();
      ++m_current;
      failLexical(at, controlCharacterMessage(static_cast<std::uint32_t>(c)), context, expected);
    }
    if (c == '\\') {
      ++m_current;
      // Bytes are fetched one by one from here on, because an escape may be split between two
      // chunks.
      int const e = peekByte();
      std::uint64_t const at = offset();
      if (e == -1) {
        failLexical(at, "invalid string: missing closing quote", context, expected);
      }
      ++m_current;
      char decoded = 0;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          decoded = static_cast<char>(e);
          break;
        case 'b':
          decoded = '\b';
          break;
        case 'f':
          decoded = '\f';
          break;
        case 'n':
          decoded = '\n';
          break;
        case 'r':
          decoded = '\r';
          break;
        case 't':
          decoded = '\t';
          break;
        case 'u': {
          auto readHex = [&]() -> std::uint32_t {
            std::uint32_t value = 0;
            for (int i = 0; i < 4; ++i) {
              int const h = peekByte();
              std::uint64_t const hexAt = offset();
              int const digit = h == -1 ? -1 : hexDigit(h);
              if (h != -1) {
                ++m_current;
              }
              if (digit < 0) {
                failLexical(hexAt, "invalid string: '\\u' must be followed by 4 hex digits", context,
                            expected);
              }
              // The first digit ends up highest: the digits 0, 0, e, 9 give 0xE9.
              value = (value << 4) | static_cast<std::uint32_t>(digit);
            }
            return value;
          };
          std::uint32_t codePoint = readHex();
          if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            // Points at the last hex digit, which has just been consumed.
            failLexical(offset() - 1, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF",
                        context, expected);
          }
          if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            // A high surrogate needs a low one right after it.
            auto nextByte = [&](std::uint64_t& byteAt) {
              int const b = peekByte();
              byteAt = offset();
              if (b != -1) {
                ++m_current;
              }
              return b;
            };
            std::uint64_t pairAt = 0;
            // The second call is made only if the first found a backslash, so pairAt stays at the
            // byte that broke the pair.
            if (nextByte(pairAt) == '\\' && nextByte(pairAt) == 'u') {
              std::uint32_t const lowSurrogate = readHex();
              pairAt = offset() - 1;
              if (lowSurrogate >= 0xDC00 && lowSurrogate <= 0xDFFF) {
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // U+1F600.
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (lowSurrogate - 0xDC00);
                if (out != nullptr) {
                  appendUtf8(*out, codePoint);
                }
                continue;
              }
            }
            failLexical(pairAt, "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF",
                        context, expected);
          }
          if (out != nullptr) {
            appendUtf8(*out, codePoint);
          }
          // The text is already appended; going on would add the unused `decoded` as a zero byte.
          continue;
        }
        default:
          failLexical(at, "invalid string: forbidden character after backslash", context, expected);
      }
      if (out != nullptr) {
        out->push_back(decoded);
      }
      continue;
    }
    // A multi-byte UTF-8 sequence: the lead byte says how many continuation bytes follow and
    // which range the first of them must be in (no overlong forms, no surrogates, nothing past
    // U+10FFFF).
    int continuation = 0;
    int low = 0x80;
    int high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      continuation = 1;
    } else if (c == 0xE0) {
      continuation = 2;
      // 0xE0 followed by 0x80 to 0x9F would be a longer form of a code point below U+0800.
      low = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
      continuation = 2;
    } else if (c == 0xED) {
      continuation = 2;
      // 0xED followed by 0xA0 or more would be a surrogate, from U+D800 on.
      high = 0x9F;
    } else if (c == 0xF0) {
      continuation = 3;
      // A smaller second byte would give a code point below U+10000, which needs only three bytes.
      low = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      continuation = 3;
    } else if (c == 0xF4) {
      continuation = 3;
      // 0xF4 0x90 would already be U+110000.
      high = 0x8F;
    } else {
      std::uint64_t const at = offset();
      ++m_current;
      failLexical(at, "invalid string: ill-formed UTF-8 byte", context, expected);
    }
    // Collected here first, since the sequence may cross a refill and `out` should get it only
    // when it is complete.
    std::array<char, 4> sequence{static_cast<char>(c)};
    ++m_current;
    for (int i = 1; i <= continuation; ++i) {
      int const next = peekByte();
      std::uint64_t const at = offset();
      if (next != -1) {
        ++m_current;
      }
      // The -1 of the end of the input is below `low` too, so a cut-off sequence fails here.
      if (next < low || next > high) {
        failLexical(at, "invalid string: ill-formed UTF-8 byte", context, expected);
      }
      sequence[static_cast<std::size_t>(i)] = static_cast<char>(next);
      // Only the first continuation byte has a narrowed range; the others may be 0x80 to 0xBF.
      low = 0x80;
      high = 0xBF;
    }
    if (out != nullptr) {
      out->append(sequence.data(), static_cast<std::size_t>(continuation + 1));
    }
  }
}

JsonPullParser::Number JsonPullParser::readNumber() {
  m_tokenStart = offset();
  Number number;
  scanNumber(number, "value", nullptr, true);
  return number;
}

// Expects '-' or a digit as the next byte and a fresh `number`. It stops at the first byte that
// cannot belong to the number and leaves it to the next call.
void JsonPullParser::scanNumber(Number& number, char const* context, char const* expected, bool checkRange) {
  // What decides whether the value overflows a double: its leading significant digits and the
  // power of ten of the first of them.
  std::string significant;
  std::int64_t integerDigits = 0;  // significant digits before the point
  std::int64_t fractionZeros = 0;  // zeros after the point before the first significant digit
  std::int64_t exponent = 0;       // as written, saturated
  bool exponentNegative = false;
  // Consumes one byte and notes it as the last of the token; past the limit it is still consumed
  // but not kept in the text.
  auto take = [&]() {
    if (number.text.size() < kNumberTextBytes) {
      number.text.push_back(*m_current);
    }
    m_tokenLast = offset();
    ++m_current;
  };
  auto isDigit = [](int c) { return c >= '0' && c <= '9'; };
  auto failHere = [&](char const* message) {
    std::uint64_t const at = offset();
    if (peekByte() != -1) {
      ++m_current;
    }
    failLexical(at, message, context, expected);
  };
  if (peekByte() == '-') {
    number.negative = true;
    take();
    if (!isDigit(peekByte())) {
      failHere("invalid number; expected digit after '-'");
    }
  }
  if (peekByte() == '0') {
    // A leading zero stands alone: in `[01]` the number ends here, and nextItem() then fails at
    // the 1.
    take();
  } else {
    while (isDigit(peekByte())) {
      auto const digit = static_cast<std::uint64_t>(*m_current - '0');
      // Tested before multiplying. After 1844674407370955161 a 5 still fits and gives UINT64_MAX,
      // while a 6 does not. The product may wrap from then on, which does no harm because the
      // magnitude is cleared below.
      if (number.magnitude > (UINT64_MAX - digit) / 10) {
        number.fits = false;
      }
      number.magnitude = number.magnitude * 10 + digit;
      if (significant.size() < kSignificantDigits) {
        significant.push_back(*m_current);
      }
      ++integerDigits;
      take();
    }
  }
  if (peekByte() == '.') {
    number.whole = false;
    take();
    if (!isDigit(peekByte())) {
      failHere("invalid number; expected digit after '.'");
    }
    while (isDigit(peekByte())) {
      if (significant.empty() && *m_current == '0') {
        // Zeros count only before the first significant digit: 0.0025 has two of them and the
        // digits "25", while in 1.05 the zero is itself a kept digit.
        ++fractionZeros;
      } else if (significant.size() < kSignificantDigits) {
        significant.push_back(*m_current);
      }
      take();
    }
  }
  int const e = peekByte();
  if (e == 'e' || e == 'E') {
    number.whole = false;
    take();
    int const sign = peekByte();
    if (sign == '+' || sign == '-') {
      exponentNegative = sign == '-';
      take();
      if (!isDigit(peekByte())) {
        failHere("invalid number; expected digit after exponent sign");
      }
    } else if (!isDigit(sign)) {
      failHere("invalid number; expected '+', '-', or digit after exponent");
    }
    while (isDigit(peekByte())) {
      // The cap keeps a long exponent from overflowing the integer and is still far beyond the
      // range of a double.
      exponent = std::min<std::int64_t>(exponent * 10 + (*m_current - '0'), std::int64_t{1} << 40);
      take();
    }
  }
  if (!number.fits || !number.whole) {
    // A number with a point or an exponent has no magnitude even when its value is whole, such as
    // 1.0 or 1e3.
    number.magnitude = 0;
  }
  // Overflow: the first significant digit stands for 10^power; a double ends near 1.8e308.
  if (checkRange && !significant.empty() && significant.find_first_not_of('0') != std::string::npos) {
    // 123.4e5 has three integer digits, so the power is 2 + 5 = 7; 0.0025 gives -(2 + 1) = -3. A
    // zero such as 0e999 has no significant digits and does not get here.
    std::int64_t const power = (integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1)) +
                               (exponentNegative ? -exponent : exponent);
    bool overflow = power > 308;
    // Only at this power do the digits decide: 1.7e308 fits and 1.8e308 does not. Above it the
    // value is at least 1e309, and very small values are not refused.
    if (power == 308) {
      std::string const normalised = significant.substr(0, 1) + "." + significant.substr(1) + "e308";
      double value = 0;
      overflow = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value).ec ==
                 std::errc::result_out_of_range;
    }
    if (overflow) {
      failAt(m_tokenLast, "number overflow parsing '" + ProjectFileError::printable(number.text) + "'");
    }
  }
}

void JsonPullParser::readLiteral() {
  m_tokenStart = offset();
  scanLiteral("value", nullptr);
}

// The first letter picks the word, and a letter other than t or f means null, so callers have to
// check it first. What follows the word is left to the next call.
void JsonPullParser::scanLiteral(char const* context, char const* expected) {
  int const first = peekByte();
  std::string_view const literal = first == 't' ? "true" : first == 'f' ? "false" : "null";
  for (char const letter : literal) {
    int const c = peekByte();
    std::uint64_t const at = offset();
    if (c != -1) {
      ++m_current;
    }
    if (c != letter) {
      failLexical(at, "invalid literal", context, expected);
    }
    m_tokenLast = at;
  }
}

// Consumes one whole value with the same syntax checks as reading it, so a mistake in a part the
// caller does not use is still reported.
void JsonPullParser::skipValue() {
  switch (peekValue()) {
    case Value::Object: {
      beginObject();
      // One set per object, because the same key may appear again in a nested object.
      std::unordered_set<std::string> keys;
      std::string key;
      while (nextKey(key)) {
        if (!keys.insert(key).second) {
          failDuplicateKey(key);
        }
        skipValue();
      }
      break;
    }
    case Value::Array:
      beginArray();
      while (nextItem()) {
        skipValue();
      }
      break;
    case Value::String:
      m_tokenStart = offset();
      ++m_current;
      scanString(nullptr, "value", nullptr);
      break;
    case Value::Number:
      (void)readNumber();
      break;
    case Value::True:
    case Value::False:
    case Value::Null:
      readLiteral();
      break;
  }
}

}  // namespace qor::issuelog

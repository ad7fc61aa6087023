#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor::issuelog {

// A JSON reader that hands out one value at a time, straight from the bytes, so that a reader can
// keep what it needs and nothing else: no document is built and the text is never held whole
// (a file is read in chunks). The caller drives it in the grammar's order (peekValue, then the
// function of that kind of value); it checks the grammar, UTF-8, escapes and nesting, refuses a
// key given twice in one object, and reports every fault by throwing ProjectFileError with the
// line and column of the byte where it was found (the last byte of an unexpected token).
class JsonPullParser {
 public:
  // Where the bytes come from. `read` fills up to `capacity` bytes and returns how many; 0 means
  // the end. A source that fails throws ProjectFileError itself.
  class Source {
   public:
    virtual ~Source() = default;
    virtual std::size_t read(char* into, std::size_t capacity) = 0;
  };

  enum class Value { Object, Array, String, Number, True, False, Null };

  // A number literal as written: whether it is a whole number (no fraction, no exponent), its
  // sign and magnitude when that fits 64 bits, and its text for messages (cut after 64 bytes).
  struct Number {
    bool whole = true;
    bool negative = false;
    bool fits = true;  // magnitude < 2^64 (whole numbers only)
    std::uint64_t magnitude = 0;
    std::string text;
  };

  static constexpr std::size_t kMaxNesting = 64;

  // Reads from `source`, `chunkBytes` at a time; `text` given instead is read in place, without
  // copying.
  JsonPullParser(Source& source, std::string fileName, std::size_t chunkBytes = std::size_t{1} << 20);
  JsonPullParser(std::string_view text, std::string fileName);

  // Skips white space and says what the next value is; anything else is a syntax fault.
  Value peekValue();
  // The value peeked, consumed: '{' or '[' (counted against the nesting limit), a text decoded
  // into `out`, a number, true/false/null.
  void beginObject();
  void beginArray();
  void readString(std::string& out);
  Number readNumber();
  void readLiteral();
  // Skips one whole value of any kind, checking it as thoroughly as reading would.
  void skipValue();

  // In an object after beginObject: false at its end; otherwise the next key, decoded into
  // `key`, and the ':' after it. Keys are checked for repeats by the caller through
  // failDuplicateKey, or here for objects given to skipValue.
  bool nextKey(std::string& key);
  // In a list after beginArray: false at its end; otherwise a value follows.
  bool nextItem();
  // After the top-level value: only white space may follow.
  void finish();

  // Refuses the key just read as a repeat in its object.
  [[noreturn]] void failDuplicateKey(std::string_view key) const;

 private:
  struct Frame {
    bool object;
    bool first;
  };

  bool refill();
  int peekByte();
  void skipWhiteSpace();
  [[nodiscard]] std::uint64_t offset() const;
  void scanString(std::string* out, char const* context, char const* expected);
  // `checkRange`: refuse a value beyond the range of a double (a number where the grammar allows
  // none is refused as unexpected first).
  void scanNumber(Number& number, char const* context, char const* expected, bool checkRange);
  void scanLiteral(char const* context, char const* expected);
  void enter(bool object);
  [[noreturn]] void failAt(std::uint64_t at, std::string const& detail) const;
  [[noreturn]] void failAt(std::uint64_t at, std::uint64_t line, std::uint64_t lineStart,
                           std::string const& detail) const;
  [[noreturn]] void failLexical(std::uint64_t at, std::string const& message, char const* context,
                                char const* expected) const;
  // The next token is not what the grammar allows here: reads it for the message.
  [[noreturn]] void failUnexpected(char const* context, char const* expected);
  [[nodiscard]] std::string lastRead(std::uint64_t at) const;

  Source* m_source = nullptr;
  std::string m_fileName;
  std::vector<char> m_buffer;
  std::size_t m_chunkBytes = 0;
  char const* m_begin = nullptr;  // the bytes in hand
  char const* m_current = nullptr;
  char const* m_end = nullptr;
  std::uint64_t m_beginOffset = 0;  // offset of m_begin in the whole input
  std::uint64_t m_tokenStart = 0;
  std::uint64_t m_tokenLast = 0;
  std::uint64_t m_line = 1;
  std::uint64_t m_lineStart = 0;
  // Where the last key ended, for refusing it as a repeat after the ':' that followed it.
  std::uint64_t m_keyLast = 0;
  std::uint64_t m_keyLine = 1;
  std::uint64_t m_keyLineStart = 0;
  bool m_started = false;
  bool m_ended = false;
  std::vector<Frame> m_frames;
  std::string m_scratch;
};

}  // namespace qor::issuelog

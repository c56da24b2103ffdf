#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/line_writer.hpp"

namespace lumpwright::foundation {

// Names and text from a WAD file are shown so that no byte of them reaches a
// terminal as a control: such a byte is written as "\x" and two lowercase hex
// digits. This is done always, not only for a terminal, so that two dumps of
// the same file compare equal wherever they were written.

// "\x" and the two hex digits of `byte` at `place`; returns the end.
char* writeEscape(char* place, std::uint8_t byte);

// A name as it is printed: every byte outside blank..tilde escaped. The escaped
// text takes the name's place in its field, so a field is filled to its width
// by the escaped length, which may exceed the width. A name that needs no
// escape is not copied.
class EscapedName {
 public:
  // Inline, as the tables print a few names on every row and nearly all of them
  // need nothing.
  explicit EscapedName(std::string_view name) : view_(name) {
    for (const char c : name) {
      if (static_cast<unsigned char>(c) - 0x20u > 0x7eu - 0x20u) {
        escape(name);
        return;
      }
    }
  }
  EscapedName(const EscapedName&) = delete;
  EscapedName& operator=(const EscapedName&) = delete;

  std::string_view view() const { return view_; }

 private:
  void escape(std::string_view name);

  std::string_view view_;
  std::string escaped_;
};

// A name as a file name that any file system takes: "%", "/", the backslash,
// the bytes * ? : < > | and the double quote, and every byte outside
// blank..tilde become "%" and two uppercase hex digits, and so does the first
// byte of a name that Windows keeps for a device (CON, NUL, COM1 and the like),
// so that any name is one safe file name and two names never give the same one.
std::string fileNameOf(std::string_view name);

// What a UTF-8 lead byte begins: how many continuation bytes follow it, and
// the range that the first of them must lie in, which keeps out overlong forms,
// surrogates and values past U+10FFFF (the others lie in 80..bf). No
// continuations for a byte that begins no multi-byte character.
struct Utf8Lead {
  std::size_t continuations = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xbf;
};
constexpr Utf8Lead utf8Lead(std::uint8_t byte) {
  if (byte >= 0xc2 && byte <= 0xdf) return {1, 0x80, 0xbf};
  if (byte >= 0xe0 && byte <= 0xef)
    return {2, byte == 0xe0 ? std::uint8_t{0xa0} : std::uint8_t{0x80},
            byte == 0xed ? std::uint8_t{0x9f} : std::uint8_t{0xbf}};
  if (byte >= 0xf0 && byte <= 0xf4)
    return {3, byte == 0xf0 ? std::uint8_t{0x90} : std::uint8_t{0x80},
            byte == 0xf4 ? std::uint8_t{0x8f} : std::uint8_t{0xbf}};
  return {};
}

// Which line ends a text keeps: a text lump keeps tab, line feed and the
// carriage return of CR LF; a file name or a command word keeps none, so that
// it stays on its one line.
enum class LineEnds : std::uint8_t { Kept, Escaped };

// Writes the bytes of a text through a line writer: valid UTF-8 as it is, except
// the control characters (bytes below blank other than the line ends kept;
// 0x7f; the two-byte forms of U+0080 to U+009F, each of whose bytes is
// escaped) and every byte that is not part of a valid UTF-8 sequence, which
// are escaped. A carriage return is kept only right before a line feed; a lone
// one would move the terminal's cursor back over the line. The bytes may come
// in pieces: a character or a CR LF split between two pieces is kept whole.
// On a terminal each piece that holds a line end goes out as it is written.
class EscapedTextWriter {
 public:
  explicit EscapedTextWriter(LineWriter& line, LineEnds lineEnds = LineEnds::Kept)
      : line_(&line), lineEnds_(lineEnds) {}
  // Appends to `text` instead, for a message.
  explicit EscapedTextWriter(std::string& text, LineEnds lineEnds = LineEnds::Kept)
      : text_(&text), lineEnds_(lineEnds) {}
  void write(std::span<const std::uint8_t> bytes);
  // Escapes the bytes of a character, or the CR, that the text ended inside.
  void finish();

 private:
  bool plain(std::uint8_t byte) const;
  void take(std::uint8_t byte);
  void escapePending();
  void escaped(std::uint8_t byte);
  void kept(std::string_view text);

  // One of the two is where the text goes.
  LineWriter* line_ = nullptr;
  std::string* text_ = nullptr;
  LineEnds lineEnds_;
  // The bytes of the character being read, and what the next one may be.
  std::uint8_t pending_[4] = {};
  std::size_t pendingCount_ = 0;
  std::size_t stillNeeded_ = 0;
  std::uint8_t nextLow_ = 0x80;
  std::uint8_t nextHigh_ = 0xbf;
  // A carriage return waiting for the byte after it.
  bool pendingReturn_ = false;
};

// Writes a file name or a command word as a text whose line ends are escaped
// too, so that it stays on its line; a UTF-8 name stays readable.
void writeEscapedWord(LineWriter& line, std::string_view word);
// The word as writeEscapedWord writes it, for a message.
std::string escapedWord(std::string_view word);

// The bytes that an escaped name or text stands for: each "\\x" and two hex
// digits becomes that byte, everything else stays as it is.
std::string unescape(std::string_view text);

}  // namespace lumpwright::foundation

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "foundation/number_text.hpp"
#include "foundation/output.hpp"

namespace lumpwright::foundation {

// The one way the renderings write their lines: fields straight into the
// output buffer, so that a table row with many fixed-width fields costs no call
// into the writer per field, and every number in the format of the number
// writers of number_text.hpp (writeHex, writeHexWithZeros, writeDecimal). Each
// field makes sure of its own room first, in every build: when the free part of
// the buffer is too small, what is written so far goes to the writer and the
// line goes on in fresh room, so a line may be of any length. On a terminal
// each line goes out as it ends; otherwise the lines gather in the buffer.
//
// While a LineWriter is alive, nothing else writes to the same Output: what it
// holds goes to the writer only when it ends, also by an exception. Kept out of
// sight of the writer this way, its place stays in registers. Like any write,
// its ending may throw WriteFailed.
class LineWriter {
 public:
  explicit LineWriter(Output& output) : output_(output), lineByLine_(output.lineByLine()) { open(0); }
  ~LineWriter() noexcept(false) {
    if (cursor_ != start_) output_.commit(written());
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  LineWriter& text(std::string_view text) {
    makeRoom(text.size());
    std::memcpy(cursor_, text.data(), text.size());
    cursor_ += text.size();
    return *this;
  }
  LineWriter& character(char character) {
    makeRoom(1);
    *cursor_++ = character;
    return *this;
  }
  LineWriter& blanks(std::size_t count) {
    makeRoom(count);
    std::memset(cursor_, ' ', count);
    cursor_ += count;
    return *this;
  }
  // Lowercase hexadecimal, right-aligned with blanks to at least `width` ("%4x").
  LineWriter& hex(std::uint32_t value, std::size_t width) {
    makeRoom(width > 8 ? width : 8);
    cursor_ = writeHex(cursor_, value, width);
    return *this;
  }
  // Each byte as "%2x " (a blank before a single digit, then a blank).
  LineWriter& hexBytes(std::span<const std::uint8_t> bytes) {
    // One four-byte copy a byte, whose last byte the next copy writes over.
    makeRoom(3 * bytes.size() + 1);
    char* place = cursor_;
    for (const std::uint8_t byte : bytes) {
      std::memcpy(place, paddedHexBytes.of(byte), 4);
      place += 3;
    }
    cursor_ = place;
    return *this;
  }
  // Lowercase hexadecimal with leading zeros to at least `width` ("%06x").
  LineWriter& hexWithZeros(std::uint32_t value, std::size_t width) {
    makeRoom(width > 8 ? width : 8);
    cursor_ = writeHexWithZeros(cursor_, value, width);
    return *this;
  }
  // Signed decimal, right-aligned with blanks to at least `width` ("%3d").
  LineWriter& decimal(std::int64_t value, std::size_t width = 0) {
    makeRoom(width > 20 ? width : 20);
    cursor_ = writeDecimal(cursor_, value, width);
    return *this;
  }
  // Text filled with blanks on the left to `width` ("%8s").
  LineWriter& rightAligned(std::string_view text, std::size_t width) {
    if (text.size() < width) blanks(width - text.size());
    return this->text(text);
  }
  // Text filled with blanks on the right to `width` ("%-12s").
  LineWriter& leftAligned(std::string_view text, std::size_t width) {
    this->text(text);
    return text.size() < width ? blanks(width - text.size()) : *this;
  }
  // Whole lines of text, the last ended by its own "\n".
  LineWriter& lines(std::string_view text) { return this->text(text).lineEnded(); }
  // A field that `write` puts at the place it is given, returning its end; it
  // writes at most `most` bytes there, counting any that whole-word stores
  // write past its end.
  template <typename Write>
  LineWriter& field(std::size_t most, Write write) {
    makeRoom(most);
    cursor_ = write(cursor_);
    return *this;
  }

  // Ends the line with "\n". On a terminal the line goes to the writer, and so
  // out, at once; otherwise lines gather in the buffer until the LineWriter ends
  // or needs more room. The next line follows in the same LineWriter.
  LineWriter& endLine() {
    character('\n');
    return lineEnded();
  }
  // The same for a line that the last field ended with its own "\n".
  LineWriter& lineEnded() {
    if (lineByLine_) handOn(0);
    return *this;
  }
  LineWriter& nextLine() { return endLine(); }

 private:
  std::size_t written() const { return static_cast<std::size_t>(cursor_ - start_); }

  void makeRoom(std::size_t size) {
    if (size > static_cast<std::size_t>(end_ - cursor_)) [[unlikely]]
      handOn(size);
  }
  // Hands on what is written and continues in room for at least `size` bytes.
  void handOn(std::size_t size) {
    output_.commit(written());
    open(size);
  }
  void open(std::size_t size) {
    const std::span<char> space = output_.space(size);
    start_ = cursor_ = space.data();
    end_ = space.data() + space.size();
  }

  Output& output_;
  const bool lineByLine_;
  char* start_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

// Writes whole lines of text, the last ended by its own "\n", through a line
// writer of its own: for the comment lines of a rendering.
inline void writeLines(Output& output, std::string_view text) { LineWriter(output).lines(text); }

}  // namespace lumpwright::foundation

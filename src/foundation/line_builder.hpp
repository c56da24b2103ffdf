#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/output.hpp"

namespace lumpwright::foundation {

// Assembles one line of text in the output buffer directly and commits it at
// once, so that a table row with many fixed-width fields costs no call into the
// writer per field. A line holds at most `capacity` bytes.
class LineBuilder {
 public:
  static constexpr std::size_t capacity = 256;

  explicit LineBuilder(Output& output = out()) : output_(output), start_(output.reserve(capacity)), cursor_(start_) {}
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  LineBuilder& text(std::string_view text) {
    assert(used() + text.size() <= capacity);
    std::memcpy(cursor_, text.data(), text.size());
    cursor_ += text.size();
    return *this;
  }
  LineBuilder& character(char character) {
    assert(used() < capacity);
    *cursor_++ = character;
    return *this;
  }
  LineBuilder& blanks(std::size_t count) {
    assert(used() + count <= capacity);
    std::memset(cursor_, ' ', count);
    cursor_ += count;
    return *this;
  }
  // Lowercase hexadecimal, right-aligned with blanks to at least `width` ("%4x").
  LineBuilder& hex(std::uint32_t value, std::size_t width) {
    assert(used() + (width > 8 ? width : 8) <= capacity);
    cursor_ = writeHex(cursor_, value, width);
    return *this;
  }
  // Signed decimal, right-aligned with blanks to at least `width` ("%3d").
  LineBuilder& decimal(std::int32_t value, std::size_t width) {
    assert(used() + (width > 20 ? width : 20) <= capacity);
    cursor_ = writeDecimal(cursor_, value, width);
    return *this;
  }
  // Text filled with blanks on the left to `width` ("%8s").
  LineBuilder& rightAligned(std::string_view text, std::size_t width) {
    if (text.size() < width) blanks(width - text.size());
    return this->text(text);
  }

  // Ends the line with "\n" and hands it to the writer.
  void endLine() {
    character('\n');
    output_.commit(used());
  }
  // Ends the line and starts the next one in the same builder.
  LineBuilder& nextLine() {
    endLine();
    start_ = cursor_ = output_.reserve(capacity);
    return *this;
  }

 private:
  std::size_t used() const { return static_cast<std::size_t>(cursor_ - start_); }

  Output& output_;
  char* start_;
  char* cursor_;
};

}  // namespace lumpwright::foundation

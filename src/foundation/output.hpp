#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "foundation/errors.hpp"

namespace lumpwright::foundation {

// The one writer of standard output. Everything the program prints passes through
// it, so the order of the text is the order in which it was produced: lines
// through a LineWriter, which builds on the room it gives, and bytes that are
// not lines (a PNG image) through text(). It sends
// large blocks to a pipe or file and whole lines to a terminal. A failed write
// throws WriteFailed; from then on nothing more is written, and every later
// write throws again, so that main learns of it also when the failure happened
// while another error was on its way there.
class Output {
 public:
  static Output& standard() { return *instance; }
  // An output of its own whose flushed blocks go to `sink`: a text made in
  // memory, as the source writer makes each lump's rendering.
  using Sink = std::function<void(std::string_view block)>;
  explicit Output(Sink sink);

  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Bytes as they are; a block larger than the buffer is not copied.
  void text(std::string_view text) {
    if (text.size() > capacity_ - used_) {
      // A text larger than the buffer goes straight out after what is buffered.
      if (text.size() > capacity_) return writeThrough(text);
      makeRoom(text.size());
    }
    text.copy(buffer_.get() + used_, text.size());
    used_ += text.size();
    if (lineByLine_) flushIfLineEnded();
  }
  // Room for `size` more bytes that the caller writes at the returned place and
  // then commits; LineWriter builds on it.
  char* reserve(std::size_t size) {
    if (size > capacity_ - used_) makeRoom(size);
    return buffer_.get() + used_;
  }
  // The same room, extended to all of the buffer that is free.
  std::span<char> space(std::size_t size) {
    char* const start = reserve(size);
    return {start, buffer_.get() + capacity_};
  }
  void commit(std::size_t size) {
    used_ += size;
    if (lineByLine_) flushIfLineEnded();
  }

  // Writes out what is buffered; throws WriteFailed when that fails or a write
  // failed before.
  void flush();
  // Whether every line goes out as soon as it ends (standard output is a terminal).
  bool lineByLine() const { return lineByLine_; }
  // How many bytes have been searched for a line end so far, line by line;
  // tests show with it that each byte is searched once.
  std::uint64_t bytesSearchedForLineEnds() const { return searchedInAll_; }

  // Tests collect the text in a string instead of standard output; an empty
  // pointer sends it to standard output again.
  void captureInto(std::string* target);
  // Sends every flushed block to `sink` instead (test and fuzz harnesses); an
  // empty function sends it to standard output again.
  // `lineByLine` makes the sink get each line as it ends, as a terminal does.
  void redirect(Sink sink, bool lineByLine = false);

 private:
  Output();
  // Made before main and never destroyed, so that it serves any code that runs
  // before or after main.
  static Output* const instance;
  void makeRoom(std::size_t size);
  void writeThrough(std::string_view text);
  void flushIfLineEnded();
  void writeOut(const char* data, std::size_t size);

  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  // The buffered bytes before this one hold no line end: each byte is searched
  // once, however many small pieces a long line is written in.
  std::size_t searched_ = 0;
  std::uint64_t searchedInAll_ = 0;
  bool lineByLine_ = false;
  bool failed_ = false;
  Sink sink_;
};

inline Output& out() { return Output::standard(); }

}  // namespace lumpwright::foundation

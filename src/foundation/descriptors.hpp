#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumpwright::foundation {

// A new temporary file in $TMPDIR, else /tmp, already unlinked, so that it
// goes when it is closed: its descriptor, or -1 when none can be made.
int openTemporaryFile();

// Writes all `count` bytes to `descriptor`; false (with errno set) when the
// file takes no more.
bool writeAll(int descriptor, const void* bytes, std::size_t count);

// Bytes written to a descriptor through a buffer of 1 MiB, as a write for
// each small piece would cost more than its bytes. A write or flush that
// fails returns false with errno set.
class BufferedWrites {
 public:
  explicit BufferedWrites(int descriptor = -1) : descriptor_(descriptor) {}

  bool write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > bufferSize && !flush()) return false;
    written_ += bytes.size();
    if (bytes.size() < bufferSize) {
      buffer_ += bytes;
      return true;
    }
    return writeAll(descriptor_, bytes.data(), bytes.size());
  }
  bool flush() {
    const bool done = writeAll(descriptor_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return done;
  }
  // The bytes given to write so far, buffered ones included.
  std::uint64_t written() const { return written_; }

 private:
  static constexpr std::size_t bufferSize = std::size_t{1} << 20;
  int descriptor_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace lumpwright::foundation

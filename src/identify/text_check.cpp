#include "identify/text_check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/escape.hpp"

namespace lumpwright::identify {

namespace {

// Walks the bytes of a text one at a time, across the chunks it is read in.
class TextChecker {
 public:
  // Takes the next byte; false once the bytes cannot be text.
  bool take(std::uint8_t byte) {
    if (continuation_ > 0) {
      if ((byte & 0xc0) != 0x80 || byte < lowest_ || byte > highest_) return false;
      lowest_ = 0x80;
      highest_ = 0xbf;
      --continuation_;
      return true;
    }
    if (byte == '\n' || byte == '\r') {
      lineEnded_ = true;
      return true;
    }
    if (byte == '\t' || (byte >= 0x20 && byte < 0x7f)) return true;
    const foundation::Utf8Lead lead = foundation::utf8Lead(byte);
    if (lead.continuations == 0) return false;
    continuation_ = lead.continuations;
    lowest_ = lead.low;
    highest_ = lead.high;
    return true;
  }
  bool complete() const { return continuation_ == 0 && lineEnded_; }

 private:
  std::size_t continuation_ = 0;
  std::uint8_t lowest_ = 0x80;
  std::uint8_t highest_ = 0xbf;
  bool lineEnded_ = false;
};

}  // namespace

bool isText(wad::WadFile& file, const wad::DirEntry& entry) {
  if (file.bytesInside(entry.diskStart, entry.diskLength) != entry.diskLength || entry.diskLength == 0) return false;
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  TextChecker checker;
  std::array<std::uint8_t, 4096> chunk;
  for (std::uint32_t remaining = entry.diskLength; remaining != 0;) {
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(remaining, chunk.size()));
    if (file.readSome(chunk.data(), size) != size) return false;
    for (std::uint32_t at = 0; at < size; ++at) {
      if (!checker.take(chunk[at])) return false;
    }
    remaining -= size;
  }
  return checker.complete();
}

}  // namespace lumpwright::identify

/*
 * Decides whether a lump is text by feeding it in chunks to a small state machine, stopping at the
 * first byte that cannot belong.
 */
#include "identify/text_check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/escape.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::identify {

namespace {

// Walks the bytes of a text one at a time, across the chunks it is read in.
class TextChecker {
 public:
  // Takes the next byte; false once the bytes cannot be text.
  bool take(std::uint8_t byte) {
    // A character still open claims the byte first, so a line feed inside one fails instead of
    // counting as a line end.
    if (continuation_ > 0) {
      if ((byte & 0xc0) != 0x80 || byte < lowest_ || byte > highest_) return false;
      // The lead byte's limits bind only the first continuation byte; later ones may span 80 to
      // bf.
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
  // Fails a text whose last character is cut off.
  bool complete() const { return continuation_ == 0 && lineEnded_; }

 private:
  std::size_t continuation_ = 0;
  std::uint8_t lowest_ = 0x80;
  std::uint8_t highest_ = 0xbf;
  bool lineEnded_ = false;
};

}  // namespace

bool isText(wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::LumpView lump(file, entry);
  if (lump.runsPastFileEnd() || lump.length() == 0) return false;
  // Lives outside the loop, so a character split between bytes 4095 and 4096 is still checked
  // whole.
  TextChecker checker;
  std::array<std::uint8_t, 4096> chunk;
  for (std::uint32_t offset = 0; offset < lump.length();) {
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(lump.length() - offset, chunk.size()));
    if (lump.read(offset, chunk.data(), size) != size) return false;
    for (std::uint32_t at = 0; at < size; ++at) {
      if (!checker.take(chunk[at])) return false;
    }
    offset += size;
  }
  return checker.complete();
}

}  // namespace lumpwright::identify

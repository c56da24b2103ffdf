/*
 * Shows the bytes of a lump from a given offset on as hex lines, read in chunks by position. The
 * note for record tables writes a count first, then hands its own start to the dump.
 */
#include "wad/leftover_bytes.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "foundation/line_writer.hpp"
#include "wad/hex_line.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

void printLumpHexFrom(foundation::Output& output, const LumpView& lump, std::uint64_t from) {
  const std::uint64_t inside = lump.bytesInside();
  if (from >= inside) return;
  // A multiple of 16, so that lines run on across reads.
  std::array<std::uint8_t, 0x1000> chunk;
  std::uint64_t offset = from;
  while (offset < inside) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), inside - offset));
    const std::size_t got = lump.read(offset, chunk.data(), wanted);
    {
      foundation::LineWriter writer(output);
      writeHexLines(writer, static_cast<std::uint32_t>(offset), std::span<const std::uint8_t>(chunk.data(), got));
    }
    // A short read means the file was cut since it was opened. What arrived is already written,
    // and going on could repeat an empty read without end.
    if (got != wanted) break;
    offset += got;
  }
}

void noteBytesAfterRecords(foundation::Output& output, const LumpView& lump, std::uint64_t shownBytes) {
  const std::uint64_t inside = lump.bytesInside();
  // With 0x25 bytes inside and 0x20 shown, the notice says 5.
  if (inside <= shownBytes) return;
  foundation::LineWriter(output)
      .text("// ")
      .hex(static_cast<std::uint32_t>(inside - shownBytes), 0)
      .text(" bytes after the last whole record")
      .endLine();
  printLumpHexFrom(output, lump, shownBytes);
}

}  // namespace lumpwright::wad

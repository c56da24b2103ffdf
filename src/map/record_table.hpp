#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/line_writer.hpp"
#include "foundation/sized_array.hpp"
#include "wad/directory.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"
#include "wad/lump_view.hpp"
#include "wad/record_layout.hpp"
#include "wad/rendering.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::map {

// What a table does with the bytes after its last whole record: by default they
// are not read; with --identify they are shown after the table.
enum class Leftover { Ignored, Shown };

// What the rendering's facts ask for.
inline Leftover leftoverOf(const wad::Rendering& rendering) {
  return rendering.leftoverShown ? Leftover::Shown : Leftover::Ignored;
}

// Renders a lump of fixed-size records as the table its layout states: the
// heading, then one row per whole record that the file holds, then (when shown)
// the bytes after the last whole record, then the notice when the lump runs past
// the end of the file. Records are read a chunk at a time; the memory used does
// not grow with the lump.
template <const auto& layout>
void dumpRecordTable(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     Leftover leftover = Leftover::Ignored) {
  static_assert(layout.fillsRecord(), "the fields of a record lie back to back and fill it");
  constexpr std::size_t size = layout.size;
  constexpr std::uint64_t recordsPerChunk = 0x8000 / size;
  static const std::string heading = wad::composeHeading(layout);

  const wad::LumpView lump(file, entry);
  foundation::writeLines(output, heading);

  std::uint64_t remaining = lump.bytesInside() / size;
  foundation::ByteBuffer chunk(static_cast<std::uint32_t>(std::min(remaining, recordsPerChunk) * size));
  std::uint32_t index = 0;
  while (remaining != 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min(remaining, recordsPerChunk));
    const std::size_t whole = lump.read(std::uint64_t{index} * size, chunk.data(), wanted * size) / size;
    {
      foundation::LineWriter line(output);
      for (std::size_t i = 0; i < whole; ++i) {
        wad::writeRow<layout>(line, index++, std::span<const std::uint8_t>(chunk.data() + i * size, size));
      }
    }
    if (whole != wanted) break;
    remaining -= wanted;
  }
  if (leftover == Leftover::Shown) wad::noteBytesAfterRecords(output, lump, std::uint64_t{index} * size);
  wad::noteLumpPastEnd(output, lump);
}

}  // namespace lumpwright::map

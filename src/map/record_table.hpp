#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "wad/directory.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"
#include "wad/lump_view.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::map {

// What a map lump's record type offers the table:
//   static constexpr std::size_t diskSize;       bytes of one record on disk
//   static constexpr std::string_view heading;   the column titles, whole lines
//   void decode(std::span<const std::uint8_t, diskSize>);
//   void printRow(std::uint32_t index) const;    one line for the record
template <typename Record>
concept MapRecord = requires(Record record, const Record& shown,
                             std::span<const std::uint8_t, Record::diskSize> bytes) {
  { Record::heading } -> std::convertible_to<std::string_view>;
  record.decode(bytes);
  shown.printRow(std::uint32_t{0});
};

// What a table does with the bytes after its last whole record: by default they
// are not read; with --identify they are shown after the table.
enum class Leftover { Ignored, Shown };

// Renders a lump of fixed-size records as a table: the heading, then one row per
// whole record that the file holds, then (when shown) the bytes after the last
// whole record, then the notice when the lump runs past the end of the file.
// Records are read a chunk at a time; the memory used does not grow with the lump.
template <MapRecord Record>
void dumpRecordTable(wad::WadFile& file, const wad::DirEntry& entry, Leftover leftover = Leftover::Ignored) {
  constexpr std::size_t size = Record::diskSize;
  constexpr std::uint64_t recordsPerChunk = 0x8000 / size;

  const wad::LumpView lump(file, entry);
  foundation::out().text(Record::heading);

  std::uint64_t remaining = lump.bytesInside() / size;
  foundation::ByteBuffer chunk(static_cast<std::uint32_t>(std::min(remaining, recordsPerChunk) * size));
  Record record;
  std::uint32_t index = 0;
  while (remaining != 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min(remaining, recordsPerChunk));
    const std::size_t whole = lump.read(std::uint64_t{index} * size, chunk.data(), wanted * size) / size;
    for (std::size_t i = 0; i < whole; ++i) {
      record.decode(std::span<const std::uint8_t, size>(chunk.data() + i * size, size));
      record.printRow(index++);
    }
    if (whole != wanted) break;
    remaining -= wanted;
  }
  if (leftover == Leftover::Shown) wad::noteBytesAfterRecords(lump, std::uint64_t{index} * size);
  wad::noteLumpPastEnd(lump);
}

}  // namespace lumpwright::map

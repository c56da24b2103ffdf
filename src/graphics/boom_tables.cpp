#include "graphics/boom_tables.hpp"

#include <array>
#include <string_view>

#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/output.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::graphics {

namespace {

using foundation::EscapedName;
using foundation::out;

constexpr std::size_t nameWidth = 9;

// A name field: the characters before its first NUL, all nine when it has none.
std::string_view nameAt(std::span<const std::uint8_t> record, std::size_t at) {
  const char* const start = reinterpret_cast<const char*>(record.data() + at);
  std::size_t length = 0;
  while (length < nameWidth && start[length] != '\0') ++length;
  return {start, length};
}

void noteNoTerminator() { out().text("// the table ends without its terminating record\n"); }

}  // namespace

// type (8-bit, ff ends the table), last name, first name (9 bytes each), speed
// in tics (32-bit). Boom reads only the type of the terminating record, so a
// lone ff as the lump's last byte, after the last whole record, ends it too.
void dumpAnimated(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  constexpr std::size_t recordSize = 23;
  constexpr std::uint8_t endType = 0xff;
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  out().text(
      "// animated           last     first\n"
      "//  number type      name      name    speed\n");
  const std::uint64_t inside = wad::lumpBytesInside(file, entry);
  std::array<std::uint8_t, recordSize> record{};
  std::uint64_t shown = 0;
  std::uint32_t index = 0;
  bool ended = false;
  while (!ended && shown + recordSize <= inside && file.readSome(record.data(), recordSize) == recordSize) {
    foundation::LineWriter line;
    line.text("    (").hex(index++, 4).text(") ").hex(record[0], 4);
    line.character(' ')
        .rightAligned(EscapedName(nameAt(record, 1)).view(), nameWidth)
        .character(' ')
        .rightAligned(EscapedName(nameAt(record, 10)).view(), nameWidth);
    line.character(' ').hex(foundation::readLe32(record, 19), 8).endLine();
    shown += recordSize;
    ended = record[0] == endType;
  }
  if (!ended && entry.diskLength - shown == 1 && inside > shown && file.readSome(record.data(), 1) == 1 &&
      record[0] == endType) {
    foundation::LineWriter().text("    (").hex(index, 4).text(") ").hex(record[0], 4).endLine();
    shown += 1;
    ended = true;
  }
  if (!ended) noteNoTerminator();
  wad::noteBytesAfterRecords(file, entry, shown);
  wad::noteLumpPastEnd(file, entry);
}

// off name, on name (9 bytes each), episode (16-bit, 0 ends the table).
void dumpSwitches(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  constexpr std::size_t recordSize = 20;
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  out().text(
      "//  switch       off        on\n"
      "//  number   texture   texture episode\n");
  const std::uint64_t inside = wad::lumpBytesInside(file, entry);
  std::array<std::uint8_t, recordSize> record{};
  std::uint64_t shown = 0;
  std::uint32_t index = 0;
  bool ended = false;
  while (!ended && shown + recordSize <= inside && file.readSome(record.data(), recordSize) == recordSize) {
    const std::uint16_t episode = foundation::readLe16(record, 18);
    foundation::LineWriter line;
    line.text("    (").hex(index++, 4).character(')');
    line.character(' ')
        .rightAligned(EscapedName(nameAt(record, 0)).view(), nameWidth)
        .character(' ')
        .rightAligned(EscapedName(nameAt(record, 9)).view(), nameWidth);
    line.character(' ').hex(episode, 7).endLine();
    shown += recordSize;
    ended = episode == 0;
  }
  if (!ended) noteNoTerminator();
  wad::noteBytesAfterRecords(file, entry, shown);
  wad::noteLumpPastEnd(file, entry);
}

}  // namespace lumpwright::graphics

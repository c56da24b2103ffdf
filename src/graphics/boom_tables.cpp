#include "graphics/boom_tables.hpp"

#include <array>
#include <span>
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

// How far a table of records that ends with a terminating record was shown.
struct TableShown {
  std::uint64_t bytes = 0;
  std::uint32_t records = 0;
  bool ended = false;
};

// Writes `heading`, then a row for each whole record inside the lump, up to and
// including the one that `printRow(record, index)` says ends the table.
template <std::size_t recordSize, typename PrintRow>
TableShown printRecords(const wad::LumpView& lump, std::string_view heading, PrintRow printRow) {
  out().text(heading);
  const std::uint64_t inside = lump.bytesInside();
  std::array<std::uint8_t, recordSize> record{};
  TableShown shown;
  while (!shown.ended && shown.bytes + recordSize <= inside &&
         lump.read(shown.bytes, record.data(), recordSize) == recordSize) {
    shown.ended = printRow(std::span<const std::uint8_t>(record), shown.records++);
    shown.bytes += recordSize;
  }
  return shown;
}

// The notices after such a table: a missing terminator, the bytes after the
// last whole record, a lump that runs past the end of the file.
void finishTable(const wad::LumpView& lump, const TableShown& shown) {
  if (!shown.ended) out().text("// the table ends without its terminating record\n");
  wad::noteBytesAfterRecords(lump, shown.bytes);
  wad::noteLumpPastEnd(lump);
}

}  // namespace

// type (8-bit, ff ends the table), last name, first name (9 bytes each), speed
// in tics (32-bit). Boom reads only the type of the terminating record, so a
// lone ff as the lump's last byte, after the last whole record, ends it too.
void dumpAnimated(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  constexpr std::uint8_t endType = 0xff;
  const wad::LumpView lump(file, entry);
  TableShown shown = printRecords<23>(lump,
                                      "// animated           last     first\n"
                                      "//  number type      name      name    speed\n",
                                      [](std::span<const std::uint8_t> record, std::uint32_t index) {
                                        foundation::LineWriter line;
                                        line.text("    (").hex(index, 4).text(") ").hex(record[0], 4);
                                        line.character(' ')
                                            .rightAligned(EscapedName(nameAt(record, 1)).view(), nameWidth)
                                            .character(' ')
                                            .rightAligned(EscapedName(nameAt(record, 10)).view(), nameWidth);
                                        line.character(' ').hex(foundation::readLe32(record, 19), 8).endLine();
                                        return record[0] == endType;
                                      });
  std::uint8_t last = 0;
  if (!shown.ended && lump.length() - shown.bytes == 1 && lump.bytesInside() > shown.bytes &&
      lump.read(shown.bytes, &last, 1) == 1 && last == endType) {
    foundation::LineWriter().text("    (").hex(shown.records, 4).text(") ").hex(last, 4).endLine();
    shown.bytes += 1;
    shown.ended = true;
  }
  finishTable(lump, shown);
}

// off name, on name (9 bytes each), episode (16-bit, 0 ends the table).
void dumpSwitches(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  const wad::LumpView lump(file, entry);
  const TableShown shown = printRecords<20>(lump,
                                            "//  switch       off        on\n"
                                            "//  number   texture   texture episode\n",
                                            [](std::span<const std::uint8_t> record, std::uint32_t index) {
                                              const std::uint16_t episode = foundation::readLe16(record, 18);
                                              foundation::LineWriter line;
                                              line.text("    (").hex(index, 4).character(')');
                                              line.character(' ')
                                                  .rightAligned(EscapedName(nameAt(record, 0)).view(), nameWidth)
                                                  .character(' ')
                                                  .rightAligned(EscapedName(nameAt(record, 9)).view(), nameWidth);
                                              line.character(' ').hex(episode, 7).endLine();
                                              return episode == 0;
                                            });
  finishTable(lump, shown);
}

}  // namespace lumpwright::graphics

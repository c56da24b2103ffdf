#include "graphics/boom_tables.hpp"

#include <array>
#include <span>
#include <string>

#include "foundation/line_writer.hpp"
#include "wad/hex_line.hpp"
#include "wad/leftover_bytes.hpp"
#include "wad/lump_notices.hpp"
#include "wad/lump_view.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

namespace {

using wad::Shown;

// type (8-bit, ff ends the table), last name, first name (9 bytes each), speed
// in tics (32-bit). Its first heading line sits one column to the right of the
// titles below it.
constexpr wad::RecordLayout<4> animatedLayout{
    .size = 23,
    .index = {.before = "    ("},
    .fields = {{
        {.name = "type", .offset = 0, .size = 1},
        {.name = "lastName", .offset = 1, .size = 9, .shown = Shown::Name, .width = 9},
        {.name = "firstName", .offset = 10, .size = 9, .shown = Shown::Name, .width = 9},
        {.name = "speed", .offset = 19, .size = 4, .width = 8},
    }},
    .heading =
        "// animated           last     first\n"
        "//  number type      name      name    speed\n",
};
constexpr std::uint8_t animatedEndType = 0xff;

// The row of a terminating type that no whole record follows.
constexpr wad::RecordLayout<1> animatedEndLayout{
    .size = 1,
    .index = animatedLayout.index,
    .fields = {animatedLayout.fields[0]},
};

// off name, on name (9 bytes each), episode (16-bit, 0 ends the table). The
// episode is a record's last field, so only a whole record can end the table.
constexpr wad::RecordLayout<3> switchesLayout{
    .size = 20,
    .index = {.before = "    (", .title = "//  switch\n//  number"},
    .fields = {{
        {.name = "offName", .offset = 0, .size = 9, .shown = Shown::Name, .width = 9, .title = "off\ntexture"},
        {.name = "onName", .offset = 9, .size = 9, .shown = Shown::Name, .width = 9, .title = "on\ntexture"},
        {.name = "episode", .offset = 18, .width = 7, .title = "episode"},
    }},
};

// How far a table of records that ends with a terminating record was shown.
struct TableShown {
  std::uint64_t bytes = 0;
  std::uint32_t records = 0;
  bool ended = false;
};

// Writes the heading, then a row for each whole record inside the lump, up to
// and including the one that `ends(record)` says ends the table.
template <const auto& layout, typename Ends>
TableShown printRecords(foundation::Output& output, const wad::LumpView& lump, Ends ends) {
  static_assert(layout.fillsRecord(), "the fields of a record lie back to back and fill it");
  static const std::string heading = wad::composeHeading(layout);
  foundation::writeLines(output, heading);
  const std::uint64_t inside = lump.bytesInside();
  std::array<std::uint8_t, layout.size> record{};
  TableShown shown;
  while (!shown.ended && shown.bytes + layout.size <= inside &&
         lump.read(shown.bytes, record.data(), record.size()) == record.size()) {
    foundation::LineWriter line(output);
    wad::writeRow<layout>(line, shown.records++, record);
    shown.ended = ends(std::span<const std::uint8_t>(record));
    shown.bytes += layout.size;
  }
  return shown;
}

// The notices after such a table: a missing terminator, the bytes after the
// last whole record, a lump that runs past the end of the file.
void finishTable(foundation::Output& output, const wad::LumpView& lump, const TableShown& shown) {
  if (!shown.ended) foundation::writeLines(output, "// the table ends without its terminating record\n");
  wad::noteBytesAfterRecords(output, lump, shown.bytes);
  wad::noteLumpPastEnd(output, lump);
}

}  // namespace

// Boom reads only the type of the terminating record, so an ff after the last
// whole record ends the table too, however few bytes follow it: its row shows
// the type alone, and the bytes after it are left over.
void dumpAnimated(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  const wad::LumpView lump(file, entry);
  TableShown shown = printRecords<animatedLayout>(
      output, lump, [](std::span<const std::uint8_t> record) { return record[0] == animatedEndType; });
  std::uint8_t type = 0;
  if (!shown.ended && lump.read(shown.bytes, &type, 1) == 1 && type == animatedEndType) {
    foundation::LineWriter line(output);
    wad::writeRow<animatedEndLayout>(line, shown.records, std::span<const std::uint8_t>(&type, 1));
    shown.bytes += 1;
    shown.ended = true;
  }
  finishTable(output, lump, shown);
}

void dumpSwitches(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering&) {
  const wad::LumpView lump(file, entry);
  const TableShown shown = printRecords<switchesLayout>(output, lump, [](std::span<const std::uint8_t> record) {
    return wad::decodeNumber(switchesLayout.fields[2], record) == 0;
  });
  finishTable(output, lump, shown);
}

wad::LumpReading readSwitches(std::span<const std::string_view> lines) {
  static const std::string heading = wad::composeHeading(switchesLayout);
  return wad::readTable(wad::viewOf(switchesLayout), heading, lines);
}

// The rows may end with the terminating type alone; the lines after the rows
// are read as the table's are.
wad::LumpReading readAnimated(std::span<const std::string_view> lines) {
  static const std::string heading = wad::composeHeading(animatedLayout);
  wad::LumpReading reading = wad::readTable(wad::viewOf(animatedLayout), heading, lines);
  if (!reading.matched || reading.error.empty()) return reading;
  const std::size_t at = reading.errorLine;
  std::string type;
  if (!wad::readRow(wad::viewOf(animatedEndLayout), lines[at], type).empty()) return reading;
  wad::LumpReading rows = wad::readTable(wad::viewOf(animatedLayout), heading, lines.first(at));
  rows.bytes += type;
  for (std::size_t line = at + 1; line < lines.size(); ++line) {
    if (!lines[line].starts_with("//") && !wad::readHexLine(lines[line], rows.bytes))
      return rows.failed(line, "not a hex dump line");
  }
  return rows;
}

}  // namespace lumpwright::graphics

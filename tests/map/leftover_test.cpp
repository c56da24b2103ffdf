// The --identify variants of the fixed-record tables: nothing after the last
// whole record is dropped in silence.

#include <gtest/gtest.h>

#include <string>

#include "map/hexen_tables.hpp"
#include "map/map_tables.hpp"
#include "map/node_formats.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// Lines that are not comments: the table's rows and the hex dump lines.
std::size_t rowsBefore(const std::string& text, const std::string& marker) {
  const std::string table = text.substr(0, text.find(marker));
  std::size_t rows = 0;
  for (const std::string& line : linesOf(table)) rows += line.starts_with("//") ? 0 : 1;
  return rows;
}

// Every table of the map folder, one leftover byte after two whole records: the
// count, then the byte on a hex line whose offset counts from the lump's start.
TEST(LeftoverBytes, EveryMapTableShowsOneLeftoverByte) {
  struct Case {
    const char* name;
    wad::Formatter formatter;
    std::size_t recordSize;
    const char* hexLine;
  };
  const Case cases[] = {
      {"THINGS", map::dumpThings, 10, "      14: ab     .\n"},
      {"LINEDEFS", map::dumpLinedefs, 14, "      1c: ab     .\n"},
      {"SIDEDEFS", map::dumpSidedefs, 30, "      3c: ab     .\n"},
      {"VERTEXES", map::dumpVertexes, 4, "       8: ab     .\n"},
      {"SEGS", map::dumpSegs, 12, "      18: ab     .\n"},
      {"SSECTORS", map::dumpSsectors, 4, "       8: ab     .\n"},
      {"NODES", map::dumpNodes, 28, "      38: ab     .\n"},
      {"SECTORS", map::dumpSectors, 26, "      34: ab     .\n"},
      {"Hexen THINGS", map::dumpHexenThings, 20, "      28: ab     .\n"},
      {"Hexen LINEDEFS", map::dumpHexenLinedefs, 16, "      20: ab     .\n"},
      {"GL_VERT", map::dumpGlVertexes, 4, "       8: ab     .\n"},
      {"GL_SEGS", map::dumpGlSegs, 10, "      14: ab     .\n"},
  };
  const std::string note = "// 1 bytes after the last whole record\n";
  for (const Case& c : cases) {
    Bytes lump(2 * c.recordSize, 0x11);
    lump.push_back(0xab);
    const std::string text = formatLump(c.formatter, lump, c.name, leftoverShown);
    EXPECT_TRUE(endsWith(text, note + c.hexLine)) << c.name;
    EXPECT_EQ(rowsBefore(text, note), 2u) << c.name;
    // Whole records only: the same table and nothing after it.
    lump.pop_back();
    EXPECT_EQ(formatLump(c.formatter, lump, c.name, leftoverShown), text.substr(0, text.find(note))) << c.name;
  }
}

TEST(LeftoverBytes, ManyBytesRunOnOverHexLinesAndTheDefaultTablesStaySilent) {
  ByteWriter w;
  w.repeat(0, 3 * 28);
  for (int i = 0; i < 27; ++i) w.u8(0x41 + i);
  const std::string text = formatLump(map::dumpNodes, w, "NODES", leftoverShown);
  EXPECT_TRUE(endsWith(text,
                       "(   2)    0    0    0    0    0    0    0    0    0    0    0    0     0     0\n"
                       "// 1b bytes after the last whole record\n"
                       "      54: 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50     ABCDEFGHIJKLMNOP\n"
                       "      64: 51 52 53 54 55 56 57 58 59 5a 5b     QRSTUVWXYZ[\n"));
  const std::string plain = formatLump(map::dumpNodes, w, "NODES");
  EXPECT_EQ(plain + "// 1b bytes after the last whole record\n", text.substr(0, text.find("      54:")));
}

// Of a lump that runs past the end of the file, the bytes the file holds after
// the last whole record; then the notice.
TEST(LeftoverBytes, ALumpCutByTheFileShowsWhatTheFileHolds) {
  const Bytes things = ByteWriter().repeat(0x22, 20).u8(0x0b).u8(0).u8(0xee);
  const std::string text =
      formatEntry(map::dumpThings, ByteWriter().repeat(0, 12).raw(things), 12, 0x30, "LUMP", leftoverShown);
  EXPECT_TRUE(endsWith(text,
                       "// 3 bytes after the last whole record\n"
                       "      14: 0b 00 ee     ...\n"
                       "// the lump runs past the end of the file: 17 of 30 bytes read\n"));
}

}  // namespace
}  // namespace lumpwright::testing

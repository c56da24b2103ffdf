/*
 * Compares the text tables printed for fixed-size map records with literal expected text, so a
 * changed space or letter fails a test. Byte builders make the lump and formatLump or formatEntry
 * runs a dump function on it. The first is given the lump's bytes alone; the second also takes a
 * file with the start and length claimed for the lump, which may reach past the file's end. The
 * tests share constants and helpers but no changing state, so their order does not matter.
 */
#include "map/map_tables.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/run_dump.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

const std::string thingsHeading =
    "//  thing\n"
    "// number    x    y angle type attrib\n";
const std::string vertexesHeading =
    "// vertex\n"
    "// number    x    y\n";

// Lines that begin with // do not count, so headings and notices are left out. The text must be
// empty or end with a newline: without one, find returns npos, npos + 1 is 0, and the loop would
// start again at the top.
std::size_t rowCount(const std::string& table) {
  std::size_t rows = 0;
  for (std::size_t start = 0; start < table.size(); start = table.find('\n', start) + 1) {
    if (table.compare(start, 2, "//") != 0) ++rows;
  }
  return rows;
}

// Takes a string_view with its length so that a zero byte inside a name survives; a plain C string
// would end there.
Bytes field(std::string_view bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Vertex i is (i, -i), so the values in a row tell which record it came from. Beyond 16 bits the
// low part remains: record 69999 is 0x1116f and prints as 116f ee91.
Bytes vertexes(std::size_t count) {
  ByteWriter w;
  for (std::size_t i = 0; i < count; ++i) w.le16(static_cast<int>(i)).le16(-static_cast<int>(i));
  return w;
}

// A thing takes 10 bytes and a sidedef 30, so both lumps hold two whole records. The angle is
// decimal with a point, while 0xbbc prints as bbc. An empty texture name leaves its column blank,
// but - is printed as it stands.
TEST(MapTables, PrintsTheThingsAndSidedefsExample) {
  const Bytes things =
      ByteWriter().le16(0x420).le16(0xf1e0).le16(90).le16(1).le16(7).le16(0xffe0).le16(0x40).le16(270).le16(0xbbc).le16(
          0x10);
  const Bytes sidedefs = ByteWriter()
                             .le16(0)
                             .le16(0xfff8)
                             .name("STARTAN3")
                             .name("")
                             .name("-")
                             .le16(5)
                             .le16(0x10)
                             .le16(0)
                             .name("-")
                             .name("-")
                             .name("BIGDOOR2")
                             .le16(0x2b);
  EXPECT_EQ(formatLump(map::dumpThings, things) + formatLump(map::dumpSidedefs, sidedefs),
            "//  thing\n"
            "// number    x    y angle type attrib\n"
            "   (   0)  420 f1e0   90.    1      7\n"
            "   (   1) ffe0   40  270.  bbc     10\n"
            "// sidedef      x      y    upper    lower     full\n"
            "//  number offset offset  texture  texture  texture sector\n"
            "    (   0)      0   fff8 STARTAN3                 -      5\n"
            "    (   1)     10      0        -        - BIGDOOR2     2b\n");
}

// Every lump's heading and the columns of one row, with values of every width.
TEST(MapTables, EveryLumpHasItsHeadingAndColumns) {
  struct Case {
    const char* name;
    wad::Formatter formatter;
    Bytes lump;
    std::string expected;
  };
  // Negative inputs show which columns are signed: -1 as an x prints as ffff, but -90 as an angle
  // stays -90. LONGNAME fills its eight bytes with no zero to end it, and in the name that starts
  // with A the bytes after the zero must not be printed.
  const Case cases[] = {
      {"THINGS", map::dumpThings, ByteWriter().le16(-1).le16(0).le16(-90).le16(0x7fff).le16(0x1234),
       thingsHeading + "   (   0) ffff    0  -90. 7fff   1234\n"},
      {"LINEDEFS", map::dumpLinedefs, ByteWriter().le16(1).le16(0x22).le16(0x333).le16(0x4444).le16(5).le16(6).le16(-1),
       "// linedef   from     to                       right    left\n"
       "//  number vertex vertex attrib type trigger sidedef sidedef\n"
       "    (   0)      1     22    333 4444       5       6    ffff\n"},
      {"SIDEDEFS", map::dumpSidedefs,
       ByteWriter()
           .le16(0xabcd)
           .le16(8)
           .name("LONGNAME")
           .name("STEP6")
           .raw(field(std::string_view("A\0BCDEFG", 8)))
           .le16(0x10),
       "// sidedef      x      y    upper    lower     full\n"
       "//  number offset offset  texture  texture  texture sector\n"
       "    (   0)   abcd      8 LONGNAME    STEP6        A     10\n"},
      {"VERTEXES", map::dumpVertexes, ByteWriter().le16(-32).le16(0x7ff), vertexesHeading + "   (   0) ffe0  7ff\n"},
      {"SEGS", map::dumpSegs, ByteWriter().le16(1).le16(2).le16(-16384).le16(0x44).le16(1).le16(0x666),
       "//    seg   from     to\n"
       "// number vertex vertex angle linedef left distance\n"
       "   (   0)      1      2  c000      44    1      666\n"},
      {"SSECTORS", map::dumpSsectors, ByteWriter().le16(4).le16(0x1234),
       "// ssector   seg starting\n"
       "//  number count      seg\n"
       "    (   0)     4     1234\n"},
      {"NODES", map::dumpNodes,
       ByteWriter()
           .le16(1)
           .le16(2)
           .le16(3)
           .le16(-4)
           .le16(5)
           .le16(6)
           .le16(7)
           .le16(8)
           .le16(9)
           .le16(10)
           .le16(11)
           .le16(12)
           .le16(0x8000)
           .le16(0x7fff),
       "//                            R    R    R    R    L    L    L    L\n"
       "//                         high  low  low high high  low  low high Right  Left\n"
       "//node                      bnd  bnd  bnd  bnd  bnd  bnd  bnd  bnd Child Child\n"
       "// num    x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n"
       "(   0)    1    2    3 fffc    5    6    7    8    9    a    b    c  8000  7fff\n"},
      {"SECTORS", map::dumpSectors,
       ByteWriter().le16(-8).le16(0x80).name("FLOOR4_8").name("").le16(0xa0).le16(9).le16(0x1b),
       "//                          floor  ceiling\n"
       "// sector floor  ceiling  texture  texture            special\n"
       "// number height  height     name     name brightness  sector trigger\n"
       "   (   0)   fff8      80 FLOOR4_8                  a0       9      1b\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLump(c.formatter, c.lump, c.name), c.expected) << c.name;
}

TEST(MapTables, CountsWholeRecordsOnly) {
  struct Case {
    const char* name;
    wad::Formatter formatter;
    std::size_t length;
    std::size_t rows;
    const char* lastIndex;
  };
  // The row count is the length divided by the record size, rounded down: 25 bytes of THINGS give
  // 25 / 10 = 2 rows. Row numbers start at 0 and are hexadecimal, so the last of 27 linedefs is
  // 26, printed as 1a.
  const Case cases[] = {
      {"empty THINGS", map::dumpThings, 0, 0, nullptr},
      {"THINGS shorter than a record", map::dumpThings, 9, 0, nullptr},
      {"THINGS with 5 spare bytes", map::dumpThings, 25, 2, "(   1)"},
      {"SIDEDEFS of 600 bytes", map::dumpSidedefs, 600, 20, "(  13)"},
      {"SECTORS of 260 bytes", map::dumpSectors, 260, 10, "(   9)"},
      {"27 LINEDEFS", map::dumpLinedefs, 27 * 14, 27, "(  1a)"},
      {"NODES with 27 spare bytes", map::dumpNodes, 3 * 28 + 27, 3, "(   2)"},
  };
  for (const Case& c : cases) {
    const std::string table = formatLump(c.formatter, Bytes(c.length, 0x11), c.name);
    EXPECT_EQ(rowCount(table), c.rows) << c.name;
    if (c.lastIndex != nullptr) {
      EXPECT_NE(table.rfind(c.lastIndex), std::string::npos) << c.name;
    }
    // Spare bytes alone must not bring the notice about the end of the file, because the whole
    // lump is there.
    EXPECT_EQ(table.find("past the end"), std::string::npos) << c.name;
  }
}

TEST(MapTables, ThingAngleIsSignedDecimal) {
  struct Case {
    int angle;
    const char* column;
  };
  // The angle column has a least width but no greatest: -32768 is printed in full and pushes the
  // later columns to the right.
  for (const Case& c :
       {Case{0, "   0    0    0.    0      0\n"}, Case{-90, "   0    0  -90.    0      0\n"},
        Case{-32768, "   0    0  -32768.    0      0\n"}, Case{32767, "   0    0  32767.    0      0\n"}}) {
    const Bytes lump = ByteWriter().le16(0).le16(0).le16(c.angle).le16(0).le16(0);
    EXPECT_EQ(formatLump(map::dumpThings, lump), thingsHeading + "   (   0) " + c.column) << c.angle;
  }
}

TEST(MapTables, PrintsEveryRowOfLumpsBeyondSixteenBitCounts) {
  // 70000 records: more than a signed and more than an unsigned 16-bit count.
  const std::string table = formatLump(map::dumpVertexes, vertexes(70000), "VERTEXES");
  EXPECT_EQ(rowCount(table), 70000u);
  // The rows on both sides of the 16-bit sign change: -0x7fff is 8001, and -0x8000 is 8000 again.
  EXPECT_NE(table.find("   (7fff) 7fff 8001\n   (8000) 8000 8000\n"), std::string::npos);
  // Row number 69999 takes five digits, so the column widens and keeps the top digit.
  EXPECT_TRUE(table.ends_with("   (1116f) 116f ee91\n"));
}

TEST(MapTables, StopsAtTheLastWholeRecordInsideTheFile) {
  const Bytes things =
      ByteWriter().le16(1).le16(2).le16(3).le16(4).le16(5).le16(6).le16(7).le16(8).le16(9).le16(10).le16(11).u8(
          0xee);  // two records and 3 bytes: 0x17 in all
  const Bytes file = ByteWriter().repeat(0, 12).raw(things);
  struct Case {
    const char* name;
    wad::Formatter formatter;
    std::uint32_t diskStart;
    std::uint32_t diskLength;
    std::string expected;
  };
  // The file has 12 + 23 = 35 bytes. From 28 on it holds 7, enough for one vertex of 4 bytes,
  // whose values 9 and 10 are the end of the second thing. 0xffffff00 + 0x400 does not fit in 32
  // bits, and 0x80000000 would be negative as a signed 32-bit length; both must still be seen to
  // reach past the end.
  const Case cases[] = {
      {"THINGS of 0x30 bytes, 0x17 inside", map::dumpThings, 12, 0x30,
       thingsHeading + "   (   0)    1    2    3.    4      5\n"
                       "   (   1)    6    7    8.    9      a\n"
                       "// the lump runs past the end of the file: 17 of 30 bytes read\n"},
      {"every whole record fits", map::dumpThings, 12, 0x18,
       thingsHeading + "   (   0)    1    2    3.    4      5\n"
                       "   (   1)    6    7    8.    9      a\n"
                       "// the lump runs past the end of the file: 17 of 18 bytes read\n"},
      {"start beyond the file", map::dumpVertexes, 0xffffff00, 0x400,
       vertexesHeading + "// the lump runs past the end of the file: 0 of 400 bytes read\n"},
      {"length of 2 GiB", map::dumpVertexes, 28, 0x80000000,
       vertexesHeading + "   (   0)    9    a\n// the lump runs past the end of the file: 7 of 80000000 bytes read\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatEntry(c.formatter, file, c.diskStart, c.diskLength), c.expected) << c.name;
}

TEST(MapTables, AThingsFilterRendersTheThingsOfEveryMap) {
  const Bytes wad = WadBuilder()
                        .marker("E1M1")
                        .lump("THINGS", ByteWriter().le16(1).le16(2).le16(3).le16(4).le16(5))
                        .lump("VERTEXES", vertexes(1))
                        .marker("E1M2")
                        .lump("THINGS", ByteWriter().le16(6).le16(7).le16(8).le16(9).le16(10))
                        .build();
  // The selection goes by lump name, so it has to match in both maps.
  const std::string dump = afterDumpHeader(dumpToString(wad, wad::DumpLevel::Full, Selection::named("THINGS")));
  const auto first = dump.find("   (   0)    1    2    3.    4      5\n");
  ASSERT_NE(first, std::string::npos) << dump;
  // Searching from first onward also proves the order: the things of E1M2 come after those of
  // E1M1.
  EXPECT_NE(dump.find("   (   0)    6    7    8.    9      a\n", first), std::string::npos) << dump;
  // The VERTEXES lump of E1M1 is there to be left out.
  EXPECT_EQ(dump.find("// vertex"), std::string::npos) << dump;
}

}  // namespace
}  // namespace lumpwright::testing

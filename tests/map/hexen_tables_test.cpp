/*
 * Checks the tables for Hexen-format THINGS and LINEDEFS, and the column widths of those and of
 * the GL and Boom tables. The same fixture records are compared once with rows printed by
 * python3-omg, an independent decoder, and once with rows written out by hand. The last test looks
 * at no values: it fills records with extreme bytes and asks whether the rows still fit their
 * titles.
 */
#include "map/hexen_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/boom_tables.hpp"
#include "map/node_formats.hpp"
#include "support/map_fixtures.hpp"
#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// Two tests put these titles in front of their expected rows, so a changed title must be changed
// here too.
const std::string thingsHeading =
    "//  thing thing                                                arguments\n"
    "// number    id    x    y height   angle type flags special  1  2  3  4  5\n";
const std::string linedefsHeading =
    "// linedef   from     to                  arguments     right    left\n"
    "//  number vertex vertex flags special  1  2  3  4  5 sidedef sidedef\n";

// The rows of MAP01's THINGS and LINEDEFS as python3-omg decodes them: its map
// editor takes a map with BEHAVIOR for Hexen format and reads the records with
// its own Hexen thing and linedef structures.
const char* const omgRows = R"(
import sys, omg
editor = omg.MapEditor(omg.WAD(sys.argv[1]).maps["MAP01"])
assert editor.Thing is omg.mapedit.ZThing and editor.Linedef is omg.mapedit.ZLinedef
u = lambda value: value & 0xffff
signed = lambda value: value - 0x10000 if value >= 0x8000 else value
for i, t in enumerate(editor.things):
    print("   (%4x) %5x %4x %4x %6x %6d. %4x %5x %7x %2x %2x %2x %2x %2x" % (i, t.tid, u(t.x), u(t.y), u(t.height),
          signed(t.angle), t.type, t.flags, t.action, t.arg0, t.arg1, t.arg2, t.arg3, t.arg4))
print("--")
for i, l in enumerate(editor.linedefs):
    print("    (%4x) %6x %6x %5x %7x %2x %2x %2x %2x %2x %7x %7x" % (i, l.vx_a, l.vx_b, l.flags, l.action, l.arg0,
          l.arg1, l.arg2, l.arg3, l.arg4, l.front, l.back))
)";

TEST(HexenTables, RowsMatchPythonOmgsHexenRecords) {
  // A trial import decides whether to skip, so that a missing package is not taken for a failure
  // of the script itself, which the status check below reports.
  if (runShell("/usr/bin/python3 -c 'import omg'").status != 0) GTEST_SKIP() << "python3-omg not installed";
  const RunResult omg =
      runShell("/usr/bin/python3 -c " + shellQuote(omgRows) + " " + shellQuote(writeTempFile(hexenMapWad())));
  ASSERT_EQ(omg.status, 0) << omg.err;
  // The script prints the things, a line with two dashes, then the linedefs. Adding 3 below steps
  // over the dashes and their newline.
  const std::size_t split = omg.out.find("--\n");
  ASSERT_NE(split, std::string::npos);
  // The formatter gets the bare records while the script reads them from hexenMapWad, so this
  // holds as long as that WAD contains these same fixtures.
  EXPECT_EQ(formatLump(map::dumpHexenThings, hexenThings(), "THINGS"), thingsHeading + omg.out.substr(0, split));
  EXPECT_EQ(formatLump(map::dumpHexenLinedefs, hexenLinedefs(), "LINEDEFS"),
            linedefsHeading + omg.out.substr(split + 3));
}

// The rows written out, so that a change of columns shows here as text.
TEST(HexenTables, ColumnsInDiskOrder) {
  // The angle is signed decimal with a point, as in -90 and -32768, while coordinates stay
  // unsigned hexadecimal, as in ffc0 and 8000. The special and the five arguments are single
  // bytes: a 14 1e 28 32 are 10 to 50.
  EXPECT_EQ(formatLump(map::dumpHexenThings, hexenThings(), "THINGS"),
            thingsHeading +
                "   (   0)     0   80   80      0     90.    1     7       0  0  0  0  0  0\n"
                "   (   1)     5 ffc0  12c     10    -90.  bb9   207      50  1  0  2  3 ff\n"
                "   (   2)  ffff 7fff 8000   fff8 -32768. 2000  ffff      ff  a 14 1e 28 32\n");
  // The special and arguments stand between flags and sidedefs, one byte each, so ff is their
  // largest value. A sidedef field of ffff is printed as it is, not as -1.
  EXPECT_EQ(formatLump(map::dumpHexenLinedefs, hexenLinedefs(), "LINEDEFS"),
            linedefsHeading +
                "    (   0)      0      1     1       0  0  0  0  0  0       0    ffff\n"
                "    (   1)      1      2   204      50  1  2  3  4  5       1       2\n"
                "    (   2)      2      3  ffff      ff ff ff ff ff ff    ffff    ffff\n"
                "    (   3)      3      0     0       c 80  0 7f  0  9       3       4\n");
}

// The tables that only --identify shows keep every column under its title for
// every value a field can hold: records filled with 00, ff, 00 80 (-32768 in
// each 16-bit field) and ff 7f (32767); Boom's with its longest names.
TEST(IdentifyOnlyTables, ExtremeValuesKeepTheColumns) {
  struct Case {
    const char* lump;
    wad::Formatter formatter;
    std::size_t recordSize;
  };
  const Case cases[] = {
      {"THINGS", map::dumpHexenThings, 20},
      {"LINEDEFS", map::dumpHexenLinedefs, 16},
      {"GL_VERT", map::dumpGlVertexes, 4},
      {"GL_SEGS", map::dumpGlSegs, 10},
  };
  // Each filling makes one record, so every table gets four rows. The low byte comes first, so 00
  // 80 reads as 8000, which as a signed decimal is -32768, the widest a 16-bit value can print.
  const std::vector<Bytes> fillings = {{0x00}, {0xff}, {0x00, 0x80}, {0xff, 0x7f}};
  for (const Case& c : cases) {
    ByteWriter records;
    for (const Bytes& filling : fillings) {
      // The modulo repeats the filling through the record. All record sizes are even, so a
      // two-byte filling always ends complete.
      for (std::size_t at = 0; at < c.recordSize; ++at) records.u8(filling[at % filling.size()]);
    }
    EXPECT_TRUE(rowsAsWideAsHeading(formatLump(c.formatter, records, c.lump))) << c.lump;
  }

  // A record has 23 bytes: one byte, two names of 9 and a 32-bit number. LONGNAME9 fills its 9
  // bytes with no room for a closing zero. In Boom's format a first byte of ff ends the list, so
  // that record stands last.
  ByteWriter animated;
  animated.u8(0).name("", 9).name("", 9).le32(0);
  animated.u8(0xfe).name("LONGNAME9", 9).name("LONGNAME9", 9).le32(0xffffffff);
  animated.u8(0xff).name("A", 9).name("", 9).le32(0x80000000);
  EXPECT_TRUE(rowsAsWideAsHeading(formatLump(graphics::dumpAnimated, animated, "ANIMATED")));
  // Two names of 9 bytes and a 16-bit number make 20 bytes. The long name appears once in each
  // name column, and the record with number 0, which ends the list in Boom's format, comes last.
  ByteWriter switches;
  switches.name("", 9).name("LONGNAME9", 9).le16(0xffff);
  switches.name("LONGNAME9", 9).name("", 9).le16(0x8000);
  switches.name("", 9).name("", 9).le16(0);
  EXPECT_TRUE(rowsAsWideAsHeading(formatLump(graphics::dumpSwitches, switches, "SWITCHES")));
}

}  // namespace
}  // namespace lumpwright::testing

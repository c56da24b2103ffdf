#include "map/hexen_tables.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/map_fixtures.hpp"
#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

const std::string thingsHeading =
    "//  thing thing                                              arguments\n"
    "// number    id    x    y height angle type flags special  1  2  3  4  5\n";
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
    print("   (%4x) %5x %4x %4x %6x %4d. %4x %5x %7x %2x %2x %2x %2x %2x" % (i, t.tid, u(t.x), u(t.y), u(t.height),
          signed(t.angle), t.type, t.flags, t.action, t.arg0, t.arg1, t.arg2, t.arg3, t.arg4))
print("--")
for i, l in enumerate(editor.linedefs):
    print("    (%4x) %6x %6x %5x %7x %2x %2x %2x %2x %2x %7x %7x" % (i, l.vx_a, l.vx_b, l.flags, l.action, l.arg0,
          l.arg1, l.arg2, l.arg3, l.arg4, l.front, l.back))
)";

TEST(HexenTables, RowsMatchPythonOmgsHexenRecords) {
  if (runShell("/usr/bin/python3 -c 'import omg'").status != 0) GTEST_SKIP() << "python3-omg not installed";
  const RunResult omg =
      runShell("/usr/bin/python3 -c " + shellQuote(omgRows) + " " + shellQuote(writeTempFile(hexenMapWad())));
  ASSERT_EQ(omg.status, 0) << omg.err;
  const std::size_t split = omg.out.find("--\n");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(formatLump(map::dumpHexenThings, hexenThings(), "THINGS"), thingsHeading + omg.out.substr(0, split));
  EXPECT_EQ(formatLump(map::dumpHexenLinedefs, hexenLinedefs(), "LINEDEFS"),
            linedefsHeading + omg.out.substr(split + 3));
}

// The rows written out, so that a change of columns shows here as text.
TEST(HexenTables, ColumnsInDiskOrder) {
  EXPECT_EQ(formatLump(map::dumpHexenThings, hexenThings(), "THINGS"),
            thingsHeading +
                "   (   0)     0   80   80      0   90.    1     7       0  0  0  0  0  0\n"
                "   (   1)     5 ffc0  12c     10  -90.  bb9   207      50  1  0  2  3 ff\n"
                "   (   2)  ffff 7fff 8000   fff8    0. 2000  ffff      ff  a 14 1e 28 32\n");
  EXPECT_EQ(formatLump(map::dumpHexenLinedefs, hexenLinedefs(), "LINEDEFS"),
            linedefsHeading +
                "    (   0)      0      1     1       0  0  0  0  0  0       0    ffff\n"
                "    (   1)      1      2   204      50  1  2  3  4  5       1       2\n"
                "    (   2)      2      3  ffff      ff ff ff ff ff ff    ffff    ffff\n"
                "    (   3)      3      0     0       c 80  0 7f  0  9       3       4\n");
}

}  // namespace
}  // namespace lumpwright::testing

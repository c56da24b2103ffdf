// The comparison of two WADs built here: which entries it calls changed,
// added, removed, moved and renamed and where it writes them, the lines of a
// changed lump's rendering it shows, and what layout does and does not count.

#include "driver/diff_wads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/capture_output.hpp"
#include "support/sample_lumps.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::driver {
namespace {

using testing::Bytes;
using testing::ByteWriter;
using testing::WadBuilder;

// What one run of diffWads gave: its return value, the text it wrote, and the path of the newer
// file, which the notices about a cut file name and a test can't know beforehand.
struct Compared {
  bool different = false;
  std::string text;
  std::string afterPath;
};

// Writes both WADs to temporary files, because diffWads takes paths, and runs it while its output
// is captured. The return value leaves the lambda through the captured reference, since
// captureOutput gives back the text alone.
Compared compare(const Bytes& before, const Bytes& after, bool layout = false) {
  const std::string beforePath = testing::writeTempFile(before, "old.wad");
  const std::string afterPath = testing::writeTempFile(after, "new.wad");
  Compared compared;
  compared.afterPath = afterPath;
  compared.text = testing::captureOutput([&] {
    compared.different =
        diffWads(foundation::String(beforePath), foundation::String(afterPath), {.layout = layout, .progress = {}});
  });
  return compared;
}

Bytes text(std::string_view words) { return Bytes(words.begin(), words.end()); }

// A map of the sample's lumps with these THINGS and REJECT.
WadBuilder& addMap(WadBuilder& wad, std::string_view name, const Bytes& things,
                   const Bytes& reject = testing::sampleReject()) {
  // Adds eleven entries: the marker and the ten lumps in the usual order of a Doom map. The
  // builder comes back by reference, so calls can be nested to put several maps into one WAD.
  return wad.marker(name)
      .lump("THINGS", things)
      .lump("LINEDEFS", testing::sampleLinedefs())
      .lump("SIDEDEFS", testing::sampleSidedefs())
      .lump("VERTEXES", testing::sampleVertexes())
      .lump("SEGS", testing::sampleSegs())
      .lump("SSECTORS", testing::sampleSsectors())
      .lump("NODES", testing::sampleNodes())
      .lump("SECTORS", testing::sampleSectors())
      .lump("REJECT", reject)
      .lump("BLOCKMAP", testing::sampleBlockmap());
}

// Two maps of the same lumps, the second's THINGS given.
Bytes twoMaps(const Bytes& secondThings) {
  // MAP01 is the same in whatever two WADs are built here, so a difference has to be reported
  // under MAP02 and nothing may be said of MAP01, though both maps hold lumps of the same names.
  WadBuilder wad;
  addMap(wad, "MAP01", testing::sampleThings());
  addMap(wad, "MAP02", secondThings);
  return wad.build();
}

TEST(DiffWads, OneChangedFieldOfOneMapsThingsIsThatRowUnderItsHeading) {
  Bytes things = testing::sampleThings();
  // A thing takes 10 bytes and its attributes start at byte 8 of them, so this is byte 18 of the
  // lump, the low byte of thing 1's attributes.
  things[10 + 8] = 6;  // thing 1's attributes: 7 -> 6
  const Compared compared = compare(twoMaps(testing::sampleThings()), twoMaps(things));
  EXPECT_TRUE(compared.different);
  EXPECT_EQ(compared.text,
            "changed MAP02/THINGS\n"
            " //  thing\n"
            " // number    x    y angle type attrib\n"
            "-   (   1)   c0   60  180.  bbc      7\n"
            "+   (   1)   c0   60  180.  bbc      6\n"
            "// 1 changed, 0 added, 0 removed, 0 moved, 0 renamed\n");
}

// A row put in shifts the numbers of the rows after it, which are no
// difference.
TEST(DiffWads, ARowPutInIsOneRow) {
  const Bytes things = testing::sampleThings();
  // The new row goes in after the first 10 bytes, thus between things 0 and 1. Its fields are
  // little-endian 16-bit values: x 10, y 20, angle 0, type 1, attributes 0. The old thing 1
  // becomes number 2 and still may not be shown.
  Bytes more(things.begin(), things.begin() + 10);
  more.insert(more.end(), {0x10, 0, 0x20, 0, 0, 0, 1, 0, 0, 0});
  more.insert(more.end(), things.begin() + 10, things.end());
  const Compared compared = compare(twoMaps(things), twoMaps(more));
  EXPECT_EQ(compared.text,
            "changed MAP02/THINGS\n"
            " //  thing\n"
            " // number    x    y angle type attrib\n"
            "+   (   1)   10   20    0.    1      0\n"
            "// 1 changed, 0 added, 0 removed, 0 moved, 0 renamed\n");
}

// The expected text is compared whole, totals included, so a case also fails when an extra entry
// is reported. Entry contents are one letter long, which makes equal and different bytes plain to
// see in the table.
TEST(DiffWads, EntryLinesFollowNewsOrderWithOldsEntriesWhereTheyStood) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;
    std::vector<std::pair<std::string, std::string>> after;
    std::string expected;
  };
  // An entry counts as moved when it falls outside the run of entries that keep their order. From
  // A B C D to D B C A, B and C keep theirs, so D and A move. From A B C to B A C one move is
  // enough, and B is the one named. D with other bytes at another place is counted once, as
  // changed. A slash inside a name is escaped because a plain one separates map and lump, as in
  // MAP02/THINGS.
  const std::vector<Case> cases = {
      {"an entry added before the others moves none of them",
       {{"A", "a"}, {"B", "b"}},
       {{"N", "n"}, {"A", "a"}, {"B", "b"}},
       "added N\n// 0 changed, 1 added, 0 removed, 0 moved, 0 renamed\n"},
      {"an entry removed stands where it stood",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}},
       {{"A", "a"}, {"C", "c"}, {"D", "d"}},
       "removed B\nadded D\n// 0 changed, 1 added, 1 removed, 0 moved, 0 renamed\n"},
      {"two distant entries swapped both move",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}},
       {{"D", "d"}, {"B", "b"}, {"C", "c"}, {"A", "a"}},
       "moved D\nmoved A\n// 0 changed, 0 added, 0 removed, 2 moved, 0 renamed\n"},
      {"of two neighbours swapped one moves",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}},
       {{"B", "b"}, {"A", "a"}, {"C", "c"}},
       "moved B\n// 0 changed, 0 added, 0 removed, 1 moved, 0 renamed\n"},
      {"the same bytes at the same place under another name",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}},
       {{"A", "a"}, {"X", "b"}, {"C", "c"}},
       "renamed B X\n// 0 changed, 0 added, 0 removed, 0 moved, 1 renamed\n"},
      {"other bytes under another name are no renaming",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}},
       {{"A", "a"}, {"X", "x"}, {"C", "c"}},
       "removed B\nadded X\n// 0 changed, 1 added, 1 removed, 0 moved, 0 renamed\n"},
      {"entries of one name match in the order they come",
       {{"A", "1"}, {"A", "2"}, {"B", "b"}},
       {{"A", "1"}, {"B", "b"}, {"A", "2"}},
       "moved B\n// 0 changed, 0 added, 0 removed, 1 moved, 0 renamed\n"},
      {"an entry moved with other bytes is changed",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}},
       {{"D", "e"}, {"B", "b"}, {"C", "c"}, {"A", "a"}},
       "changed D\n-       0: 64     d\n+       0: 65     e\nmoved A\n"
       "// 1 changed, 0 added, 0 removed, 1 moved, 0 renamed\n"},
      {"names are one word each",
       {{"A B", "a"}},
       {{"A/B", "a"}},
       "renamed A\\x20B A\\x2fB\n// 0 changed, 0 added, 0 removed, 0 moved, 1 renamed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entries go in as listed, duplicates included, so the order in the table is the order of the
    // directory.
    const auto build = [](const std::vector<std::pair<std::string, std::string>>& entries) {
      WadBuilder wad;
      for (const auto& [name, bytes] : entries) wad.lump(name, text(bytes));
      return wad.build();
    };
    const Compared compared = compare(build(c.before), build(c.after));
    EXPECT_TRUE(compared.different);
    EXPECT_EQ(compared.text, c.expected);
  }
}

// Each kind of rendering shows what differs in its own terms: rows, picture
// columns, palette entries under their palette, text lines under their
// numbers, REJECT pairs; bytes that the rendering does not show as hex lines.
TEST(DiffWads, AChangedLumpShowsTheLinesOfItsRenderingThatDiffer) {
  // The expected text leaves out the totals, which are the same for all of these cases: one lump
  // changed and nothing else. The loop below appends that line.
  struct Case {
    const char* name;
    Bytes before;
    Bytes after;
    std::string expected;
  };
  // The picture stands between P_START and P_END, and the expected text shows it rendered by
  // columns.
  const auto picture = [](const Bytes& lump) {
    return WadBuilder().marker("P_START").lump("WALL00_1", lump).marker("P_END").build();
  };
  // Only the REJECT differs between the two sides; the map around it stays the same, so its other
  // lumps add no lines.
  const auto reject = [](const Bytes& lump) {
    WadBuilder wad;
    return addMap(wad, "MAP01", testing::sampleThings(), lump).build();
  };
  Bytes pixel = testing::samplePicture();
  // The post of column 1 starts at 0x23. Three bytes come before its pixels, and the last of six
  // pixels is number 5, so the byte is at 0x2b and 6d becomes 6e.
  pixel[0x23 + 3 + 5] = 0x6e;  // the last pixel of column 1
  Bytes longer = testing::samplePicture();
  // The lump grows from 0x3c to 0x3d bytes. The hex line at 30 therefore has thirteen bytes in
  // place of twelve and is shown whole.
  longer.push_back(1);  // a byte after the last post, which no column reaches
  Bytes colour = testing::samplePalette();
  // Entry 9 starts at byte 27 with its red. The rendering puts red in the low byte, so 242424
  // turns into 2424ff, in the row of eight that begins at entry 8.
  colour[3 * 9] = 0xff;
  const std::string gus = "# DMXGUS instrument set-up\n0, 2, 1, 0, acpiano\n1, 2, 1, 0, britepno\n";
  std::string otherGus = gus;
  otherGus.replace(otherGus.find("britepno"), 8, "brightpn\n2, 2, 1, 0, elecpno");
  // REJECT bits count from the low bit of the first byte, one row of sectors per monster sector.
  // With 4 sectors, 0x10 is bit 4, monster 1 and player 0, and 0x0e is bits 1 to 3, monster 0 and
  // players 1 to 3. One byte gives 2 sectors, so 0x06 is the pairs 0-1 and 1-0. Against 0x0e in 4
  // sectors the pair 0-1 is common to both, which leaves {2,3} added and {1} : {0} removed.
  const std::vector<Case> cases = {
      {"a picture column", picture(testing::samplePicture()), picture(pixel),
       "changed WALL00_1\n"
       " // Column Row Count Pixels\n"
       "-   (   1)   0     6     68 69 6a 6b 6c 6d \n"
       "+   (   1)   0     6     68 69 6a 6b 6c 6e \n"},
      {"bytes that the rendering does not show", picture(testing::samplePicture()), picture(longer),
       "changed WALL00_1\n"
       "-      30: 00 70 71 00 04 02 00 72 73 00 ff ff     .pq....rs...\n"
       "+      30: 00 70 71 00 04 02 00 72 73 00 ff ff 01     .pq....rs....\n"},
      {"a palette entry", WadBuilder().lump("PLAYPAL", testing::samplePalette()).build(),
       WadBuilder().lump("PLAYPAL", colour).build(),
       "changed PLAYPAL\n"
       " palette 0 (each three bytes = RGB, low byte = R)\n"
       "-(   8:) 202020 242424 282828 2c2c2c 303030 343434 383838 3c3c3c \n"
       "+(   8:) 202020 2424ff 282828 2c2c2c 303030 343434 383838 3c3c3c \n"},
      {"text lines", WadBuilder().lump("DMXGUS", text(gus)).build(),
       WadBuilder().lump("DMXGUS", text(otherGus)).build(),
       "changed DMXGUS\n"
       "@@ -3 +3,2 @@\n"
       "-1, 2, 1, 0, britepno\n"
       "+1, 2, 1, 0, brightpn\n"
       "+2, 2, 1, 0, elecpno\n"},
      {"REJECT pairs, a monster sector at a time", reject({0x10, 0x00}), reject({0x0e, 0x00}),
       "changed MAP01/REJECT\n"
       " numberOfSectors = 4\n"
       "+{0} : {1..3}\n"
       "-{1} : {0}\n"},
      {"REJECT pairs of another sector count", reject({0x06}), reject({0x0e, 0x00}),
       "changed MAP01/REJECT\n"
       "-(Small REJECT byte length = 1\n"
       "+(Small REJECT byte length = 2\n"
       "-numberOfSectors = 2\n"
       "+numberOfSectors = 4\n"
       "+{0} : {2,3}\n"
       "-{1} : {0}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Compared compared = compare(c.before, c.after);
    EXPECT_TRUE(compared.different);
    EXPECT_EQ(compared.text, c.expected + "// 1 changed, 0 added, 0 removed, 0 moved, 0 renamed\n");
  }
}

TEST(DiffWads, TheLumpsOfTwoMapsAreNeverMatchedAcrossMaps) {
  // MAP02 renamed MAP03: its lumps have the same bytes at the same places.
  WadBuilder before;
  // The inner call adds MAP01 and returns the same builder for MAP02. All lumps of one name have
  // equal bytes in both maps, so matching by content alone could pair MAP03's lumps with MAP01's.
  addMap(addMap(before, "MAP01", testing::sampleThings()), "MAP02", testing::sampleThings());
  WadBuilder after;
  addMap(addMap(after, "MAP01", testing::sampleThings()), "MAP03", testing::sampleThings());
  const Compared compared = compare(before.build(), after.build());
  const std::string text = compared.text;
  // Cuts the text at the end of the line that first names MAP02/LINEDEFS, leaving the three lines
  // to compare. If that name is missing, the whole text is compared and fails.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find("MAP02/LINEDEFS"))),
            "renamed MAP02 MAP03\n"
            "renamed MAP02/THINGS MAP03/THINGS\n"
            "renamed MAP02/LINEDEFS MAP03/LINEDEFS");
  // Eleven renamings are the marker and its ten lumps; MAP01 adds none.
  EXPECT_NE(text.find("\n// 0 changed, 0 added, 0 removed, 0 moved, 11 renamed\n"), std::string::npos) << text;
}

TEST(DiffWads, SameEntriesInAnotherLayoutAreNoDifferenceUnlessAsked) {
  // With the lumps first, A is at c, B at 10 and the directory at 12. With the directory first,
  // its two entries of 16 bytes take c to 2b, which moves A to 2c and B to 30. The names, order
  // and bytes are the same, so only the layout option has something to tell.
  const Bytes before = WadBuilder().lump("A", text("aaaa")).lump("B", text("bb")).build();
  const Bytes after = WadBuilder().directoryFirst().lump("A", text("aaaa")).lump("B", text("bb")).build();
  const Compared same = compare(before, after);
  EXPECT_FALSE(same.different);
  EXPECT_EQ(same.text, "");

  const Compared layout = compare(before, after, true);
  EXPECT_TRUE(layout.different);
  EXPECT_EQ(layout.text,
            "layout directory 12 c\n"
            "layout position A c 2c\n"
            "layout position B 10 30\n"
            "// 0 changed, 0 added, 0 removed, 0 moved, 0 renamed, 3 layout\n");
  // Asking for the layout does not by itself make two equal files different.
  EXPECT_FALSE(compare(before, before, true).different);
}

TEST(DiffWads, LayoutNamesTheGapsThatOneFileHasAndTheOtherNot) {
  // The same entries, the second file with 4 bytes between its lumps and a
  // gap of other bytes at its end.
  const Bytes before = WadBuilder().lump("A", text("aaaa")).lump("B", text("bb")).build();
  // These entries give a position and a length without adding bytes, so the built file is just the
  // header and a directory at c. The ten bytes go in at 12: A's four at c, four dashes at 10, B's
  // two at 14.
  Bytes after = WadBuilder().rawEntry("A", 12, 4).rawEntry("B", 20, 2).build();
  const Bytes lumps = text("aaaa----bb");
  after.insert(after.begin() + 12, lumps.begin(), lumps.end());
  // The directory moved by the bytes put in before it.
  after[8] = static_cast<std::uint8_t>(after[8] + lumps.size());
  const Compared compared = compare(before, after, true);
  EXPECT_EQ(compared.text,
            "layout directory 12 16\n"
            "layout position B 10 14\n"
            "layout gap new 10 4\n"
            "// 0 changed, 0 added, 0 removed, 0 moved, 0 renamed, 3 layout\n");
}

// The type is no entry, so the totals stay at zero while the files still count as different.
TEST(DiffWads, ADifferentTypeIsOneLine) {
  const Compared compared = compare(WadBuilder().identification("IWAD").lump("A", text("a")).build(),
                                    WadBuilder().identification("PWAD").lump("A", text("a")).build());
  EXPECT_TRUE(compared.different);
  EXPECT_EQ(compared.text, "type IWAD PWAD\n// 0 changed, 0 added, 0 removed, 0 moved, 0 renamed\n");
}

// A file cut short compares as far as it goes, after the dump's notice that
// names it.
TEST(DiffWads, ACutFileComparesAsFarAsItGoes) {
  const Bytes whole = WadBuilder().lump("A", text("aaaa")).lump("B", text("bb")).lump("C", text("c")).build();
  // The directory comes last, and taking 8 bytes leaves half of the third entry of 16. C's byte is
  // still in the file, but without its entry C counts as removed.
  const Bytes directoryCut(whole.begin(), whole.end() - 8);
  const Compared cut = compare(whole, directoryCut);
  EXPECT_TRUE(cut.different);
  EXPECT_EQ(cut.text, "// " + cut.afterPath +
                          ": the directory runs past the end of the file after 2 of 3 entries\n"
                          "removed C\n"
                          "// 0 changed, 0 added, 1 removed, 0 moved, 0 renamed\n");

  // The directory has to come first here, so that dropping the last byte shortens B and leaves the
  // entries whole. The older B is the single byte that can still be read, so the notice is the one
  // line that differs, and it is enough to call B changed.
  const Bytes lumpsCut = WadBuilder().directoryFirst().lump("A", text("aaaa")).lump("B", text("bb")).build();
  const Compared lump = compare(WadBuilder().lump("A", text("aaaa")).lump("B", text("b")).build(),
                                Bytes(lumpsCut.begin(), lumpsCut.end() - 1));
  EXPECT_EQ(lump.text,
            "changed B\n"
            "+// the lump runs past the end of the file: 1 of 2 bytes read\n"
            "// 1 changed, 0 added, 0 removed, 0 moved, 0 renamed\n");

  // Five bytes hold the type and one byte of the entry count, so there is no directory to read and
  // all three old entries are removed.
  const Compared header = compare(whole, Bytes(whole.begin(), whole.begin() + 5));
  EXPECT_EQ(header.text, "// " + header.afterPath +
                             ": the file ends inside the WAD header: 5 of c bytes read\n"
                             "removed A\nremoved B\nremoved C\n"
                             "// 0 changed, 0 added, 3 removed, 0 moved, 0 renamed\n");
  // The same cut file twice: its notices, and no difference.
  const Compared same = compare(directoryCut, directoryCut);
  EXPECT_FALSE(same.different);
  // Both searches have to meet at one place: the notice follows directly after the first colon and
  // space, which end the path.
  EXPECT_EQ(same.text.find("the directory runs past the end of the file"), same.text.find(": ") + 2);
}

}  // namespace
}  // namespace lumpwright::driver

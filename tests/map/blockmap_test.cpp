/*
 * Checks the text that the BLOCKMAP dump prints: the header, the offsets, then the list of each
 * block, row by row. Most tests build a small lump word by word, pass it to the formatter and
 * compare the whole text, while two run the program itself on a WAD. Together they fix three
 * rules: lists are read one after another and not through the offsets, reading may pass the lump's
 * length but stops at the end of the file, and a list cut before its ffff is left out and the
 * notice printed instead.
 */
#include "map/blockmap.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// The test on the real WADs also looks for this line to find where the next map's dump starts, so
// it must match the printed title exactly, newline included.
const std::string headerTitle = "// xOrigin yOrigin numColumns numRows\n";
const std::string notice = "// the file ends inside this lump\n";

// A lump with the given header, offsets and lists (each list written as given).
Bytes blockmap(int xOrigin, int yOrigin, int columns, int rows, const std::vector<int>& offsets,
               const std::vector<std::vector<int>>& lists) {
  // Every number becomes a 16-bit little-endian word, and negative ones come out as two's
  // complement: -1 is the closing ffff, -0x300 is fd00. Offsets and lists are not checked against
  // columns and rows, so a test can build a lump that contradicts its own header.
  ByteWriter w;
  w.le16(xOrigin).le16(yOrigin).le16(columns).le16(rows);
  for (const int offset : offsets) w.le16(offset);
  for (const auto& list : lists) {
    for (const int value : list) w.le16(value);
  }
  return w;
}

// Works on its own copy, so one lump can be cut at many places. The size must not exceed the
// lump's, because resize would then append zero bytes instead of cutting.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The lump is the end of the file: whatever lies past `lump` is not there.
std::string formatAtFileEnd(const Bytes& lump) {
  // Twelve zero bytes go in front, so the lump starts at position 12 and its last byte is also the
  // last of the file. Shortening the lump therefore shortens the file too.
  return formatEntry(map::dumpBlockmap, ByteWriter().repeat(0, 12).raw(lump), 12,
                     static_cast<std::uint32_t>(lump.size()), "BLOCKMAP");
}

TEST(BlockmapDump, WorkedExample) {
  // Offsets count 16-bit words from the start of the lump. Four header words and four offsets put
  // the first list at 8; its 4 words put the next at c, 2 more at e, and the 10 words of the third
  // list put the last at 18 (hex).
  const Bytes lump = blockmap(-0x300, -0x1000, 2, 2, {0x8, 0xc, 0xe, 0x18},
                              {{0, 1, 2, -1}, {0, -1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}, {0, -1}});
  // Eight values fill a line, so the 8 and ffff of the third list go to a second line, indented by
  // the 21 columns that the block's prefix takes up.
  EXPECT_EQ(formatLump(map::dumpBlockmap, lump, "BLOCKMAP"),
            headerTitle +
                "      fd00    f000          2       2\n"
                "// offsets\n"
                "         8    c    e   18 \n"
                "// Row Column Offset List\n"
                " (   0      0     8)    0    1    2 ffff \n"
                " (   0      1     c)    0 ffff \n"
                "\n"
                " (   1      0     e)    0    1    2    3    4    5    6    7 \n"
                "                        8 ffff \n"
                " (   1      1    18)    0 ffff \n"
                "\n");
}

TEST(BlockmapDump, Layouts) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  const std::string nineOffsets =
      "// offsets\n"
      "         1    2    3    4    5    6    7    8 \n"
      "         9 \n";
  // Block n of the single row has offset n + 1, so the loop can derive both columns from one
  // counter.
  std::string nineBlocks;
  for (int block = 0; block < 9; ++block) {
    nineBlocks += " (   0      " + std::to_string(block) + "     " + std::to_string(block + 1) + ")    0 ffff \n";
  }
  // A blank line closes each row even if the row has no blocks, which is why the grid of 0 columns
  // and 3 rows ends in three empty lines. An empty offset table still prints a line of six spaces.
  const Case cases[] = {
      {"no rows", blockmap(0, 0, 5, 0, {}, {}),
       headerTitle + "         0       0          5       0\n// offsets\n      \n// Row Column Offset List\n"},
      {"no columns", blockmap(1, 2, 0, 3, {}, {}),
       headerTitle + "         1       2          0       3\n// offsets\n      \n// Row Column Offset List\n\n\n\n"},
      {"nine blocks", blockmap(0, 0, 9, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<std::vector<int>>(9, {0, -1})),
       headerTitle + "         0       0          9       1\n" + nineOffsets + "// Row Column Offset List\n" +
           nineBlocks + "\n"},
      {"eight values fit one line", blockmap(0, 0, 1, 1, {5}, {{0, 1, 2, 3, 4, 5, 6, -1}}),
       headerTitle + "         0       0          1       1\n// offsets\n         5 \n// Row Column Offset List\n"
                     " (   0      0     5)    0    1    2    3    4    5    6 ffff \n\n"},
      // The offsets are shown, never followed: the lists are read one after another.
      {"offsets not followed", blockmap(0, 0, 2, 1, {0x1234, 0}, {{0, 0xabc, -1}, {0, -1}}),
       headerTitle + "         0       0          2       1\n// offsets\n      1234    0 \n// Row Column Offset List\n"
                     " (   0      0  1234)    0  abc ffff \n (   0      1     0)    0 ffff \n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLump(map::dumpBlockmap, c.lump, "BLOCKMAP"), c.expected) << c.name;
}

// Reading stops where the file ends: what was read is shown, then the notice.
TEST(BlockmapDump, FileEndsInsideTheLump) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  // The byte positions explain the cuts below: the header ends at 8, the offsets at 16, and the
  // four lists at 20, 26, 30 and 34.
  const Bytes grid = blockmap(0, 0, 2, 2, {8, 0xa, 0xc, 0xe}, {{0, -1}, {0, 7, -1}, {0, -1}, {0, -1}});
  const std::string gridHeader = headerTitle + "         0       0          2       2\n";
  const std::string gridOffsets = "// offsets\n         8    a    c    e \n// Row Column Offset List\n";
  const std::string firstRow = " (   0      0     8)    0 ffff \n (   0      1     a)    0    7 ffff \n";
  // Half-read values are dropped: 15 bytes hold three offsets and one byte of the fourth, so three
  // are shown. A block line appears once its list is complete, so at 31 bytes the fourth block is
  // missing altogether. At 20 bytes the row is unfinished and gets no blank line, while at 26 it
  // does.
  const Case cases[] = {
      {"inside the header", cut(grid, 7), notice},
      {"no header at all", {}, notice},
      {"inside the offsets", cut(grid, 15),
       gridHeader + "// offsets\n         8    a    c \n// Row Column Offset List\n" + notice},
      {"before the first offset", cut(grid, 9),
       gridHeader + "// offsets\n      \n// Row Column Offset List\n" + notice},
      {"before the first list", cut(grid, 16), gridHeader + gridOffsets + notice},
      {"inside a list of the first row", cut(grid, 20),
       gridHeader + gridOffsets + " (   0      0     8)    0 ffff \n" + notice},
      {"after a whole row", cut(grid, 26), gridHeader + gridOffsets + firstRow + "\n" + notice},
      {"inside the last value", cut(grid, 31),
       gridHeader + gridOffsets + firstRow + "\n (   1      0     c)    0 ffff \n" + notice},
      {"whole", grid,
       gridHeader + gridOffsets + firstRow + "\n (   1      0     c)    0 ffff \n" +
           " (   1      1     e)    0 ffff \n\n"},
      {"huge grid, tiny lump", blockmap(0, 0, 0xffff, 0xffff, {1, 2}, {}),
       headerTitle +
           "         0       0       ffff    ffff\n// offsets\n         1    2 \n// Row Column Offset List\n" + notice},
  };
  for (const Case& c : cases) EXPECT_EQ(formatAtFileEnd(c.lump), c.expected) << c.name;
}

// Lists past the lump's length are read from the bytes that follow it.
TEST(BlockmapDump, ReadsListsPastTheLumpLength) {
  // The lump is 8 words long, so offset 8 points just past its end, where the file goes on with 0,
  // 3, ffff. Since those bytes exist, the second list prints in full and no notice follows.
  const Bytes lump = blockmap(0, 0, 2, 1, {6, 8}, {{0, -1}});
  const Bytes file = ByteWriter().repeat(0, 12).raw(lump).le16(0).le16(3).le16(-1);
  EXPECT_EQ(formatEntry(map::dumpBlockmap, file, 12, static_cast<std::uint32_t>(lump.size()), "BLOCKMAP"),
            headerTitle +
                "         0       0          2       1\n// offsets\n         6    8 \n// Row Column Offset List\n"
                " (   0      0     6)    0 ffff \n (   0      1     8)    0    3 ffff \n\n");
}

// A list far longer than any read buffer still prints whole, 8 values a line,
// and one cut before its ffff still counts as cut.
TEST(BlockmapDump, ListsLongerThanTheReadBuffer) {
  // The length counts the closing ffff: 99999 sevens and the end mark. As 100000 divides by 8, the
  // text has 12500 full lines and ffff is the last value on its line.
  std::vector<int> longList(100000, 7);
  longList.back() = -1;
  const Bytes lump = blockmap(0, 0, 1, 1, {4}, {longList});
  const std::string text = formatAtFileEnd(lump);
  std::string expected = headerTitle +
                         "         0       0          1       1\n// offsets\n         4 \n// Row Column Offset List\n"
                         " (   0      0     4) ";
  for (std::size_t i = 0; i < longList.size(); ++i) {
    // Breaks come before values 8, 16 and so on; without the test for i > 0 one would also come
    // before the first value.
    if (i > 0 && i % 8 == 0) expected += "\n                     ";
    expected += i + 1 == longList.size() ? "ffff " : "   7 ";
  }
  EXPECT_EQ(text, expected + "\n\n");
  // Two bytes less removes just the ffff. The 99999 values before it are not printed either, so
  // the notice follows the list title directly.
  EXPECT_EQ(formatAtFileEnd(cut(lump, lump.size() - 2)),
            headerTitle +
                "         0       0          1       1\n// offsets\n         4 \n// Row Column Offset List\n" + notice);
  // The list after a long one is read where the long one ends.
  const std::string twoLists = formatAtFileEnd(blockmap(0, 0, 2, 1, {5, 9}, {longList, {0, 3, -1}}));
  EXPECT_TRUE(endsWith(twoLists, "   7 ffff \n (   0      1     9)    0    3 ffff \n\n")) << twoLists.size();
  // The second block adds a line of 37 characters: a prefix of 21, three values of 5 and the
  // newline. The other 5 are the second offset in the offsets line; the changed header and offset
  // digits keep their width.
  EXPECT_EQ(twoLists.size(), text.size() + 37 + 5);
}

// A header promising 65535 x 65535 blocks in a lump of a few bytes must not make
// the program take memory for them.
TEST(BlockmapDump, HugeGridInATinyLumpNeedsLittleMemory) {
  const Bytes wad = WadBuilder().lump("BLOCKMAP", blockmap(0, 0, 0xffff, 0xffff, {1, 2, 3}, {})).build();
  std::string prefix;
#if !defined(__SANITIZE_ADDRESS__)
  // The limit counts units of 1024 bytes, about 410 MB in all. One 16-bit offset for each of the
  // 4294836225 blocks would take over 8 GB, so reserving room by the header's word would fail
  // here.
  prefix = "ulimit -v 400000;";  // the sanitizers reserve more address space than this
#endif
  const RunResult result = runLumpwright({writeTempFile(wad), "BLOCKMAP"}, prefix);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("       ffff    ffff\n"), std::string::npos);
  EXPECT_NE(result.out.find(notice), std::string::npos);
}

// Every BLOCKMAP of the real WADs: one block line per block, each list closed by
// ffff, and no notice.
TEST(BlockmapDump, RendersEveryBlockOfTheFreedoomMaps) {
  const std::vector<std::string> wads = installedFreedoomWads();
  if (wads.empty()) GTEST_SKIP() << "no freedoom WADs installed";
  for (const std::string& path : wads) {
    const RunResult result = runLumpwright({path, "BLOCKMAP"});
    ASSERT_EQ(result.status, 0) << path;
    EXPECT_EQ(result.out.find(notice), std::string::npos) << path;
    std::istringstream lines(result.out);
    std::string line;
    int maps = 0;
    std::uint64_t expectedBlocks = 0;
    std::uint64_t blockLines = 0;
    std::uint64_t closedLists = 0;
    while (std::getline(lines, line)) {
      // getline removes the newline that headerTitle ends with, so it is put back for the
      // comparison. The line after the title holds the four header numbers.
      if (line + "\n" == headerTitle) {
        std::getline(lines, line);
        std::istringstream fields(line);
        unsigned x = 0, y = 0, columns = 0, rows = 0;
        // The dump prints hexadecimal, so columns shown as 24 are 36. Read as decimal, the
        // expected block count would be wrong.
        fields >> std::hex >> x >> y >> columns >> rows;
        expectedBlocks += std::uint64_t{columns} * rows;
        ++maps;
      } else if (line.rfind(" (", 0) == 0) {
        // rfind with position 0 matches at the start of the line alone. Continuation lines of a
        // long list start with more spaces and are not counted as blocks.
        ++blockLines;
      }
      // This stands outside the branches above because ffff may end a block line or a continuation
      // line. The size check comes first, since on a shorter line the subtraction would wrap
      // around and compare would throw.
      if (line.size() >= 5 && line.compare(line.size() - 5, 5, "ffff ") == 0) ++closedLists;
    }
    // Without this, output with no BLOCKMAP at all would pass, as 0 equals 0 in the two checks
    // below.
    EXPECT_GT(maps, 0) << path;
    EXPECT_EQ(blockLines, expectedBlocks) << path;
    EXPECT_EQ(closedLists, expectedBlocks) << path;
  }
}

}  // namespace
}  // namespace lumpwright::testing

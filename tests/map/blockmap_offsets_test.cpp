#include "map/blockmap_offsets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/line_writer.hpp"
#include "foundation/output.hpp"
#include "map/blockmap.hpp"
#include "support/capture_output.hpp"
#include "support/map_fixtures.hpp"
#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

const std::string headerTitle = "// xOrigin yOrigin numColumns numRows\n";
const std::string listTitle = "// Row Column Offset List\n";
const std::string pastLump = "// the data runs past the end of the lump\n";

// The lump and, after it in the file, bytes that a reader running past the
// lump's end would take for the rest of its lists.
std::string formatFollowedBy(wad::Formatter formatter, const Bytes& lump) {
  const Bytes file = ByteWriter().repeat(0, 12).raw(lump).le16(0x1234).le16(-1).le16(0).le16(-1);
  return formatEntry(formatter, file, 12, static_cast<std::uint32_t>(lump.size()), "BLOCKMAP");
}

TEST(BlockmapByOffsets, SharedListsOfOneLineAreShownWithEveryBlockThatPointsAtThem) {
  const std::string expected = headerTitle +
                               "      ffc0    ffc0          3       2\n"
                               "// offsets\n"
                               "        10    a    a    c   10    a \n" +
                               listTitle +
                               " (   0      0    10)    0    3    4    5    6    7    8    9 \n"
                               "                     ffff \n"
                               " (   0      1     a)    0 ffff \n"
                               " (   0      2     a)    0 ffff \n"
                               "\n"
                               " (   1      0     c)    0    1    2 ffff \n"
                               " (   1      1    10) // the same list as block (0, 0)\n"
                               " (   1      2     a)    0 ffff \n"
                               "\n";
  EXPECT_EQ(formatFollowedBy(map::dumpBlockmapByOffsets, compressedBlockmap()), expected);
  // By default the lists are read one after the other: the three stored lists
  // go to the first three blocks, and the rest come from the following bytes.
  const std::string sequential = formatFollowedBy(map::dumpBlockmap, compressedBlockmap());
  EXPECT_NE(sequential.find(" (   1      0     c) 1234 ffff \n"), std::string::npos) << sequential;
}

// A list of more than one line is shown once: a later block that points at
// it, into it, or runs into it names the block that showed it.
TEST(BlockmapByOffsets, ListsOfMoreThanOneLineAreShownOnce) {
  // The list area begins at value 8, after the header and four offsets.
  const std::vector<int> thirteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
  const auto lump = [&](std::vector<int> offsets) {
    ByteWriter w;
    w.le16(0).le16(0).le16(2).le16(2);
    for (const int offset : offsets) w.le16(offset);
    for (const int value : thirteen) w.le16(value);
    return Bytes(w);
  };
  const std::string title = headerTitle + "         0       0          2       2\n// offsets\n";
  const std::string full0 =
      "   0    1    2    3    4    5    6    7 \n                        8    9    a    b ffff \n";
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  const Case cases[] = {
      {"the same list, into it, and a short tail printed again", lump({8, 8, 11, 16}),
       title + "         8    8    b   10 \n" + listTitle + " (   0      0     8) " + full0 +
           " (   0      1     8) // the same list as block (0, 0)\n\n"
           " (   1      0     b) // in the list of block (0, 0)\n"
           " (   1      1    10)    8    9    a    b ffff \n\n"},
      {"a list that runs into one shown before", lump({12, 8, 8, 9}),
       title + "         c    8    8    9 \n" + listTitle +
           " (   0      0     c)    4    5    6    7    8    9    a    b \n                     ffff \n"
           " (   0      1     8)    0    1    2    3 \n                     // then the same list as block (0, 0)\n\n"
           " (   1      0     8) // the same list as block (0, 1)\n"
           " (   1      1     9) // in the list of block (0, 1)\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFollowedBy(map::dumpBlockmapByOffsets, c.lump), c.expected) << c.name;
}

// However the offsets share and overlap the lists, each value is shown once
// and each block takes a line: the text stays within 33 bytes per byte of the
// lump. Shown in full at every block, this lump of 24 KB printed 120 MB.
TEST(BlockmapByOffsets, TheTextGrowsWithTheLumpOnly) {
  constexpr int blocks = 4000;
  ByteWriter w;
  w.le16(0).le16(0).le16(blocks).le16(2);
  const int lists = 4 + 2 * blocks;
  // Row 0 steps into one long list value by value, row 1 points at its start.
  for (int i = 0; i < blocks; ++i) w.le16(lists + i);
  for (int i = 0; i < blocks; ++i) w.le16(lists);
  for (int i = 0; i < blocks; ++i) w.le16(i);
  const Bytes lump = w.le16(-1);
  const std::string text = formatFollowedBy(map::dumpBlockmapByOffsets, lump);
  EXPECT_LE(text.size(), 33 * lump.size());
  EXPECT_EQ(countOf(text, "// the same list as block (0, 0)\n"), std::size_t{blocks});
  // Each block of row 0 names the one before it, up to the last 8 values.
  EXPECT_EQ(countOf(text, "// in the list of block ("), std::size_t{blocks - 8});
  EXPECT_NE(text.find(" (   0      2  1f46) // in the list of block (0, 1)\n"), std::string::npos);
}

// However many blocks show a list that the lump's end cuts, whole, from
// inside or after values of their own, the notice comes once for it, and
// offsets past the lump all show one empty list: the text stays within 35
// bytes per byte of the lump. Said at every block, a short cut list printed 55.
TEST(BlockmapByOffsets, ACutListSaysSoOnceHoweverManyBlocksShowIt) {
  constexpr int blocks = 1000;
  constexpr int lists = 4 + blocks;  // the first value after the offsets
  // One block a row, each row's empty line counted too.
  const auto grid = [](const std::function<int(int)>& offset, const std::vector<int>& values) {
    ByteWriter w;
    w.le16(0).le16(0).le16(1).le16(blocks);
    for (int i = 0; i < blocks; ++i) w.le16(offset(i));
    for (const int value : values) w.le16(value);
    return Bytes(w);
  };
  std::vector<int> longList(blocks + 8);
  for (int i = 0; i < blocks + 8; ++i) longList[i] = i;
  struct Case {
    const char* name;
    Bytes lump;
    std::size_t notices;
  };
  const Case cases[] = {
      {"a short cut list at every block", grid([](int) { return lists; }, {0, 1, 2, 3, 4, 5, 6, 7}), 1},
      {"two short cut lists in turn", grid([](int i) { return lists + i % 2; }, {0, 1, 2, 3, 4, 5, 6, 7}), 2},
      {"a long cut list at every block", grid([](int) { return lists; }, longList), 1},
      {"blocks stepping into a long cut list", grid([](int i) { return lists + i; }, longList), 1},
      {"blocks stepping back, each running into the list before",
       grid([](int i) { return lists + blocks - 1 - i; }, longList), 1},
      {"every offset past the lump, each another", grid([](int i) { return lists + 1 + i; }, {}), 1},
  };
  for (const Case& c : cases) {
    const std::string text = formatFollowedBy(map::dumpBlockmapByOffsets, c.lump);
    EXPECT_EQ(countOf(text, pastLump), c.notices) << c.name;
    EXPECT_LE(text.size(), 35 * c.lump.size()) << c.name;
  }
}

TEST(BlockmapByOffsets, ReadsInsideTheLumpOnly) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  const Case cases[] = {
      {"a list without its ffff is cut at the lump's end, the next block goes on",
       ByteWriter().le16(0).le16(0).le16(2).le16(1).le16(8).le16(6).le16(0).le16(-1).le16(0).le16(5),
       headerTitle + "         0       0          2       1\n// offsets\n         8    6 \n" + listTitle +
           " (   0      0     8)    0    5 \n" + pastLump + " (   0      1     6)    0 ffff \n\n"},
      {"an offset past the lump", ByteWriter().le16(0).le16(0).le16(2).le16(1).le16(0x100).le16(6).le16(0).le16(-1),
       headerTitle + "         0       0          2       1\n// offsets\n       100    6 \n" + listTitle +
           " (   0      0   100) \n" + pastLump + " (   0      1     6)    0 ffff \n\n"},
      {"a cut list says so once, and so do the offsets past the lump, which show the same nothing",
       ByteWriter().le16(0).le16(0).le16(2).le16(2).le16(9).le16(0x100).le16(9).le16(0x200).le16(0).le16(5),
       headerTitle + "         0       0          2       2\n// offsets\n         9  100    9  200 \n" + listTitle +
           " (   0      0     9)    5 \n" + pastLump + " (   0      1   100) \n" + pastLump +
           "\n (   1      0     9)    5 \n (   1      1   200) \n\n"},
      {"an odd last byte is not a value", ByteWriter().le16(0).le16(0).le16(1).le16(1).le16(5).le16(0).u8(0xff),
       headerTitle + "         0       0          1       1\n// offsets\n         5 \n" + listTitle +
           " (   0      0     5)    0 \n" + pastLump + "\n"},
      {"offsets cut by the lump: the blocks whose offset it holds",
       ByteWriter().le16(0).le16(-1).le16(2).le16(2).le16(0).le16(0).le16(0),
       headerTitle + "         0    ffff          2       2\n// offsets\n         0    0    0 \n" + pastLump +
           listTitle +
           " (   0      0     0)    0 ffff \n (   0      1     0)    0 ffff \n\n (   1      0     0)    0 ffff \n"},
      {"no grid", ByteWriter().le16(0).le16(0).le16(0).le16(0),
       headerTitle + "         0       0          0       0\n// offsets\n      \n" + listTitle},
      {"shorter than the header", ByteWriter().le16(1).le16(2).u8(3),
       pastLump + "       0: 01 00 02 00 03     .....\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFollowedBy(map::dumpBlockmapByOffsets, c.lump), c.expected) << c.name;
}

TEST(BlockmapByOffsets, ALumpCutByTheFileEndsItsListsThereAndSaysSo) {
  const Bytes lump = compressedBlockmap();
  const Bytes file = ByteWriter().repeat(0, 12).raw(Bytes(lump.begin(), lump.end() - 4));
  const std::string text = formatEntry(map::dumpBlockmapByOffsets, file, 12, static_cast<std::uint32_t>(lump.size()));
  EXPECT_TRUE(startsWith(text, headerTitle + "      ffc0    ffc0          3       2\n"));
  EXPECT_NE(text.find(" (   0      0    10)    0    3    4    5    6    7    8 \n" + pastLump), std::string::npos);
  // Block (1, 1) shows the same cut list again, without the notice.
  EXPECT_NE(text.find(" (   1      1    10)    0    3    4    5    6    7    8 \n (   1      2"), std::string::npos);
  EXPECT_EQ(countOf(text, pastLump), 1u);
  EXPECT_TRUE(endsWith(
      text, " (   1      2     a)    0 ffff \n\n// the lump runs past the end of the file: 2e of 32 bytes read\n"));
}

// Every BLOCKMAP of the freedoom WADs, each block's list read at its offset by a
// decoder written here in Python, independent of the formatter: a list of more
// than 8 values shown before is named by the block that showed it, a list
// inside one shown before by that block, and a list that runs into one shown
// before is shown up to there. The decoder fails if a list leaves its lump.
const char* const pythonBlockmaps = R"py(
import struct, sys
data = open(sys.argv[1], "rb").read()
count, directory = struct.unpack_from("<II", data, 4)
out = []
def values(items):
    return "".join(("\n" + " " * 21 if k and k % 8 == 0 else "") + "%4x " % v for k, v in enumerate(items))
for i in range(count):
    start, length, name = struct.unpack_from("<II8s", data, directory + 16 * i)
    if name.rstrip(b"\0") != b"BLOCKMAP":
        continue
    lump = data[start:start + length]
    x, y, columns, rows = struct.unpack_from("<4H", lump, 0)
    offsets = struct.unpack_from("<%dH" % (columns * rows), lump, 8)
    out.append("== %x\n// xOrigin yOrigin numColumns numRows\n" % start)
    out.append("      %4x    %4x       %4x    %4x\n" % (x, y, columns, rows))
    out.append("// offsets\n      " + "".join(("\n      " if k and k % 8 == 0 else "") + "%4x " % o
                                           for k, o in enumerate(offsets)) + "\n")
    out.append("// Row Column Offset List\n")
    shown, ends = {}, {}
    def end(offset):
        if offset not in ends:
            at = offset
            while struct.unpack_from("<H", lump, 2 * at)[0] != 0xffff:
                at += 1
            ends[offset] = at + 1
        return ends[offset]
    for r in range(rows):
        for c in range(columns):
            offset = offsets[r * columns + c]
            stop = end(offset)
            items = [struct.unpack_from("<H", lump, 2 * at)[0] for at in range(offset, stop)]
            line = " (%4x   %4x  %4x) " % (r, c, offset)
            if len(items) <= 8:
                line += values(items)
            elif offset in shown:
                line += "// the same list as block (%x, %x)" % shown[offset]
            else:
                inside = [s for s in shown if s < offset < end(s)]
                later = sorted(s for s in shown if offset < s < stop)
                if inside:
                    line += "// in the list of block (%x, %x)" % shown[max(inside)]
                elif later:
                    line += values(items[:later[0] - offset]) + "\n" + " " * 21
                    line += "// then the same list as block (%x, %x)" % shown[later[0]]
                else:
                    line += values(items)
            shown.setdefault(offset, (r, c))
            out.append(line + "\n")
        out.append("\n")
sys.stdout.write("".join(out))
)py";

TEST(BlockmapByOffsets, FreedoomMapsMatchAnIndependentReading) {
  const auto wads = installedFreedoomWads();
  if (wads.empty()) GTEST_SKIP() << "no freedoom WAD installed";
  for (const std::string& path : wads) {
    const RunResult python = runShell("/usr/bin/python3 -c " + shellQuote(pythonBlockmaps) + " " + shellQuote(path));
    ASSERT_EQ(python.status, 0) << path << ": " << python.err;

    std::ifstream stream(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    wad::WadFile file{foundation::String(path)};
    file.open();
    std::size_t blockmaps = 0;
    const std::string text = captureOutput([&] {
      for (std::uint32_t i = 0; i < u32(4); ++i) {
        const std::size_t at = u32(8) + 16 * std::size_t{i};
        if (std::string(reinterpret_cast<const char*>(&bytes[at + 8]), 8) != std::string("BLOCKMAP", 8)) continue;
        wad::DirEntry entry;
        entry.diskStart = u32(at);
        entry.diskLength = u32(at + 4);
        entry.name = foundation::String("BLOCKMAP");
        foundation::LineWriter(foundation::out()).text("== ").hex(entry.diskStart, 0).endLine();
        map::dumpBlockmapByOffsets(foundation::out(), file, entry, wad::Rendering::BlockmapByOffsets);
        ++blockmaps;
      }
    });
    EXPECT_GE(blockmaps, 32u) << path;
    EXPECT_EQ(text.find("runs past"), std::string::npos) << path;
    EXPECT_TRUE(text == python.out) << path << ": the renderings differ";
  }
}

}  // namespace
}  // namespace lumpwright::testing

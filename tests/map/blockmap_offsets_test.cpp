#include "map/blockmap_offsets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

TEST(BlockmapByOffsets, SharedListsAreShownWithEveryBlockThatPointsAtThem) {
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
                               " (   1      1    10)    0    3    4    5    6    7    8    9 \n"
                               "                     ffff \n"
                               " (   1      2     a)    0 ffff \n"
                               "\n";
  EXPECT_EQ(formatFollowedBy(map::dumpBlockmapByOffsets, compressedBlockmap()), expected);
  // By default the lists are read one after the other: the three stored lists
  // go to the first three blocks, and the rest come from the following bytes.
  const std::string sequential = formatFollowedBy(map::dumpBlockmap, compressedBlockmap());
  EXPECT_NE(sequential.find(" (   1      0     c) 1234 ffff \n"), std::string::npos) << sequential;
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
  EXPECT_EQ(countOf(text, pastLump), 2u);
  EXPECT_TRUE(endsWith(
      text, " (   1      2     a)    0 ffff \n\n// the lump runs past the end of the file: 2e of 32 bytes read\n"));
}

// Every BLOCKMAP of the freedoom WADs, each block's list read at its offset by a
// decoder written here in Python, independent of the formatter. The decoder
// fails if a list leaves its lump.
const char* const pythonBlockmaps = R"(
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
    for r in range(rows):
        for c in range(columns):
            offset = offsets[r * columns + c]
            at, items = 2 * offset, []
            while not items or items[-1] != 0xffff:
                items.append(struct.unpack_from("<H", lump, at)[0])
                at += 2
            out.append(" (%4x   %4x  %4x) " % (r, c, offset) + values(items) + "\n")
        out.append("\n")
sys.stdout.write("".join(out))
)";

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
        foundation::out().text("== ");
        foundation::out().hex(entry.diskStart, 0);
        foundation::out().endLine();
        map::dumpBlockmapByOffsets(file, entry, wad::Rendering::BlockmapByOffsets);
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

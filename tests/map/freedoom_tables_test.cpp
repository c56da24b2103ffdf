// The map tables of the real freedoom WADs against a decoding written here, from
// the raw bytes with printf, independent of the formatters.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/map_tables.hpp"
#include "support/capture_output.hpp"
#include "support/run_binary.hpp"
#include "support/wad_builder.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

// One directory entry; start is a byte offset from the beginning of the WAD, so it indexes
// straight into the file's bytes.
struct Lump {
  std::string name;
  std::uint32_t start;
  std::uint32_t length;
};

// Little-endian, low byte first: bytes 34 12 give 0x1234. There is no bounds check, so at + 1 must
// lie inside the bytes.
unsigned u16(const Bytes& bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }
// The cast brings the sign back: bytes c0 ff read as 0xffc0 and become -64.
int s16(const Bytes& bytes, std::size_t at) { return static_cast<std::int16_t>(u16(bytes, at)); }
std::uint32_t u32(const Bytes& bytes, std::size_t at) { return u16(bytes, at) | (u16(bytes, at + 2) << 16); }

// A name shorter than 8 bytes ends at its first zero; one that fills all 8, such as LINEDEFS, has
// no terminator, so the count has to stop the loop.
std::string nameAt(const Bytes& bytes, std::size_t at) {
  std::string name;
  for (std::size_t i = 0; i < 8 && bytes[at + i] != 0; ++i) name += static_cast<char>(bytes[at + i]);
  return name;
}

// Keeps the file's order and its duplicates, since each map brings lumps of the same names. The
// entry count is at byte 4 and the directory's offset at byte 8; each 16-byte entry holds start,
// length and name.
std::vector<Lump> directoryOf(const Bytes& wad) {
  std::vector<Lump> lumps;
  const std::uint32_t count = u32(wad, 4);
  const std::uint32_t start = u32(wad, 8);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = start + 16 * std::size_t{i};
    lumps.push_back({nameAt(wad, at + 8), u32(wad, at), u32(wad, at + 4)});
  }
  return lumps;
}

// One row of record `index` at `at`, printed with the table's printf formats.
std::string expectedRow(const std::string& lump, const Bytes& b, std::size_t at, std::size_t index) {
  char row[256];
  const auto i = static_cast<unsigned>(index);
  // Fields count in 16-bit words from the record's start, while nameAt and s16 take bytes. In
  // SIDEDEFS three 8-byte names fill bytes 4 to 27, so the next word is u(14), at byte 28.
  auto u = [&](std::size_t field) { return u16(b, at + 2 * field); };
  if (lump == "THINGS") {
    // The third value is the one printed in signed decimal; the others are hex.
    std::snprintf(row, sizeof row, "   (%4x) %4x %4x  %3d. %4x   %4x\n", i, u(0), u(1), s16(b, at + 4), u(3), u(4));
  } else if (lump == "LINEDEFS") {
    std::snprintf(row, sizeof row, "    (%4x)   %4x   %4x   %4x %4x    %4x    %4x    %4x\n", i, u(0), u(1), u(2), u(3),
                  u(4), u(5), u(6));
  } else if (lump == "SIDEDEFS") {
    std::snprintf(row, sizeof row, "    (%4x)   %4x   %4x %8s %8s %8s   %4x\n", i, u(0), u(1),
                  nameAt(b, at + 4).c_str(), nameAt(b, at + 12).c_str(), nameAt(b, at + 20).c_str(), u(14));
  } else if (lump == "VERTEXES") {
    std::snprintf(row, sizeof row, "   (%4x) %4x %4x\n", i, u(0), u(1));
  } else if (lump == "SEGS") {
    std::snprintf(row, sizeof row, "   (%4x)   %4x   %4x  %4x    %4x %4x     %4x\n", i, u(0), u(1), u(2), u(3), u(4),
                  u(5));
  } else if (lump == "SSECTORS") {
    std::snprintf(row, sizeof row, "    (%4x)  %4x     %4x\n", i, u(0), u(1));
  } else if (lump == "NODES") {
    std::snprintf(row, sizeof row, "(%4x) %4x %4x %4x %4x %4x %4x %4x %4x %4x %4x %4x %4x  %4x  %4x\n", i, u(0), u(1),
                  u(2), u(3), u(4), u(5), u(6), u(7), u(8), u(9), u(10), u(11), u(12), u(13));
  } else {
    // Reached by whatever name the branches above don't take, which among the entries of `tables`
    // is SECTORS alone. A table added there needs its own branch here. The two names end at byte
    // 20, hence u(10).
    std::snprintf(row, sizeof row, "   (%4x)   %4x    %4x %8s %8s       %4x    %4x    %4x\n", i, u(0), u(1),
                  nameAt(b, at + 4).c_str(), nameAt(b, at + 12).c_str(), u(10), u(11), u(12));
  }
  return row;
}

// recordSize is in bytes and sets both the number of expected rows and the step between them, so
// it must agree with the fields expectedRow reads.
struct Table {
  const char* name;
  wad::Formatter formatter;
  std::size_t recordSize;
};
constexpr Table tables[] = {
    {"THINGS", map::dumpThings, 10},    {"LINEDEFS", map::dumpLinedefs, 14}, {"SIDEDEFS", map::dumpSidedefs, 30},
    {"VERTEXES", map::dumpVertexes, 4}, {"SEGS", map::dumpSegs, 12},         {"SSECTORS", map::dumpSsectors, 4},
    {"NODES", map::dumpNodes, 28},      {"SECTORS", map::dumpSectors, 26},
};

// The formatter reads through WadFile while the expected rows come from a separate copy of the
// file in memory, so a mistake in the reading code can't cancel itself out.
TEST(FreedoomMapTables, EveryRowMatchesAnIndependentDecoding) {
  const auto wads = installedFreedoomWads();
  if (wads.empty()) GTEST_SKIP() << "no freedoom WAD installed";
  for (const std::string& path : wads) {
    std::ifstream stream(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    wad::WadFile file{foundation::String(path)};
    file.open();
    std::size_t checked = 0;
    for (const Lump& lump : directoryOf(bytes)) {
      for (const Table& table : tables) {
        if (lump.name != table.name) continue;
        wad::DirEntry entry;
        entry.diskStart = lump.start;
        entry.diskLength = lump.length;
        entry.name = foundation::String(lump.name);
        const std::string text = captureOutput([&] { table.formatter(foundation::out(), file, entry, {}); });

        std::string expected;
        // A partial record at the end is dropped by the division: 25 bytes of THINGS make 2 rows.
        // The default rendering passed above prints nothing for such bytes either.
        const std::size_t count = lump.length / table.recordSize;
        for (std::size_t i = 0; i < count; ++i) {
          expected += expectedRow(lump.name, bytes, lump.start + i * table.recordSize, i);
        }
        // The last comment line holds the column titles, and the rows start after its newline. A
        // notice printed after the rows would be found instead, and the comparison would miss
        // them.
        const std::size_t rows = text.rfind("//");
        ASSERT_NE(rows, std::string::npos);
        const std::size_t firstRow = text.find('\n', rows) + 1;
        ASSERT_EQ(text.substr(firstRow), expected) << path << " " << lump.name << " at " << lump.start;
        ++checked;
      }
    }
    // One map has eight such tables, so more than one map's worth must have been compared.
    EXPECT_GT(checked, 8u) << path;
  }
}

TEST(FreedoomMapTables, AMapWordRendersTheTablesOfThatMapOnly) {
  const std::string path = "/usr/share/games/doom/freedoom1.wad";
  if (!std::ifstream(path)) GTEST_SKIP() << "freedoom1.wad not installed";
  const RunResult run = runLumpwright({path, "e1m1"});
  ASSERT_EQ(run.status, 0);
  // The column titles of the eight tables, each once.
  for (const char* heading : {
           "\n// number    x    y angle type attrib\n",
           "\n//  number vertex vertex attrib type trigger sidedef sidedef\n",
           "\n//  number offset offset  texture  texture  texture sector\n",
           "\n// number    x    y\n",
           "\n// number vertex vertex angle linedef left distance\n",
           "\n//  number count      seg\n",
           "\n// num    x    y   dx   dy    y    y    x    x    y    y    x    x  node  node\n",
           "\n// number height  height     name     name brightness  sector trigger\n",
       }) {
    // The newlines around each heading make it match a whole line; without the last one, the
    // VERTEXES titles would also match the start of the THINGS titles. If the heading is missing,
    // first + 1 wraps to 0 and the second search finds nothing as well, so just the first check
    // fails.
    const std::size_t first = run.out.find(heading);
    EXPECT_NE(first, std::string::npos) << heading;
    EXPECT_EQ(run.out.find(heading, first + 1), std::string::npos) << heading;
  }
  EXPECT_EQ(run.out.find("E1M2"), std::string::npos);
}

}  // namespace
}  // namespace lumpwright::testing

// Counts, sizes and lengths that a file claims but cannot back: the program must
// allocate only for what the file holds, so each of these runs in a small
// address space.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

TEST(MemoryBound, ClaimsTheFileCannotBackNeedLittleMemory) {
  struct Case {
    const char* name;
    Bytes wad;
    int status;
  };
  const Case cases[] = {
      {"a directory of 2^32 - 1 entries", WadBuilder().marker("F_END").entryCount(0xffffffff).build(), 0},
      {"a BLOCKMAP of 65535 x 65535 blocks",
       WadBuilder().lump("BLOCKMAP", ByteWriter().le16(0).le16(0).le16(0xffff).le16(0xffff).le16(0)).build(), 0},
      {"a texture count of 2^31 - 1", WadBuilder().lump("TEXTURE1", ByteWriter().le32(0x7fffffff).le32(8)).build(), 0},
      {"a texture count of 2^31", WadBuilder().lump("TEXTURE2", ByteWriter().le32(0x80000000).le32(8)).build(), 0},
      {"a picture 65535 columns wide in 20 bytes",
       WadBuilder()
           .lump("WALL00_1", ByteWriter().le16(0xffff).le16(0xffff).le16(0).le16(0).le32(8).le32(8).le32(8))
           .build(),
       0},
      {"a THINGS lump of 2^32 - 1 bytes", WadBuilder().rawEntry("THINGS", 12, 0xffffffff).build(), 0},
      {"a flat of 2^32 - 1 bytes", WadBuilder().rawEntry("FLOOR0_1", 0, 0xffffffff).build(), 0},
      {"a REJECT of 2^32 - 1 bytes", WadBuilder().rawEntry("REJECT", 0, 0xffffffff).build(), 255},
  };
  std::string prefix;
#if !defined(__SANITIZE_ADDRESS__)
  prefix = "ulimit -v 200000;";  // the sanitizers reserve more address space than this
#endif
  for (const auto& c : cases) {
    const RunResult run = runLumpwright({writeTempFile(c.wad), "full"}, prefix);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_LT(run.out.size(), std::size_t{1} << 20) << c.name;
  }
}

// --identify works out each entry's context as the dump walks the directory,
// so it needs no memory for the directory's size: 4 million entries (a sparse
// file of 64 MB) in the same small address space as the plain listing.
TEST(MemoryBound, IdentifyingNeedsNoMemoryForTheDirectory) {
  const std::string sparse = writeTempFile(WadBuilder().entryCount(4000000).build(), "sparse.wad");
  std::filesystem::resize_file(sparse, 12 + std::uintmax_t{16} * 4000000);
  std::string prefix;
#if !defined(__SANITIZE_ADDRESS__)
  prefix = "ulimit -v 200000;";  // the sanitizers reserve more address space than this
#endif
  const RunResult run = runLumpwright({"-i", sparse, "things"}, prefix);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("// followed by a period.\n//\n//\n\n")) << run.out;
}

// The default BLOCKMAP reading finds the end of a list before it prints it,
// then reads the list again as it goes: a list of 64 MB (zeros of a sparse
// file) needs no more memory than a short one.
TEST(MemoryBound, ALongBlockmapListNeedsNoMemoryForItsLength) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  constexpr std::uint64_t values = std::uint64_t{1} << 25;
  const std::uint64_t listEnd = 12 + 10 + 2 * values;
  const std::uint32_t length = static_cast<std::uint32_t>(listEnd + 2 - 12);
  const std::string path = writeTempFile(ByteWriter()
                                             .raw({'P', 'W', 'A', 'D'})
                                             .le32(1)
                                             .le32(static_cast<std::uint32_t>(listEnd + 2))
                                             .le16(0)
                                             .le16(0)
                                             .le16(1)
                                             .le16(1)
                                             .le16(5),
                                         "long.wad");
  std::filesystem::resize_file(path, listEnd);
  {
    std::ofstream file(path, std::ios::binary | std::ios::app);
    const Bytes tail = ByteWriter().le16(-1).le32(12).le32(length).name("BLOCKMAP");
    file.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  const RunResult run =
      runShell("ulimit -v 60000; " + shellQuote(LUMPWRIGHT_BINARY) + " " + shellQuote(path) + " blockmap | tail -c 70");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string("   0    0    0    0    0    0    0    0 \n") + std::string(21, ' ') + "ffff \n\n\n");
}

// A REJECT lump of 8,191 sectors whose every byte is 0x55: its bits alternate
// along the rows and down the columns, so the scan finds 33.5 million areas of
// one pair each, and the merge leaves the even and the odd sectors. The REJECT
// analysis needs at most 24 bytes for each area found.
Bytes alternatingReject() { return Bytes((std::uint64_t{8191} * 8191 + 7) / 8, 0x55); }

TEST(MemoryBound, RejectAnalysisNeedsLittleMemoryForEachArea) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  const RunResult run = runLumpwright(
      {writeTempFile(WadBuilder().lump("REJECT", alternatingReject()).build()), "reject"}, "ulimit -v 900000;");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string evens = "{0";
  std::string odds = "{1";
  for (int sector = 2; sector < 8191; ++sector) {
    std::string& set = sector % 2 == 0 ? evens : odds;
    set += ',';
    set += std::to_string(sector);
  }
  const std::string areas = "// 33546241 total areas\n// 2 total areas after merging\n//\n" + evens + "} : " + evens +
                            "}\n" + odds + "} : " + odds + "}\n";
  EXPECT_NE(run.out.find(areas), std::string::npos);
}

// The same lump in a quarter of that: the program says that memory ran out and
// keeps what it wrote.
TEST(MemoryBound, RunningOutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  const RunResult run = runLumpwright(
      {writeTempFile(WadBuilder().lump("REJECT", alternatingReject()).build()), "reject"}, "ulimit -v 200000;");
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, "out of memory\n");
  EXPECT_NE(run.out.find("REJECT "), std::string::npos) << "the listing line is written before the analysis";
}

}  // namespace
}  // namespace lumpwright::testing

// Counts, sizes and lengths that a file claims but cannot back: the program must
// allocate only for what the file holds, so each of these runs in a small
// address space.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumpwright::testing

/*
 * Checks how a patch name table is printed and how its stored count is held against the lump's
 * length. A lump is a 32-bit count followed by names of eight bytes each, so a length of 4 + 8 * n
 * goes with a count of n. Most cases call the dumper in memory through formatLump or formatEntry.
 * The cases that look at the exit status or at neighbouring lumps write a WAD to a temporary file
 * and run the whole program on it.
 */
#include "graphics/patch_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// Printed after the count line even when there are no names, so the expected texts below share it.
const std::string headings = "// pname\n//   num name\n";

TEST(PatchNames, NumbersEveryName) {
  const Bytes lump = ByteWriter().le32(3).name("WALL00_1").name("w94_1").name("DOORTRAK");
  EXPECT_EQ(formatLump(graphics::dumpPatchNames, lump), "   3 // pname entries follow:\n" + headings +
                                                            "  (   0) WALL00_1\n"
                                                            "  (   1) w94_1   \n"
                                                            "  (   2) DOORTRAK\n");
}

// A length of 13 leaves 9 bytes after the count, room for one whole name; the odd byte neither
// upsets the count nor shows up in the text.
TEST(PatchNames, CountFollowsTheLength) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  const Case cases[] = {
      {"no names", ByteWriter().le32(0), "   0 // pname entries follow:\n" + headings},
      {"one name", ByteWriter().le32(1).name("A"),
       "   1 // pname entries follow:\n" + headings + "  (   0) A       \n"},
      {"a spare byte after the last name", ByteWriter().le32(1).name("A").u8('Z'),
       "   1 // pname entries follow:\n" + headings + "  (   0) A       \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatLump(graphics::dumpPatchNames, c.lump), c.expected);
  }
}

TEST(PatchNames, CountsBeyondSixteenBits) {
  ByteWriter lump;
  lump.le32(0x10001);
  // 0x10001 cut to 16 bits would be 1. The name at index 0x10000 differs from the rest, so the end
  // of the text shows that numbering goes on past ffff.
  for (int i = 0; i < 0x10001; ++i) lump.name(i == 0x10000 ? "LAST" : "P");
  const std::string text = formatLump(graphics::dumpPatchNames, lump);
  EXPECT_TRUE(startsWith(text, "10001 // pname entries follow:\n" + headings + "  (   0) P       \n"));
  EXPECT_TRUE(endsWith(text, "  (ffff) P       \n  (10000) LAST    \n"));
}

TEST(PatchNames, LumpPastTheEndShowsTheWholeNamesInside) {
  // Three names claimed, the file holds the count and one name and a half.
  const Bytes file = ByteWriter().repeat(0, 12).le32(3).name("ONE").name("TWO", 4);
  // The length of 28 is 4 + 3 * 8 and agrees with the count. The file holds 16 of those bytes,
  // hence 10 of 1c, and the half name is dropped.
  EXPECT_EQ(formatEntry(graphics::dumpPatchNames, file, 12, 28),
            "   3 // pname entries follow:\n" + headings + "  (   0) ONE     \n" +
                "// the lump runs past the end of the file: 10 of 1c bytes read\n");
  // A count the file does not hold reads as 0, which agrees with a length of 4.
  EXPECT_EQ(
      formatEntry(graphics::dumpPatchNames, file, 26, 4),
      "   0 // pname entries follow:\n" + headings + "// the lump runs past the end of the file: 2 of 4 bytes read\n");
}

// A lump too short for its count field reads nothing of the bytes after it,
// whatever they hold: a count of 1fffffff there is not the lump's.
TEST(PatchNames, ALumpShorterThanItsCountSaysSo) {
  for (const std::size_t length : {0, 1, 3}) {
    SCOPED_TRACE(length);
    const Bytes file = ByteWriter().repeat(0, 12).repeat(0xff, length).raw({0xff, 0xff, 0xff, 0x1f});
    EXPECT_EQ(formatEntry(graphics::dumpPatchNames, file, 12, static_cast<std::uint32_t>(length)),
              "// the data runs past the end of the lump\n");
    // At the end of the file, and cut by it.
    EXPECT_EQ(formatEntry(graphics::dumpPatchNames, file, static_cast<std::uint32_t>(file.size() - length),
                          static_cast<std::uint32_t>(length)),
              "// the data runs past the end of the lump\n");
    // One byte of the three is in the file, so both notices are due, the one about the lump first.
    EXPECT_EQ(formatEntry(graphics::dumpPatchNames, file, static_cast<std::uint32_t>(file.size() - 1), 3),
              "// the data runs past the end of the lump\n"
              "// the lump runs past the end of the file: 1 of 3 bytes read\n");
  }
  // An empty PNAMES must not end the run: the COLORMAP after it still has to be dumped and the
  // status has to be 0.
  const std::string path =
      writeTempFile(WadBuilder().lump("PNAMES", {}).lump("COLORMAP", Bytes(256, 7)).build(), "pnames.wad");
  const RunResult run = runLumpwright({path, "full"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("PNAMES       (disk start = c, disk length = 0)\n// the data runs past the end of the lump\n"
                         "COLORMAP "),
            std::string::npos)
      << run.out;
}

TEST(PatchNames, CountAtOddsWithTheLengthStopsTheProgram) {
  struct Case {
    const char* name;
    Bytes lump;
  };
  // In the first case 16 bytes follow the count, room for two names against a count of 1. In the
  // second, one name fits and the low 16 bits of the count are also 1, so a comparison of only
  // those bits would wrongly agree.
  const Case cases[] = {
      {"one name stored, two fit", ByteWriter().le32(1).name("A").name("B")},
      {"upper bits set", ByteWriter().le32(0x10001).name("A")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        writeTempFile(WadBuilder().lump("COLORMAP", Bytes(256, 7)).lump("PNAMES", c.lump).build(), "pnames.wad");
    // The mismatch is fatal only to this run of the program, a separate call whose status and
    // error text can be checked here.
    const RunResult run = runLumpwright({path, "full"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "Assertion failed: size == count, file zadaruv, line 457\nAbnormal program termination\n");
    // What came before reaches standard output; nothing of the PNAMES lump does.
    EXPECT_NE(run.out.find("(  f0:) 07 07 "), std::string::npos);
    // The entry's name must be in the output all the same; only its table, which would open with
    // the count line, must be missing.
    EXPECT_NE(run.out.find("PNAMES"), std::string::npos);
    EXPECT_EQ(run.out.find("pname entries"), std::string::npos);
  }
}

}  // namespace
}  // namespace lumpwright::testing

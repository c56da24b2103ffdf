/*
 * Builds animation and switch tables byte by byte and compares the dumped text in full, heading
 * included. Small helpers append one record at a time; the cases then end the table in different
 * ways: with a terminating record, without one, or with loose bytes behind it. Offsets, byte
 * counts, speeds and episodes are expected in hexadecimal.
 */
#include "graphics/boom_tables.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

const std::string animatedHeading =
    "// animated           last     first\n"
    "//  number type      name      name    speed\n";
const std::string switchesHeading =
    "//  switch       off        on\n"
    "//  number   texture   texture episode\n";
const std::string noTerminator = "// the table ends without its terminating record\n";

// Appends one record of 1 + 9 + 9 + 4 = 23 bytes, with the last name before the first. It returns
// the writer, so a caller can chain more bytes on, as the cut-lump test does with its lone ff.
ByteWriter& animation(ByteWriter& w, unsigned type, std::string_view last, std::string_view first,
                      std::uint32_t speed) {
  return w.u8(type).name(last, 9).name(first, 9).le32(speed);
}

// A switch record has no type byte and takes 9 + 9 + 2 = 20 bytes.
ByteWriter& switchPair(ByteWriter& w, std::string_view off, std::string_view on, int episode) {
  return w.name(off, 9).name(on, 9).le16(episode);
}

TEST(Animated, TableUpToTheTerminatingRecord) {
  ByteWriter w;
  animation(w, 0, "NUKAGE3", "NUKAGE1", 8);
  animation(w, 1, "BLODGR4", "BLODGR1", 0x12345678);
  animation(w, 3, "LONGNAME9", "A", 0);
  // Copied before the terminator goes in, so that cases can choose another ending.
  const Bytes threeRecords = w;
  animation(w, 0xff, "", "", 0);
  const std::string rows =
      "    (   0)    0   NUKAGE3   NUKAGE1        8\n"
      "    (   1)    1   BLODGR4   BLODGR1 12345678\n"
      "    (   2)    3 LONGNAME9         A        0\n";
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  // Three records take 69 bytes (45 in hex) and a fourth ends at 92 (5c), which gives the offsets
  // of the leftover bytes. An incomplete record opening with ff still ends the table, and just
  // that one byte is used up: of ff ff ff ff, three bytes remain from offset 46.
  const Case cases[] = {
      {"a terminating record", w, animatedHeading + rows + "    (   3)   ff                            0\n"},
      {"a lone final ff", ByteWriter().raw(threeRecords).u8(0xff), animatedHeading + rows + "    (   3)   ff\n"},
      {"bytes after the terminator", ByteWriter().raw(w).u8(0x41).u8(0x42),
       animatedHeading + rows +
           "    (   3)   ff                            0\n"
           "// 2 bytes after the last whole record\n"
           "      5c: 41 42     AB\n"},
      {"no terminator", threeRecords, animatedHeading + rows + noTerminator},
      {"no terminator, a lone final byte that is not ff", ByteWriter().raw(threeRecords).u8(0),
       animatedHeading + rows + noTerminator +
           "// 1 bytes after the last whole record\n"
           "      45: 00     .\n"},
      // dsda-doom.wad's ANIMATED ends this way, with ff ff ff ff.
      {"a partial record that begins with ff", ByteWriter().raw(threeRecords).raw({0xff, 0xff, 0xff, 0xff}),
       animatedHeading + rows +
           "    (   3)   ff\n"
           "// 3 bytes after the last whole record\n"
           "      46: ff ff ff     ...\n"},
      {"a partial record that does not begin with ff", ByteWriter().raw(threeRecords).u8(0).u8(0xff),
       animatedHeading + rows + noTerminator +
           "// 2 bytes after the last whole record\n"
           "      45: 00 ff     ..\n"},
      {"empty", {}, animatedHeading + noTerminator},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLump(graphics::dumpAnimated, c.lump, "ANIMATED"), c.expected) << c.name;
}

TEST(Switches, TableUpToTheTerminatingRecord) {
  ByteWriter w;
  switchPair(w, "SW1BRCOM", "SW2BRCOM", 1);
  // An episode of ffff is an ordinary row; the table goes on to the record with empty names and
  // episode 0.
  switchPair(w, "SW1SKULL", "SW2SKULL", 0xffff);
  const Bytes twoRecords = w;
  switchPair(w, "", "", 0);
  const std::string rows =
      "    (   0)  SW1BRCOM  SW2BRCOM       1\n"
      "    (   1)  SW1SKULL  SW2SKULL    ffff\n";
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  // After three 20-byte records the leftovers start at 60 (3c); the count 28 is hex for the 40
  // bytes of two more records, which are shown as bytes and not read as rows.
  const Case cases[] = {
      {"a terminating record", w, switchesHeading + rows + "    (   2)                           0\n"},
      {"bytes after the terminator", ByteWriter().raw(w).raw(twoRecords),
       switchesHeading + rows + "    (   2)                           0\n// 28 bytes after the last whole record\n" +
           "      3c: 53 57 31 42 52 43 4f 4d 00 53 57 32 42 52 43 4f     SW1BRCOM.SW2BRCO\n"
           "      4c: 4d 00 01 00 53 57 31 53 4b 55 4c 4c 00 53 57 32     M...SW1SKULL.SW2\n"
           "      5c: 53 4b 55 4c 4c 00 ff ff     SKULL...\n"},
      {"no terminator, one byte left", ByteWriter().raw(twoRecords).u8(0x7e),
       switchesHeading + rows + noTerminator + "// 1 bytes after the last whole record\n      28: 7e     ~\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLump(graphics::dumpSwitches, c.lump, "SWITCHES"), c.expected) << c.name;
}

// The file ends after the type of the second record, which ends the table.
TEST(BoomTables, ALumpCutByTheFileSaysSo) {
  ByteWriter w;
  animation(w, 0, "NUKAGE3", "NUKAGE1", 8).u8(0xff);
  // Twelve bytes of padding put the table at offset 12. The entry claims 46 bytes (2e), two whole
  // records, but the file holds 23 + 1 = 24 of them (18).
  const Bytes file = ByteWriter().repeat(0, 12).raw(w);
  EXPECT_EQ(formatEntry(graphics::dumpAnimated, file, 12, 46, "ANIMATED"),
            animatedHeading + "    (   0)    0   NUKAGE3   NUKAGE1        8\n" +
                "    (   1)   ff\n"
                "// the lump runs past the end of the file: 18 of 2e bytes read\n");
}

}  // namespace
}  // namespace lumpwright::testing

/*
 * Checks the hex, unrecognised-lump and character dumps against exact expected text. Small cases
 * spell out the output, while long hex dumps are compared with a simple printf version written
 * here. Most tests call one dump function on bytes held in memory; a few build a whole WAD to see
 * the dump in its place in the listing. Lumps that run past the end of the file are covered for
 * both the hex and the character dump.
 */
#include "wad/raw_dumps.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_dump.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// The hex dump written the slow, obvious way, one printf per value.
std::string hexByPrintf(const Bytes& bytes) {
  std::string text;
  std::string characters;
  char field[24];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) {
      std::snprintf(field, sizeof field, "%8lx: ", static_cast<unsigned long>(i));
      text += field;
    }
    std::snprintf(field, sizeof field, "%02x ", bytes[i]);
    text += field;
    characters += bytes[i] >= 0x20 && bytes[i] <= 0x7e ? static_cast<char>(bytes[i]) : '.';
    // A line closes after 16 bytes or at the last byte, so an empty lump gives no line. The
    // character column is not aligned on a short line: it follows the last byte after the same
    // gap.
    if (i % 16 == 15 || i + 1 == bytes.size()) {
      text += "    " + characters + "\n";
      characters.clear();
    }
  }
  return text;
}

Bytes counting(std::size_t length) {
  Bytes bytes(length);
  // Multiples of 7 alone would repeat every 256 bytes. Adding i / 256 shifts each such block by
  // one, so data taken from a wrong block shows up.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

// A plain literal ends at its first NUL here, so callers with a NUL inside pass a string or view
// of explicit length.
Bytes text(std::string_view characters) { return Bytes(characters.begin(), characters.end()); }

TEST(HexDump, PrintsTheTwentyLettersAToT) {
  EXPECT_EQ(formatLump(wad::dumpHex, text("ABCDEFGHIJKLMNOPQRST")),
            "       0: 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50     ABCDEFGHIJKLMNOP\n"
            "      10: 51 52 53 54     QRST\n");
}

TEST(HexDump, LinesAndCharacterColumn) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  // The edges of the printable range are 0x20 and 0x7e. The whole-line case adds bytes such as
  // 0xa0, 0xfe and 0xe0, which are printable characters with the top bit set and must still become
  // dots.
  const Case cases[] = {
      {"empty", {}, ""},
      {"one full line", text("0123456789abcdef"),
       "       0: 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66     0123456789abcdef\n"},
      {"seventeen bytes", text("0123456789abcdef\x10"),
       "       0: 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66     0123456789abcdef\n"
       "      10: 10     .\n"},
      {"printable edges", {0x1f, 0x20, 0x7e, 0x7f, 0x00, 0xff}, "       0: 1f 20 7e 7f 00 ff     . ~...\n"},
      // A whole line takes another path, eight characters at a time.
      {"printable edges on a whole line",
       {0x1f, 0x20, 0x7e, 0x7f, 0x00, 0xff, 0x80, 0x9f, 0xa0, 0xfe, 0x21, 0x7d, 0x60, 0xe0, 0x5f, 0xdf},
       "       0: 1f 20 7e 7f 00 ff 80 9f a0 fe 21 7d 60 e0 5f df     . ~.......!}`._.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLump(wad::dumpHex, c.lump), c.expected) << c.name;
}

TEST(HexDump, RunsOnAcrossChunks) {
  // One byte past the first chunk, and three chunks ending in a short line.
  for (const std::size_t length : {std::size_t{0x8000 + 1}, std::size_t{0x18011}}) {
    // 0x18011 is three times 0x8000 plus 17, so the dump ends with one whole line and a line of
    // one byte.
    const Bytes lump = counting(length);
    const std::string dump = formatLump(wad::dumpHex, lump);
    EXPECT_EQ(dump, hexByPrintf(lump)) << length;
  }
  const std::string dump = formatLump(wad::dumpHex, counting(0x8001));
  // At 0x8000 the multiple of 7 has a low byte of 0 and i / 256 is 0x80, hence the byte 80.
  // Comparing from the last match to the end also shows that nothing follows the line.
  EXPECT_EQ(dump.substr(dump.rfind("    8000: ")), "    8000: 80     .\n");
}

TEST(HexDump, StopsAtTheEndOfTheFile) {
  // The file is 15 bytes long, with ABC at 12 to 14.
  const Bytes file = ByteWriter().repeat(0, 12).raw(text("ABC"));
  struct Case {
    const char* name;
    std::uint32_t diskStart;
    std::uint32_t diskLength;
    std::string expected;
  };
  // The notice gives its counts in hexadecimal, so 0x10 appears as 10. The far start plus its
  // length passes 32 bits and would wrap to 0x10, and the length of 0x80000000 would be negative
  // as a signed number.
  const Case cases[] = {
      {"three of sixteen bytes inside", 12, 0x10,
       "       0: 41 42 43     ABC\n// the lump runs past the end of the file: 3 of 10 bytes read\n"},
      {"start at the end", 15, 4, "// the lump runs past the end of the file: 0 of 4 bytes read\n"},
      {"start far beyond", 0xfffffff0, 0x20, "// the lump runs past the end of the file: 0 of 20 bytes read\n"},
      {"length of 2 GiB", 14, 0x80000000,
       "       0: 43     C\n// the lump runs past the end of the file: 1 of 80000000 bytes read\n"},
      {"exactly to the end", 12, 3, "       0: 41 42 43     ABC\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatEntry(wad::dumpHex, file, c.diskStart, c.diskLength), c.expected) << c.name;
}

// The notice must appear for an empty lump as well, with no hex line after it.
TEST(UnrecognisedDump, WritesTheNoticeThenTheHexDump) {
  const std::string notice =
      "\n"
      "FORMAT OF WAD RESOURCE NAME 'ZZTOP' IS NOT KNOWN TO THIS PROGRAM\n"
      "Please send more information about this new field to:\n"
      "lumpwright@example.org  (Lumpwright maintainers)\n"
      "\n";
  EXPECT_EQ(formatLump(wad::dumpUnrecognised, {}, "ZZTOP"), notice);
  EXPECT_EQ(formatLump(wad::dumpUnrecognised, text("hi"), "ZZTOP"), notice + "       0: 68 69     hi\n");
}

TEST(UnrecognisedDump, ReachesLumpsOutsideTheCatalogue) {
  // This goes through the whole program's choice of dump, not straight to dumpUnrecognised. It
  // searches for parts only, as the listing writes other text around them.
  const std::string dump = dumpToString(WadBuilder().lump("ZZTOP", text("hi")).build(), wad::DumpLevel::Full);
  EXPECT_NE(dump.find("IS NOT KNOWN TO THIS PROGRAM\n"), std::string::npos);
  EXPECT_NE(dump.find("       0: 68 69     hi\n"), std::string::npos);
}

// What follows a whole text whose last line has no line end.
const std::string unended = "\n// the text does not end with a line end\n";

// Line ends, tabs and valid UTF-8 pass through unchanged, while a NUL, 0x7f, a stray 0xff and ESC
// become \x escapes. The length 21 keeps the NUL inside the string, and the literal is split
// before "c" because c is a hex digit and would join the \x1b escape.
TEST(CharacterDump, WritesTextAndEscapesControls) {
  // An OSC 52 sequence would set a terminal's clipboard; ESC c would clear it.
  EXPECT_EQ(formatLump(wad::dumpCharacters, text(std::string("#gus\r\npatch\t1 \xc3\xa9\0\x7f\xff\x1b"
                                                             "c",
                                                             21))),
            "#gus\r\npatch\t1 \xc3\xa9\\x00\\x7f\\xff\\x1bc" + unended);
  EXPECT_EQ(formatLump(wad::dumpCharacters, text("\x1b]52;c;Y3VybA==\x07")), "\\x1b]52;c;Y3VybA==\\x07" + unended);
  EXPECT_EQ(formatLump(wad::dumpCharacters, {}), "");
  // 65536 + 4 characters are all written, not the low 16 bits of the length,
  // and a character split by the 32 KiB pieces it is read in stays whole.
  std::string longText(0x7fff, 'a');
  // The three bytes of this character lie at 0x7fff to 0x8001, so the first ends one piece and the
  // other two begin the next.
  longText += "\xe2\x82\xac";
  longText += std::string(0x10004 - longText.size(), 'b');
  EXPECT_EQ(formatLump(wad::dumpCharacters, text(longText)), longText + unended);
}

TEST(CharacterDump, EndsTheLastLineOfAWholeText) {
  struct Case {
    const char* name;
    std::string_view lump;
    std::string expected;
  };
  // A CR passes only when an LF follows. Alone it is escaped, since a terminal would go back to
  // the line's start and let FAKE cover the visible text.
  const Case cases[] = {
      {"a line end at the end", "#gus\nconfig\n", "#gus\nconfig\n"},
      {"CR LF at the end", "#gus\r\n", "#gus\r\n"},
      {"no line end", "#gus config", "#gus config" + unended},
      {"a lone CR at the end", "#gus\r", "#gus\\x0d" + unended},
      {"a lone CR inside", "visible text\rFAKE\n", "visible text\\x0dFAKE\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLump(wad::dumpCharacters, text(c.lump)), c.expected) << c.name;
  // The listing line after it stays on a line of its own.
  const std::string dump =
      dumpToString(WadBuilder().lump("DMXGUS", text("#gus config")).lump("PLAYPAL", {}).build(), wad::DumpLevel::Full);
  // The searched text spans the line end after the note, so it is found only if the next listing
  // row follows at once.
  EXPECT_NE(dump.find("#gus config\n// the text does not end with a line end\nPLAYPAL      (disk start = "),
            std::string::npos);
}

TEST(CharacterDump, EndsTheLineBeforeThePastEndNotice) {
  struct Case {
    const char* name;
    std::string_view fileText;  // what the file holds after its 12-byte header
    std::uint32_t diskStart;
    std::uint32_t diskLength;
    std::string expected;
  };
  // A text cut by the file's end gets the past-end notice and not the one about a missing line
  // end. A line end is put before the notice unless the text already ended with one, and also when
  // nothing was read. A character cut after two of its three bytes is escaped byte by byte.
  const Case cases[] = {
      {"ends inside a line", "ab\ncd", 12, 0x10,
       "ab\ncd\n// the lump runs past the end of the file: 5 of 10 bytes read\n"},
      {"ends with a line end", "ab\ncd\n", 15, 0x20,
       "cd\n// the lump runs past the end of the file: 3 of 20 bytes read\n"},
      {"ends with a NUL", std::string_view("ab\0", 3), 12, 0x4,
       "ab\\x00\n// the lump runs past the end of the file: 3 of 4 bytes read\n"},
      {"ends inside a character", "ab\xe2\x82", 12, 0x8,
       "ab\\xe2\\x82\n// the lump runs past the end of the file: 4 of 8 bytes read\n"},
      {"nothing inside", "ab\n", 15, 0x2, "\n// the lump runs past the end of the file: 0 of 2 bytes read\n"},
      {"wholly inside", "ab\ncd", 12, 0x4, "ab\nc" + unended},
  };
  for (const Case& c : cases) {
    // Twelve filler bytes stand for the header, so a start of 12 is the first character and 15
    // skips "ab\n".
    const Bytes file = ByteWriter().repeat(0, 12).raw(text(c.fileText));
    EXPECT_EQ(formatEntry(wad::dumpCharacters, file, c.diskStart, c.diskLength), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumpwright::testing

/*
 * Checks the text that the palette and colour map dumpers write for a lump: the tables, their
 * numbering, and what becomes of bytes that make no whole table. Lumps are built in memory, passed
 * to a dumper through formatLump or formatEntry, and the returned text is compared. formatLump
 * takes a lump by itself, while formatEntry takes a file with a start and a length, so the length
 * can claim more than the file holds. A palette is 768 bytes, a colour map 256, and the labels and
 * table numbers are hexadecimal.
 */
#include "graphics/palettes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

TEST(Palettes, FirstColoursPutBlueHighAndRedLow) {
  ByteWriter w;
  w.u8(0).u8(0).u8(0).u8(0xff).u8(0).u8(0).u8(0).u8(0xff).u8(0).u8(0).u8(0).u8(0xff);
  // The bytes 1a 2b 3c have to come out as 3c2b1a, the third byte of a colour first.
  w.u8(0xff).u8(0xff).u8(0xff).u8(0x1a).u8(0x2b).u8(0x3c);
  w.repeat(0, 768 - 18);
  const std::string text = formatLump(graphics::dumpPalettes, w, "PLAYPAL");
  EXPECT_TRUE(startsWith(text,
                         "palette 0 (each three bytes = RGB, low byte = R)\n"
                         "(   0:) 000000 0000ff 00ff00 ff0000 ffffff 3c2b1a 000000 000000 \n"));
  // Labels count colours, not bytes: f8 is 248, the first of the last eight.
  EXPECT_NE(text.find("\n(  f8:) 000000 "), std::string::npos);
  // The heading, 32 lines of eight colours and an empty line.
  EXPECT_EQ(countOf(text, "\n"), 34u);
  EXPECT_TRUE(endsWith(text, " \n\n"));
}

TEST(Colormaps, SixteenIndexesALine) {
  ByteWriter w;
  // Each byte equals its own index, so a shifted or skipped byte would disagree with the label of
  // its line.
  for (int i = 0; i < 256; ++i) w.u8(i);
  const std::string text = formatLump(graphics::dumpColormaps, w, "COLORMAP");
  EXPECT_TRUE(startsWith(text, "color map 0\n(   0:) 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n"));
  EXPECT_NE(text.find("\n(  f0:) f0 f1 "), std::string::npos);
  EXPECT_EQ(countOf(text, "\n"), 18u);
  EXPECT_TRUE(endsWith(text, "ff \n\n"));
}

// A null lastHeading means that no table fits and the text must be empty. Table numbers start at 0
// and are hexadecimal, so the last of 34 colour maps is 21.
struct CountCase {
  const char* name;
  wad::Formatter formatter;
  std::size_t length;
  const char* heading;
  std::size_t tables;
  const char* lastHeading;
};

TEST(PalettesAndColormaps, OnlyWholeTablesAreShown) {
  const CountCase cases[] = {
      {"fourteen palettes", graphics::dumpPalettes, 14 * 768, "palette ", 14, "palette d "},
      {"a spare byte after one palette", graphics::dumpPalettes, 769, "palette ", 1, "palette 0 "},
      {"less than one palette", graphics::dumpPalettes, 767, "palette ", 0, nullptr},
      {"thirty-four colour maps", graphics::dumpColormaps, 34 * 256, "color map ", 34, "color map 21\n"},
      {"less than one colour map", graphics::dumpColormaps, 255, "color map ", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = formatLump(c.formatter, Bytes(c.length, 0x11));
    EXPECT_EQ(countOf(text, c.heading), c.tables);
    if (c.lastHeading == nullptr) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_NE(text.find(c.lastHeading), std::string::npos);
    }
  }
}

TEST(PalettesAndColormaps, LumpPastTheEndShowsTheWholeTablesInside) {
  // 1000 bytes of the file follow the lump start; the entry claims two palettes
  // or four colour maps more than that.
  const Bytes file = ByteWriter().repeat(0, 12).repeat(0x22, 1000);
  // 1000 bytes hold one palette and 232 bytes of a second, which is not shown. The notice counts
  // in hexadecimal: 3e8 is 1000 and 600 is 1536.
  const std::string palettes = formatEntry(graphics::dumpPalettes, file, 12, 2 * 768);
  EXPECT_EQ(countOf(palettes, "palette "), 1u);
  EXPECT_TRUE(endsWith(palettes, " \n\n// the lump runs past the end of the file: 3e8 of 600 bytes read\n"));

  const std::string colormaps = formatEntry(graphics::dumpColormaps, file, 12, 8 * 256);
  EXPECT_EQ(countOf(colormaps, "color map "), 3u);
  EXPECT_NE(colormaps.find("color map 2\n"), std::string::npos);
  EXPECT_TRUE(endsWith(colormaps, " \n\n// the lump runs past the end of the file: 3e8 of 800 bytes read\n"));

  // The start lies beyond the 1012 bytes of the file, so there is no table and the notice stands
  // alone.
  EXPECT_EQ(formatEntry(graphics::dumpPalettes, file, 2000, 768),
            "// the lump runs past the end of the file: 0 of 300 bytes read\n");
}

// With --identify the bytes after the last whole palette or colour map follow
// the tables; by default they are not read.
TEST(PalettesAndColormaps, LeftoverBytesAfterTheLastWholeTable) {
  struct Case {
    const char* name;
    wad::Formatter formatter;
    Bytes lump;
    std::string tail;
  };
  const Case cases[] = {
      {"PLAYPAL", graphics::dumpPalettes, ByteWriter().repeat(0, 768).u8(0x50),
       " \n\n// 1 bytes after the last whole record\n     300: 50     P\n"},
      {"COLORMAP", graphics::dumpColormaps, ByteWriter().repeat(0, 2 * 256).repeat(0x61, 17),
       " \n\n// 11 bytes after the last whole record\n"
       "     200: 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61     aaaaaaaaaaaaaaaa\n"
       "     210: 61     a\n"},
  };
  for (const Case& c : cases) {
    const std::string plain = formatLump(c.formatter, c.lump, c.name);
    const std::string shown = formatLump(c.formatter, c.lump, c.name, leftoverShown);
    EXPECT_TRUE(endsWith(shown, c.tail)) << c.name;
    // The option may only add text at the end: the default text has to be an exact prefix of the
    // longer one.
    EXPECT_EQ(shown.substr(0, plain.size()), plain) << c.name;
    EXPECT_TRUE(endsWith(plain, " \n\n")) << c.name;
  }
}

}  // namespace
}  // namespace lumpwright::testing

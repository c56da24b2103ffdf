// --png and --png-all end to end: what each kind of entry becomes, which entry
// and which colours are taken, the refusals, and how files are written.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/png_encoder.hpp"
#include "support/image_lumps.hpp"
#include "support/png_reading.hpp"
#include "support/run_binary.hpp"

namespace lumpwright::testing {
namespace {

namespace fs = std::filesystem;

// Palette colour i is (i, 255 - i, i / 2).
Bytes testPalette() {
  // Red equals the index, so no two of the 256 colours are alike and a pixel that matches
  // colour(i) proves that palette entry i was used. The three bytes of each entry come to 768,
  // which is one whole palette.
  ByteWriter palette;
  for (int colour = 0; colour < 256; ++colour) palette.u8(colour).u8(255 - colour).u8(colour / 2);
  return palette;
}

std::vector<int> colour(int index) { return {index, 255 - index, index / 2, 255}; }
// A fully transparent pixel, whatever colour the reader gives it.
constexpr int clear = 0;
int alphaAt(const DecodedPng& image, std::uint32_t x, std::uint32_t y) { return image.at(x, y).at(3); }

// A single RGB pixel. The lump in imageWad and the expected output come from separate calls, so
// the comparison relies on encodePng giving the same bytes for the same image.
Bytes tinyPng() {
  graphics::Image image;
  image.width = 1;
  image.height = 1;
  image.bytes = {1, 2, 3};
  return graphics::encodePng(image);
}

// One entry of every kind the commands meet.
Bytes imageWad(bool withPalette = true) {
  WadBuilder wad;
  // Without this lump the WAD has no colours of its own, which is what the --palette test and the
  // refusals about a missing PLAYPAL need.
  if (withPalette) wad.lump("PLAYPAL", testPalette());
  // Two tables of 256 bytes: the first maps each index to itself, the second maps every index to
  // 9. In the image of the lump the table is the row, so (200, 0) is colour(200) and (200, 1) is
  // colour(9).
  ByteWriter colormap;
  for (int entry = 0; entry < 256; ++entry) colormap.u8(entry);
  colormap.repeat(9, 256);
  // The counts, sizes and names here are what the tests below expect. DUP is there twice with
  // different widths to tell which one is taken, and SHARED is both a 1 x 1 picture and a 2 x 2
  // texture. TROOA1 has one column with pixels 10 and 11, one with no posts, and one whose only
  // post starts at row 1 with 12. BADPIC, ODDFLAT and HUGE each fail for a different reason, so
  // adding or removing an entry changes the totals of the --png-all tests.
  return wad.lump("COLORMAP", colormap)
      .marker("MAP01")
      .lump("THINGS", Bytes(10, 0))
      .marker("S_START")
      .lump("TROOA1", pictureLump(3, 2, -1, 5, {{{0, {10, 11}}}, {}, {{1, {12}}}}))
      .lump("SHARED", pictureLump(1, 1, 0, 0, {{{0, {1}}}}))
      .lump("DUP", pictureLump(1, 1, 0, 0, {{{0, {1}}}}))
      .lump("BADPIC", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9})
      .lump("DUP", pictureLump(2, 1, 0, 0, {{{0, {2}}}, {{0, {3}}}}))
      .marker("S_END")
      .marker("P_START")
      .lump("WALL1", pictureLump(2, 2, 0, 0, {{{0, {20, 21}}}, {{0, {22}}}}))
      .marker("P_END")
      .marker("F_START")
      .lump("FLOOR", ByteWriter().repeat(30, 4095).u8(31))
      .lump("ODDFLAT", Bytes(100, 0))
      .marker("F_END")
      .lump("PNGLUMP", tinyPng())
      .lump("TEXTURE1", textureLump({{"WALLTEX", 3, 3, {{0, 0, 0}, {1, 1, 0}}},
                                     {"SHARED", 2, 2, {{0, 0, 0}}},
                                     {"HUGE", 9000, 10, {{0, 0, 0}}}}))
      .lump("PNAMES", patchNamesLump({"wall1"}))
      .build();
}

struct Png {
  RunResult run;
  DecodedPng image;
};

// Decodes whatever came out on standard output, even after a failed run, so callers assert the
// status before they look at the image.
Png png(const std::vector<std::string>& args) {
  Png result{runLumpwright(args), {}};
  result.image = decodePng(result.run.out);
  return result;
}

TEST(PngCommand, EachKindBecomesItsImage) {
  const std::string wad = writeTempFile(imageWad());

  const Png picture = png({"--png", wad, "trooa1"});
  ASSERT_EQ(picture.run.status, 0) << picture.run.err;
  EXPECT_EQ(picture.run.err, "");
  ASSERT_TRUE(picture.image.valid);
  // Indexed: colour type 3.
  EXPECT_EQ(picture.image.colourType, 3);
  EXPECT_EQ(picture.image.width, 3u);
  EXPECT_EQ(picture.image.height, 2u);
  EXPECT_EQ(picture.image.at(0, 0), colour(10));
  EXPECT_EQ(picture.image.at(0, 1), colour(11));
  EXPECT_EQ(alphaAt(picture.image, 1, 0), clear);
  EXPECT_EQ(alphaAt(picture.image, 2, 0), clear);
  EXPECT_EQ(picture.image.at(2, 1), colour(12));
  EXPECT_EQ(picture.image.chunk("grAb"), (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 5}));

  // Patches at their origins, clipped, the later over the earlier.
  const Png texture = png({"--png", wad, "WallTex"});
  ASSERT_EQ(texture.run.status, 0) << texture.run.err;
  EXPECT_EQ(texture.image.colourType, 3);
  EXPECT_EQ(texture.image.width, 3u);
  EXPECT_EQ(texture.image.at(0, 0), colour(20));
  EXPECT_EQ(texture.image.at(1, 1), colour(20));
  EXPECT_EQ(texture.image.at(1, 0), colour(22));
  EXPECT_EQ(texture.image.at(2, 1), colour(22));
  EXPECT_EQ(alphaAt(texture.image, 2, 2), clear);
  EXPECT_EQ(alphaAt(texture.image, 0, 2), clear);
  EXPECT_TRUE(texture.image.chunk("grAb").empty());

  const Png flat = png({"--png", wad, "floor"});
  ASSERT_EQ(flat.run.status, 0) << flat.run.err;
  EXPECT_EQ(flat.image.colourType, 3);
  EXPECT_EQ(flat.image.width, 64u);
  EXPECT_EQ(flat.image.at(0, 0), colour(30));
  EXPECT_EQ(flat.image.at(63, 63), colour(31));

  const Png palettes = png({"--png", wad, "playpal"});
  ASSERT_EQ(palettes.run.status, 0) << palettes.run.err;
  EXPECT_EQ(palettes.image.width, 128u);
  EXPECT_EQ(palettes.image.height, 128u);
  EXPECT_EQ(palettes.image.at(127, 8), colour(31));

  const Png colormaps = png({"--png", wad, "colormap"});
  ASSERT_EQ(colormaps.run.status, 0) << colormaps.run.err;
  EXPECT_EQ(colormaps.image.width, 256u);
  EXPECT_EQ(colormaps.image.height, 2u);
  EXPECT_EQ(colormaps.image.at(200, 0), colour(200));
  EXPECT_EQ(colormaps.image.at(200, 1), colour(9));

  const RunResult copied = runLumpwright({"--png", wad, "pnglump"});
  EXPECT_EQ(copied.status, 0);
  const Bytes expected = tinyPng();
  EXPECT_EQ(copied.out, std::string(expected.begin(), expected.end()));
}

// EVERY uses all 256 indexes in a row of 257 pixels whose last is
// transparent; textures are drawn a band of rows at a time, and TALL and
// TALLALL are a few bands high.
Bytes indexUseWad() {
  std::vector<std::vector<Post>> columns;
  for (int index = 0; index < 256; ++index) columns.push_back({{0, {static_cast<std::uint8_t>(index)}}});
  columns.emplace_back();
  return WadBuilder()
      .lump("PLAYPAL", testPalette())
      .marker("P_START")
      .lump("WALL", pictureLump(2, 2, 0, 0, {{{0, {20, 21}}}, {{0, {22, 23}}}}))
      .lump("EVERY", pictureLump(257, 1, 4, 5, columns))
      .marker("P_END")
      .lump("TEXTURE1", textureLump({{"TALL", 1100, 600, {{0, 0, 0}, {7, 475, 0}, {1098, 598, 0}}},
                                     {"TALLALL", 300, 2000, {{0, 0, 0}, {0, 1999, 1}}},
                                     {"SOLID", 2, 2, {{0, 0, 0}}}}))
      .lump("PNAMES", patchNamesLump({"WALL", "EVERY"}))
      .build();
}

// Indexed where an indexed PNG holds the image, RGBA where it uses every index
// and has transparent pixels; the same colours and transparency either way.
TEST(PngCommand, ImagesAreIndexedUnlessTheyUseEveryIndexAndTransparency) {
  const std::string wad = writeTempFile(indexUseWad());
  struct Pixel {
    std::uint32_t x;
    std::uint32_t y;
    int index;  // -1 for transparent
  };
  const struct {
    std::vector<std::string> args;
    int colourType;
    std::uint32_t width;
    std::vector<Pixel> pixels;
  } cases[] = {
      {{"--png", wad, "wall"}, 3, 2, {{0, 0, 20}, {1, 1, 23}}},
      {{"--png", wad, "every"}, 6, 257, {{0, 0, 0}, {255, 0, 255}, {256, 0, -1}}},
      {{"--png", wad, "solid"}, 3, 2, {{0, 1, 21}, {1, 0, 22}}},
      // Patches in the first band, across the first two and in the last.
      {{"--png", wad, "tall"}, 3, 1100, {{0, 0, 20}, {7, 475, 20}, {8, 476, 23}, {1099, 599, 23}, {9, 9, -1}}},
      // Every index in the last band alone.
      {{"--png", wad, "tallall"}, 6, 300, {{0, 0, 20}, {255, 1999, 255}, {299, 1999, -1}, {5, 5, -1}}},
  };
  for (const auto& image : cases) {
    SCOPED_TRACE(image.args.back());
    const Png written = png(image.args);
    ASSERT_EQ(written.run.status, 0) << written.run.err;
    ASSERT_TRUE(written.image.valid);
    EXPECT_EQ(written.image.colourType, image.colourType);
    EXPECT_EQ(written.image.width, image.width);
    for (const Pixel& pixel : image.pixels) {
      SCOPED_TRACE(std::to_string(pixel.x) + ", " + std::to_string(pixel.y));
      if (pixel.index < 0) {
        EXPECT_EQ(alphaAt(written.image, pixel.x, pixel.y), clear);
      } else {
        EXPECT_EQ(written.image.at(pixel.x, pixel.y), colour(pixel.index));
      }
    }
  }
  EXPECT_EQ(png({"--png", wad, "every"}).image.chunk("grAb"), (std::vector<std::uint8_t>{0, 0, 0, 4, 0, 0, 0, 5}));
}

TEST(PngCommand, TheLastEntryWinsAndTexturesComeAfterPictures) {
  const std::string wad = writeTempFile(imageWad());
  struct Case {
    std::vector<std::string> args;
    std::uint32_t width;
    std::uint32_t height;
  };
  // The size tells which entry was taken. The first DUP is 1 pixel wide and the second 2; SHARED
  // is 1 x 1 as a picture and 2 x 2 as a texture. The last two cases show that --texture works on
  // either side of --png.
  const std::vector<Case> cases = {
      {{"--png", wad, "dup"}, 2, 1},
      {{"--png", wad, "shared"}, 1, 1},
      {{"--texture", "--png", wad, "shared"}, 2, 2},
      {{"--png", "--texture", wad, "shared"}, 2, 2},
  };
  for (const Case& c : cases) {
    // The name alone would not tell the SHARED cases apart, so the longer argument lists add their
    // first option.
    SCOPED_TRACE(c.args[c.args.size() - 1] + (c.args.size() > 3 ? " " + c.args[0] : ""));
    const Png result = png(c.args);
    ASSERT_EQ(result.run.status, 0) << result.run.err;
    EXPECT_EQ(result.image.width, c.width);
    EXPECT_EQ(result.image.height, c.height);
  }
}

TEST(PngCommand, PaletteTakesTheColoursFromAnotherWad) {
  const std::string withPalette = writeTempFile(imageWad());
  const std::string without = writeTempFile(imageWad(false));
  // The second WAD has no PLAYPAL, so a pixel of the expected colour can only have come from the
  // one after --palette.
  const Png result = png({"--png", "--palette", withPalette, without, "trooa1"});
  ASSERT_EQ(result.run.status, 0) << result.run.err;
  EXPECT_EQ(result.image.at(0, 0), colour(10));
}

// Three of the largest patches drawn for one small texture, COSTLY, are more
// drawing than it may take; two of them, for FIRST, before it, are not.
Bytes costlyWad() {
  const Bytes largest = pictureLump(4096, 4096, 0, 0, std::vector<std::vector<Post>>(4096));
  return WadBuilder()
      .lump("PLAYPAL", testPalette())
      .marker("P_START")
      .lump("BIG1", largest)
      .lump("BIG2", largest)
      .lump("BIG3", largest)
      .marker("P_END")
      .lump("TEXTURE1",
            textureLump({{"FIRST", 1, 1, {{1, 0, 0}, {1, 0, 1}}}, {"COSTLY", 1, 1, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}}}))
      .lump("PNAMES", patchNamesLump({"BIG1", "BIG2", "BIG3"}))
      .build();
}

TEST(PngCommand, RefusalsAreOneLineOnStandardError) {
  const std::string wad = writeTempFile(imageWad());
  const std::string without = writeTempFile(imageWad(false));
  const std::string costly = writeTempFile(costlyWad());
  // A sprite whose last post runs past the end of its lump, which the picture check does not read.
  Bytes cut = pictureLump(1, 4, 0, 0, {{{0, {1}}, {2, {2, 3}}}});
  cut.resize(cut.size() - 2);
  const std::string damaged = writeTempFile(
      WadBuilder().lump("PLAYPAL", testPalette()).marker("S_START").lump("CUTPOST", cut).marker("S_END").build());
  const Bytes picture = pictureLump(1, 1, 0, 0, {{{0, {1}}}});
  const std::string shortPalette =
      writeTempFile(WadBuilder().lump("PLAYPAL", Bytes(100, 7)).lump("TROOA1", picture).build());
  const std::string cutPalette = writeTempFile(WadBuilder().rawEntry("PLAYPAL", 0, 768).build());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--png", wad, "things"}, "THINGS is a map lump, not a picture\n"},
      {{"--png", damaged, "cutpost"}, "CUTPOST is not a valid picture: its posts run past the end of the lump\n"},
      {{"--png", shortPalette, "trooa1"},
       shortPalette +
           " has a PLAYPAL of 100 bytes, too short for a palette of 768 bytes; give the colours with --palette WAD\n"},
      {{"--png", "--palette", shortPalette, wad, "trooa1"},
       shortPalette + " has a PLAYPAL of 100 bytes, too short for a palette of 768 bytes to take the colours from\n"},
      {{"--png", "--palette", cutPalette, wad, "trooa1"},
       cutPalette +
           " has a PLAYPAL that the file cuts to 28 bytes, too short for a palette to take the colours from\n"},
      {{"--png", wad, "texture1"}, "TEXTURE1 is a texture table, not a picture\n"},
      {{"--png", wad, "nosuch"}, "nosuch is not in " + wad + "\n"},
      {{"--png", wad, "huge"}, "HUGE is 9000 x 10 pixels, more than the largest image of 8192 x 8192\n"},
      {{"--png", wad, "badpic"}, "BADPIC is not a valid picture\n"},
      {{"--png", costly, "costly"}, "COSTLY takes more drawing than 33554432 patch pixels\n"},
      {{"--png", wad, "oddflat"}, "ODDFLAT is a flat of 100 bytes; flats are 4096, 8192, 16384 or 65536 bytes\n"},
      {{"--png", wad, "trooa1", "--texture"}, "options go before the WAD file; --texture is one argument too many\n"},
      {{"--png", "--texture", wad, "trooa1"}, "trooa1 is not a texture of TEXTURE1 or TEXTURE2\n"},
      {{"--png", without, "trooa1"}, without + " has no PLAYPAL; give the colours with --palette WAD\n"},
      {{"--png", "--palette", without, wad, "trooa1"}, without + " has no PLAYPAL to take the colours from\n"},
      {{"--png", "--palette", wad + "x", wad, "trooa1"}, "error opening palette file " + wad + "x\n"},
      {{"--png", wad + "x", "trooa1"}, "error opening input file " + wad + "x\n"},
      // Paths and names from the command line keep their UTF-8, as the dump shows a file name.
      {{"--png", wad + "\xc3\xa9\t", "trooa1"}, "error opening input file " + wad + "\xc3\xa9\\x09\n"},
      {{"--png", wad, "jos\xc3\xa9\x1b"}, "jos\xc3\xa9\\x1b is not in " + wad + "\n"},
      {{"--png", wad}, "--png needs a WAD file and a name\n"},
      // An option alone is a command line as wrong as any other.
      {{"--png"}, "--png needs a WAD file and a name\n"},
      {{"--png-all"}, "--png-all needs a WAD file and a folder\n"},
      {{"--palette"}, "--palette needs the WAD file to take the colours from\n"},
      {{"--texture"}, "--palette and --texture go with --png or --png-all\n"},
      {{"--png-all", wad}, "--png-all needs a WAD file and a folder\n"},
      {{"--png", "--palette"}, "--palette needs the WAD file to take the colours from\n"},
      {{"--texture", wad, "trooa1"}, "--palette and --texture go with --png or --png-all\n"},
      {{"--png", "--png-all", wad, "trooa1"}, "give either --png or --png-all, not both\n"},
      {{"--png-all", "--texture", wad, "folder"}, "--texture goes with --png, not --png-all\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const RunResult result = runLumpwright(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(PngCommand, AnImageIsNotWrittenToATerminal) {
  const RunResult shown = runOnTerminal({"--png", writeTempFile(imageWad()), "trooa1"});
  // A chroot without /dev/pts mounted has no pseudo-terminals to give.
  if (shown.status == -1) GTEST_SKIP() << "no pseudo-terminal can be opened here";
  EXPECT_EQ(shown.status, 1);
  // The program ends its line with a plain newline; the terminal turns that into "\r\n" on output.
  EXPECT_EQ(shown.out, "standard output is a terminal; redirect it into a file: > NAME.png\r\n");
}

TEST(PngAll, WritesEveryPictureFlatAndTextureWithASummary) {
  const std::string wad = writeTempFile(imageWad());
  const std::string folder = newTempFolder() + "/images";
  const RunResult result = runLumpwright({"--png-all", wad, folder});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, folder +
                            ": 5 pictures, 1 flats and 2 textures written; 1 shadowed by a later one of the same "
                            "name; 3 not drawn; 0 written with a patch missing\n");
  EXPECT_EQ(result.err,
            "BADPIC is not a valid picture; not written\n"
            "ODDFLAT is a flat of 100 bytes; flats are 4096, 8192, 16384 or 65536 bytes; not written\n"
            "HUGE is 9000 x 10 pixels, more than the largest image of 8192 x 8192; not written\n");
  std::vector<std::string> files;
  for (const auto& file : fs::recursive_directory_iterator(folder)) {
    files.push_back(fs::relative(file.path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"flats", "flats/FLOOR.png", "pictures", "pictures/DUP.png",
                                             "pictures/PNGLUMP.png", "pictures/SHARED.png", "pictures/TROOA1.png",
                                             "pictures/WALL1.png", "textures", "textures/SHARED.png",
                                             "textures/WALLTEX.png"}));
  // The same bytes as --png writes.
  EXPECT_EQ(readFile(folder + "/pictures/TROOA1.png"), runLumpwright({"--png", wad, "trooa1"}).out);
  EXPECT_EQ(decodePng(readFile(folder + "/pictures/DUP.png")).width, 2u);
  EXPECT_EQ(decodePng(readFile(folder + "/textures/SHARED.png")).width, 2u);
}

TEST(PngAll, ImagesOfTheSamePixelsAreTheBytesThatDrawingEachGives) {
  // WALL1 of the patches is shadowed by a sprite of that name; WALL2 is a
  // patch with offsets, and COPY a sprite of the same bytes; NOTPIC is no picture.
  const Bytes wall2 = pictureLump(2, 2, 3, -4, {{{0, {30}}}, {{1, {31}}}});
  const std::string wad = writeTempFile(WadBuilder()
                                            .lump("PLAYPAL", testPalette())
                                            .marker("P_START")
                                            .lump("WALL1", pictureLump(2, 2, 0, 0, {{{0, {20, 21}}}, {{0, {22}}}}))
                                            .lump("WALL2", wall2)
                                            .marker("P_END")
                                            .marker("S_START")
                                            .lump("WALL1", pictureLump(2, 2, 0, 0, {{{0, {40, 41}}}, {{0, {42, 43}}}}))
                                            .lump("COPY", wall2)
                                            .marker("S_END")
                                            .lump("NOTPIC", Bytes{1, 2, 3})
                                            .lump("TEXTURE1", textureLump({{"SHADOWED", 2, 2, {{0, 0, 0}}},
                                                                           {"WHOLE", 2, 2, {{0, 0, 1}}},
                                                                           {"WIDER", 3, 2, {{0, 0, 1}}},
                                                                           {"MOVED", 2, 2, {{1, 0, 1}}},
                                                                           {"TWICE", 2, 2, {{0, 0, 1}, {0, 0, 1}}},
                                                                           {"NONE", 2, 2, {{0, 0, 2}}},
                                                                           {"AGAIN", 2, 2, {{0, 0, 1}}},
                                                                           {"OFCOPY", 2, 2, {{0, 0, 3}}}}))
                                            .lump("PNAMES", patchNamesLump({"WALL1", "WALL2", "NOTPIC", "COPY"}))
                                            .build());
  const std::string folder = newTempFolder() + "/images";
  const RunResult result = runLumpwright({"--png-all", wad, folder});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, folder +
                            ": 3 pictures, 0 flats and 8 textures written; 1 shadowed by a later one of the same "
                            "name; 1 not drawn; 1 written with a patch missing\n");
  EXPECT_EQ(result.err,
            "NOTPIC is not a valid picture; not written\n"
            "NONE lacks patch NOTPIC; written without it\n");
  for (const char* name : {"SHADOWED", "WHOLE", "WIDER", "MOVED", "TWICE", "NONE", "AGAIN", "OFCOPY"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFile(folder + "/textures/" + name + ".png"), runLumpwright({"--png", "--texture", wad, name}).out);
  }
  for (const char* name : {"WALL1", "WALL2", "COPY"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFile(folder + "/pictures/" + name + ".png"), runLumpwright({"--png", wad, name}).out);
  }
  EXPECT_EQ(decodePng(readFile(folder + "/textures/SHADOWED.png")).at(1, 0), colour(22));
  EXPECT_TRUE(decodePng(readFile(folder + "/textures/WHOLE.png")).chunk("grAb").empty());
}

TEST(PngAll, NamesWhatItCannotDrawAndTheTexturesWrittenWithoutAPatch) {
  Bytes cut = pictureLump(1, 4, 0, 0, {{{0, {1}}, {2, {2, 3}}}});
  cut.resize(cut.size() - 1);  // the end marker
  const std::string wad =
      writeTempFile(WadBuilder()
                        .lump("PLAYPAL", testPalette())
                        .marker("S_START")
                        .lump("CUTPOST", cut)
                        .marker("S_END")
                        .marker("P_START")
                        .lump("WALL1", pictureLump(2, 2, 0, 0, {{{0, {20, 21}}}, {{0, {22}}}}))
                        .marker("P_END")
                        .lump("TEXTURE1", textureLump({{"PARTLY", 2, 2, {{0, 0, 1}, {0, 0, 0}, {1, 1, 5}, {0, 0, 1}}},
                                                       {"GONE", 2, 2, {{0, 0, 1}}},
                                                       {"WHOLE", 2, 2, {{0, 0, 0}, {1, 0, 0}}}}))
                        .lump("PNAMES", patchNamesLump({"WALL1", "NOWHERE"}))
                        .build());
  const std::string folder = newTempFolder() + "/images";
  const RunResult result = runLumpwright({"--png-all", wad, folder});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, folder +
                            ": 1 pictures, 0 flats and 3 textures written; 0 shadowed by a later one of the same "
                            "name; 1 not drawn; 2 written with a patch missing\n");
  EXPECT_EQ(result.err,
            "CUTPOST is not a valid picture: its posts run past the end of the lump; not written\n"
            "PARTLY lacks patches NOWHERE and number 5 of PNAMES; written without them\n"
            "GONE lacks patch NOWHERE; written without it\n");
  EXPECT_FALSE(fs::exists(folder + "/pictures/CUTPOST.png"));
  // Drawn with the patches it has, and --png says the same.
  const DecodedPng partly = decodePng(readFile(folder + "/textures/PARTLY.png"));
  EXPECT_EQ(partly.at(0, 0), colour(20));
  EXPECT_EQ(partly.at(1, 0), colour(22));
  EXPECT_TRUE(decodePng(readFile(folder + "/textures/GONE.png")).valid);
  const RunResult one = runLumpwright({"--png", wad, "partly"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, readFile(folder + "/textures/PARTLY.png"));
  EXPECT_EQ(one.err, "PARTLY lacks patches NOWHERE and number 5 of PNAMES; written without them\n");
}

TEST(PngAll, TexturesTakeThePatchesTheFileLacksFromThePaletteWad) {
  const std::string iwad = writeTempFile(WadBuilder()
                                             .lump("PLAYPAL", testPalette())
                                             .marker("P_START")
                                             .lump("WALL1", pictureLump(1, 1, 0, 0, {{{0, {20}}}}))
                                             .lump("WALL2", pictureLump(1, 1, 0, 0, {{{0, {30}}}}))
                                             .marker("P_END")
                                             .lump("PNAMES", patchNamesLump({"WALL2", "WALL1"}))
                                             .build(),
                                         "iwad.wad");
  // The file's own entry of a name wins, and its own PNAMES when it has one.
  const Bytes textures = textureLump({{"TEXA", 1, 1, {{0, 0, 0}}}, {"TEXB", 1, 1, {{0, 0, 1}}}});
  const std::string withNames = writeTempFile(WadBuilder()
                                                  .lump("TEXTURE1", textures)
                                                  .lump("PNAMES", patchNamesLump({"WALL1", "WALL2"}))
                                                  .lump("WALL2", pictureLump(1, 1, 0, 0, {{{0, {40}}}}))
                                                  .build(),
                                              "names.wad");
  const std::string withoutNames = writeTempFile(WadBuilder().lump("TEXTURE1", textures).build(), "nonames.wad");
  struct Case {
    std::string wad;
    std::vector<int> texa;
    std::vector<int> texb;
  };
  for (const Case& c : {Case{withNames, colour(20), colour(40)}, Case{withoutNames, colour(30), colour(20)}}) {
    SCOPED_TRACE(c.wad);
    const std::string folder = newTempFolder() + "/images";
    const RunResult result = runLumpwright({"--png-all", "--palette", iwad, c.wad, folder});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("2 textures written; 0 shadowed by a later one of the same name; 0 not drawn; 0 "
                              "written with a patch missing\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(decodePng(readFile(folder + "/textures/TEXA.png")).at(0, 0), c.texa);
    EXPECT_EQ(decodePng(readFile(folder + "/textures/TEXB.png")).at(0, 0), c.texb);
    EXPECT_EQ(runLumpwright({"--png", "--palette", iwad, c.wad, "texb"}).out, readFile(folder + "/textures/TEXB.png"));
  }
}

TEST(PngAll, ATextureTakesTheDrawingThatPngWeighsForIt) {
  // FIRST draws BIG1 and BIG2 before COSTLY needs them again: COSTLY takes the
  // same drawing all the same, and is refused as --png refuses it.
  const std::string wad = writeTempFile(costlyWad());
  const std::string folder = newTempFolder() + "/images";
  const RunResult result = runLumpwright({"--png-all", wad, folder});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, folder +
                            ": 3 pictures, 0 flats and 1 textures written; 0 shadowed by a later one of the same "
                            "name; 1 not drawn; 0 written with a patch missing\n");
  EXPECT_EQ(result.err, "COSTLY takes more drawing than 33554432 patch pixels; not written\n");
  EXPECT_EQ(runLumpwright({"--png", wad, "first"}).out, readFile(folder + "/textures/FIRST.png"));
}

TEST(PngAll, NamesAreEscapedAndNothingIsWrittenThroughALink) {
  const Bytes picture = pictureLump(1, 1, 0, 0, {{{0, {1}}}});
  const std::string wad = writeTempFile(WadBuilder()
                                            .lump("PLAYPAL", testPalette())
                                            .marker("S_START")
                                            .lump("A/B%\\\x01\x7f", picture)
                                            .lump("*?:<>|\"", picture)
                                            .lump("con", picture)
                                            .lump("LINKED", picture)
                                            .lump("HARD", picture)
                                            .marker("S_END")
                                            .build());
  const std::string place = newTempFolder();
  const std::string outside = place + "/outside";
  const std::string folder = place + "/images";
  fs::create_directories(folder + "/pictures");
  { std::ofstream(outside) << "keep"; }
  fs::create_symlink(outside, folder + "/pictures/LINKED.png");
  fs::create_hard_link(outside, folder + "/pictures/HARD.png");
  const RunResult result = runLumpwright({"--png-all", wad, folder});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(outside), "keep");
  for (const char* file :
       {"LINKED.png", "HARD.png", "A%2FB%25%5C%01%7F.png", "%2A%3F%3A%3C%3E%7C%22.png", "%63on.png"}) {
    SCOPED_TRACE(file);
    const fs::path path = fs::path(folder) / "pictures" / file;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_TRUE(decodePng(readFile(path.string())).valid);
  }
  EXPECT_EQ(fs::hard_link_count(outside), 1u);

  // A subfolder that is a link is refused, and nothing lands where it points.
  const std::string linked = place + "/linked";
  fs::create_directories(linked);
  fs::create_directory_symlink(place + "/elsewhere", linked + "/pictures");
  fs::create_directories(place + "/elsewhere");
  const RunResult refused = runLumpwright({"--png-all", wad, linked});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, linked + "/pictures is not a folder\n");
  EXPECT_TRUE(fs::is_empty(place + "/elsewhere"));
}

// The files of a folder, but the temporary ones too.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& file : fs::directory_iterator(folder)) files.push_back(file.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PngAll, AFileCutByTheFileSizeLimitIsNeitherLeftNorTakenForWritten) {
  // NOISE's PNG is some 26 kB, past the limit of 16 blocks; DOT's is far below it.
  ByteWriter pixels;
  std::uint32_t seed = 1;
  for (int pixel = 0; pixel < 128 * 128; ++pixel) {
    seed = seed * 1103515245 + 12345;
    pixels.u8(seed >> 24);
  }
  std::vector<std::vector<Post>> columns(128);
  for (int x = 0; x < 128; ++x) {
    const auto first = pixels.bytes().begin() + 128 * x;
    columns[static_cast<std::size_t>(x)] = {{0, Bytes(first, first + 128)}};
  }
  const std::string wad = writeTempFile(WadBuilder()
                                            .lump("PLAYPAL", testPalette())
                                            .marker("S_START")
                                            .lump("DOT", pictureLump(1, 1, 0, 0, {{{0, {1}}}}))
                                            .lump("NOISE", pictureLump(128, 128, 0, 0, columns))
                                            .marker("S_END")
                                            .build());
  const std::string folder = newTempFolder() + "/images";
  // Writes past the limit then fail with EFBIG, as they do once SIGXFSZ is ignored.
  const std::string limited = "ulimit -f 16; trap '' XFSZ; ";
  const RunResult cut = runLumpwright({"--png-all", wad, folder}, limited);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_EQ(cut.err, "cannot write " + folder + "/pictures/NOISE.png: File too large\n");
  for (const std::string& file : filesIn(folder + "/pictures")) {
    SCOPED_TRACE(file);
    EXPECT_EQ(file, "DOT.png");
    EXPECT_TRUE(decodePng(readFile(folder + "/pictures/" + file)).valid);
  }

  // Over a file of the name, the file stays as it was.
  { std::ofstream(folder + "/pictures/NOISE.png") << "before"; }
  const RunResult over = runLumpwright({"--png-all", wad, folder}, limited);
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, cut.err);
  EXPECT_EQ(filesIn(folder + "/pictures"), (std::vector<std::string>{"DOT.png", "NOISE.png"}));
  EXPECT_EQ(readFile(folder + "/pictures/NOISE.png"), "before");
  EXPECT_GT(runLumpwright({"--png", wad, "noise"}).out.size(), 16384u);
}

TEST(PngAll, ShowsProgressOnlyOnATerminal) {
  const std::string wad = writeTempFile(imageWad());
  const RunResult piped = runLumpwright({"--png-all", wad, newTempFolder() + "/images"});
  EXPECT_EQ(piped.err.find('\r'), std::string::npos);
  const RunResult shown = runOnTerminal({"--png-all", wad, newTempFolder() + "/images"});
  if (shown.status == -1) GTEST_SKIP() << "no pseudo-terminal can be opened here";
  EXPECT_EQ(shown.status, 0);
  // The 11 are the 8 images written plus the 3 that cannot be drawn; the shadowed DUP is left out.
  // The carriage return goes back to the start of the line, and the escape sequence erases what a
  // longer earlier text left behind.
  EXPECT_NE(shown.out.find("\r0 of 11 images, pictures/TROOA1.png\x1b[K"), std::string::npos) << shown.out;
  // With no text between the two, this is the progress line being wiped.
  EXPECT_NE(shown.out.find("\r\x1b[K"), std::string::npos);
}

}  // namespace
}  // namespace lumpwright::testing

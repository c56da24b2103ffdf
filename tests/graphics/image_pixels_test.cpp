// Pictures, textures, flats, palettes and colour maps drawn into pixels.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/flat_pixels.hpp"
#include "graphics/palettes.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/picture.hpp"
#include "graphics/png_encoder.hpp"
#include "graphics/textures.hpp"
#include "support/image_lumps.hpp"
#include "support/run_guarded.hpp"

namespace lumpwright::testing {
namespace {

using graphics::IndexedImage;

// The image as rows of characters: '.' where nothing covers, else the index as
// one hex digit.
std::string rows(const IndexedImage& image) {
  std::string text;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::size_t pixel = std::size_t{y} * image.width + x;
      text += image.covered[pixel] != 0 ? "0123456789abcdef"[image.indexes[pixel] & 15] : '.';
    }
    text += '\n';
  }
  return text;
}

TEST(PicturePixels, PostsDrawAtTheirRowsAndLeaveTheRestUncovered) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"posts with gaps, a column without posts", pictureLump(3, 4, 0, 0, {{{0, {1, 2}}}, {{1, {3}}, {3, {4}}}, {}}),
       "1..\n23.\n...\n.4.\n"},
      {"a row start not below the last one continues from it", pictureLump(1, 6, 0, 0, {{{2, {5}}, {1, {6, 7}}}}),
       ".\n.\n5\n6\n7\n.\n"},
      {"a post longer than the picture is clipped", pictureLump(1, 2, 0, 0, {{{1, {7, 8, 9}}}}), ".\n7\n"},
      {"posts below the picture draw nothing", pictureLump(1, 2, 0, 0, {{{0, {1}}, {5, {2}}}}), "1\n.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = graphics::drawPicture(c.lump);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(rows(*image), c.expected);
  }
}

TEST(PicturePixels, OffsetsAreSignedAndFailedChecksDrawNothing) {
  const auto image = graphics::drawPicture(pictureLump(1, 1, -3, 70, {{{0, {1}}}}));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->leftOffset, -3);
  EXPECT_EQ(image->topOffset, 70);

  Bytes offsetOutside = pictureLump(1, 1, 0, 0, {{{0, {1}}}});
  offsetOutside[8] = 0x40;
  EXPECT_FALSE(graphics::drawPicture(offsetOutside).has_value());
  EXPECT_FALSE(graphics::drawPicture(pictureLump(0, 1, 0, 0, {})).has_value());
  EXPECT_FALSE(graphics::drawPicture(Bytes{1, 0, 1, 0}).has_value());

  // Posts that run past the end of the lump, where the dump says the data runs
  // out, in the last column: the check reads the posts of all the others.
  const Bytes whole = pictureLump(2, 4, 0, 0, {{{0, {1}}}, {{0, {1}}, {2, {2, 3}}}});
  ASSERT_TRUE(graphics::drawPicture(whole).has_value());
  const Bytes below = pictureLump(1, 2, 0, 0, {{{0, {1}}, {5, {2}}}});
  for (const auto& [name, lump, cut] : {std::tuple{"a post cut short", whole, 2}, std::tuple{"no end marker", whole, 1},
                                        std::tuple{"a post below the picture cut short", below, 3}}) {
    SCOPED_TRACE(name);
    const Bytes shortened(lump.begin(), lump.end() - cut);
    ASSERT_TRUE(graphics::passesPictureCheck(shortened, shortened.size()));
    EXPECT_FALSE(graphics::drawPicture(shortened).has_value());
  }
}

// The texture drawn, as one band of all its rows; none past its limit.
std::optional<IndexedImage> drawWhole(const graphics::TextureDefinition& texture,
                                      const std::function<graphics::FetchedPatch(std::uint16_t)>& patchOf) {
  const auto drawing = graphics::drawTexture(texture, patchOf);
  if (!drawing) return std::nullopt;
  IndexedImage image(drawing->width, drawing->height);
  graphics::drawTextureRows(*drawing, 0, image);
  return image;
}

std::shared_ptr<const IndexedImage> shared(const IndexedImage& image) {
  return std::make_shared<const IndexedImage>(image);
}

TEST(TexturePixels, PatchesDrawInOrderClippedToTheTextureInAnyBand) {
  const auto square = shared(*graphics::drawPicture(pictureLump(2, 2, 9, 9, {{{0, {1, 1}}}, {{0, {1, 1}}}})));
  const auto holed = shared(*graphics::drawPicture(pictureLump(2, 3, 0, 0, {{{0, {2, 2, 2}}}, {{0, {2}}, {2, {2}}}})));
  // Far larger than the texture and covering none of it: once it is placed,
  // the texture is drawn whole.
  const auto large = shared(IndexedImage(128, 128));
  // Patch 2 names no picture; the square's own offsets play no part.
  const std::vector<graphics::PatchPlacement> placements = {{-1, -1, 0}, {2, 0, 2}, {1, 0, 1}, {2, 1, 0}};
  std::vector<graphics::PatchPlacement> withLarge = placements;
  withLarge.insert(withLarge.begin() + 1, {0, 0, 3});
  const auto patchOf = [&](std::uint16_t number) -> graphics::FetchedPatch {
    return {number == 0 ? square : number == 1 ? holed : number == 3 ? large : nullptr, 0};
  };
  const std::string dots(60, '.');
  const std::string expected = "122." + dots + "\n.211" + dots + "\n.211" + dots + "\n";
  for (const auto& [name, patches, whole] :
       {std::tuple{"patches kept", placements, false}, std::tuple{"drawn whole", withLarge, true}}) {
    SCOPED_TRACE(name);
    graphics::TextureDefinition texture;
    texture.width = 64;
    texture.height = 3;
    texture.patches = patches;
    const auto drawing = graphics::drawTexture(texture, patchOf);
    ASSERT_TRUE(drawing.has_value());
    EXPECT_EQ(drawing->whole.has_value(), whole);
    EXPECT_EQ(drawing->missing, std::vector<std::uint16_t>{2});
    const auto drawn = drawWhole(texture, patchOf);
    EXPECT_EQ(rows(*drawn), expected);
    // Each row alone, as a band of one row, is that row of the whole.
    std::string byRows;
    for (std::uint32_t row = 0; row < 3; ++row) {
      IndexedImage band(64, 1);
      graphics::drawTextureRows(*drawing, row, band);
      byRows += rows(band);
    }
    EXPECT_EQ(byRows, expected);
  }
}

TEST(TexturePixels, ATextureEncodedBandByBandIsTheWholeTexture) {
  // Bands of 512 rows of this width: patches across the first boundary, on
  // the last band and clipped at the texture's edges.
  const auto patch = shared(
      *graphics::drawPicture(pictureLump(3, 4, 0, 0, {{{0, {1, 2, 3, 4}}}, {{1, {5, 6}}}, {{0, {7}}, {3, {8}}}})));
  graphics::TextureDefinition texture;
  texture.width = 1024;
  texture.height = 1100;
  texture.patches = {{10, 510, 0}, {11, 511, 0}, {1022, 1097, 0}, {-1, 1023, 0}, {500, -2, 0}};
  const auto patchOf = [&](std::uint16_t) { return graphics::FetchedPatch{patch, 0}; };
  graphics::Palette palette;
  for (std::size_t at = 0; at < palette.colours.size(); ++at) palette.colours[at] = static_cast<std::uint8_t>(at * 7);
  const auto drawing = graphics::drawTexture(texture, patchOf);
  ASSERT_TRUE(drawing.has_value());
  ASSERT_FALSE(drawing->whole.has_value());
  EXPECT_EQ(graphics::encodeTexture(*drawing, palette),
            graphics::encodePng(*drawWhole(texture, patchOf), palette, false));
}

TEST(TexturePixels, DrawingStopsPastItsLimit) {
  graphics::TextureDefinition texture;
  for (const auto& [width, height, limit] :
       {std::tuple{1, 1, std::uint64_t{1} << 25}, std::tuple{2048, 2048, std::uint64_t{1} << 26},
        std::tuple{8192, 8192, std::uint64_t{1} << 30}}) {
    texture.width = static_cast<std::uint16_t>(width);
    texture.height = static_cast<std::uint16_t>(height);
    EXPECT_EQ(graphics::textureDrawingLimit(texture), limit) << width;
  }

  // The patches drawn for the texture and the pixels of each that fall inside
  // it count, up to the limit; placements outside it take nothing.
  const auto small = shared(IndexedImage(4, 4));
  const auto large = shared(IndexedImage(4096, 4096));
  const std::uint64_t limit = std::uint64_t{1} << 25;
  struct Case {
    const char* name;
    std::vector<graphics::PatchPlacement> patches;
    std::uint64_t firstDrawing;
    bool withheld;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"up to the limit", {{0, 0, 0}, {1020, 1020, 1}}, limit - 16, false, true},
      {"a pixel past it", {{0, 0, 0}, {1020, 1020, 1}, {1023, 1023, 1}}, limit - 16, false, false},
      {"a drawing past it", {{0, 0, 0}}, limit + 1, false, false},
      {"a patch withheld", {{0, 0, 0}}, 0, true, false},
      {"outside", std::vector<graphics::PatchPlacement>(1 << 16, {1024, 0, 2}), limit, false, true},
  };
  texture.width = 1024;
  texture.height = 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texture.patches = c.patches;
    bool first = true;
    const auto drawn = graphics::drawTexture(texture, [&](std::uint16_t number) {
      const graphics::FetchedPatch patch{number == 0   ? nullptr
                                         : number == 1 ? small
                                                       : large,
                                         first ? c.firstDrawing : 0, c.withheld};
      first = false;
      return patch;
    });
    EXPECT_EQ(drawn.has_value(), c.drawn);
  }
}

TEST(TexturePixels, DefinitionsAreFoundThroughTheirOffsetsInsideTheLump) {
  Bytes lump = textureLump({{"FIRST", 64, 128, {{1, -2, 3}, {4, 5, 6}}}, {"second", 8, 16, {}}});
  // Swap the two offsets: the order of the table is the order of the offsets.
  std::swap_ranges(lump.begin() + 4, lump.begin() + 8, lump.begin() + 8);
  const auto swapped = graphics::decodeTextureDefinitions(lump);
  ASSERT_EQ(swapped.size(), 2u);
  EXPECT_EQ(swapped[0].name, "second");
  EXPECT_EQ(swapped[1].name, "FIRST");
  EXPECT_EQ(swapped[1].width, 64);
  EXPECT_EQ(swapped[1].height, 128);
  ASSERT_EQ(swapped[1].patches.size(), 2u);
  EXPECT_EQ(swapped[1].patches[0].originX, 1);
  EXPECT_EQ(swapped[1].patches[0].originY, -2);
  EXPECT_EQ(swapped[1].patches[1].patchNumber, 6);

  // An offset out of the lump drops its entry; placements the lump cuts are left out.
  Bytes cut = textureLump({{"A", 8, 8, {{0, 0, 0}, {1, 1, 1}}}, {"B", 8, 8, {}}});
  cut[8] = 0xff;
  cut.resize(cut.size() - 22 - 3);
  const auto shortened = graphics::decodeTextureDefinitions(cut);
  ASSERT_EQ(shortened.size(), 1u);
  EXPECT_EQ(shortened[0].patches.size(), 1u);

  Bytes names = patchNamesLump({"WALL00_1", "w94_1", "LOST"});
  names.resize(names.size() - 1);
  const auto read = graphics::decodePatchNames(names);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1], "w94_1");
}

// Every prefix and many single-byte changes of a picture, a texture table and a
// patch-name table are drawn or left out without a read outside their bytes,
// which the sanitizer build would catch.
TEST(TexturePixels, DamagedLumpsAreReadOnlyInsideTheirBytes) {
  const Bytes picture = pictureLump(3, 4, 1, 2, {{{0, {1, 2}}}, {{1, {3}}, {0, {4, 5}}}, {}});
  const Bytes table = textureLump({{"A", 4, 4, {{-1, -1, 0}, {2, 2, 1}}}, {"B", 2, 2, {{0, 0, 0}}}});
  const Bytes names = patchNamesLump({"P1", "P2"});
  const auto patch = shared(*graphics::drawPicture(picture));
  const auto compose = [&](const Bytes& bytes, const std::string&) {
    for (const graphics::TextureDefinition& texture : graphics::decodeTextureDefinitions(bytes)) {
      // Sizes as large as a changed byte makes them are fine; the full range
      // is the export's to refuse.
      if (texture.width > 1024 || texture.height > 1024) continue;
      const auto drawn = drawWhole(texture, [&](std::uint16_t) { return graphics::FetchedPatch{patch, 0}; });
      ASSERT_TRUE(drawn.has_value());
      EXPECT_EQ(drawn->indexes.size(), std::size_t{texture.width} * texture.height);
    }
  };
  const auto draw = [](const Bytes& bytes, const std::string&) { static_cast<void>(graphics::drawPicture(bytes)); };
  const auto name = [](const Bytes& bytes, const std::string&) {
    static_cast<void>(graphics::decodePatchNames(bytes));
  };
  const std::uint8_t values[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
  for (const auto& [lump, check] :
       {std::pair<const Bytes&, std::function<void(const Bytes&, const std::string&)>>{picture, draw},
        {table, compose},
        {names, name}}) {
    std::vector<std::size_t> places(lump.size());
    std::iota(places.begin(), places.end(), std::size_t{0});
    forEachPrefix(lump, check);
    forEachByteChange(lump, places, values, check);
  }
}

TEST(FlatPixels, FourLengthsAreFlats) {
  struct Case {
    std::uint64_t length;
    std::uint32_t width;
    std::uint32_t height;
  };
  for (const Case& c : {Case{4096, 64, 64}, Case{8192, 64, 128}, Case{16384, 128, 128}, Case{65536, 256, 256}}) {
    const auto size = graphics::flatSize(c.length);
    ASSERT_TRUE(size.has_value()) << c.length;
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // 12288 is 64 x 192 and 32768 is 128 x 256: whole rows are not enough, the length must be one of
  // the four.
  for (const std::uint64_t length : {0ull, 4095ull, 4097ull, 12288ull, 32768ull, 131072ull}) {
    EXPECT_FALSE(graphics::flatSize(length).has_value()) << length;
  }
}

TEST(PaletteSheets, PalettesStackAsSquaresAndColourMapsAsRows) {
  // Two palettes whose colour i is (i, palette, 255 - i).
  ByteWriter playpal;
  for (int palette = 0; palette < 2; ++palette) {
    for (int colour = 0; colour < 256; ++colour) playpal.u8(colour).u8(palette).u8(255 - colour);
  }
  playpal.u8(1);  // less than a palette more
  // Sixteen squares of 8 pixels make a row 128 wide, and 16 rows make each palette 128 high, so
  // two give 256; the odd byte at the end adds no row.
  const graphics::Image sheet = graphics::paletteSheet(playpal.bytes());
  ASSERT_EQ(sheet.width, 128u);
  ASSERT_EQ(sheet.height, 256u);
  EXPECT_FALSE(sheet.alpha);
  const auto at = [&](std::uint32_t x, std::uint32_t y) {
    const std::size_t place = 3 * (std::size_t{y} * sheet.width + x);
    return std::vector<int>(sheet.bytes.begin() + static_cast<std::ptrdiff_t>(place),
                            sheet.bytes.begin() + static_cast<std::ptrdiff_t>(place) + 3);
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 255}));
  // Colour 16 * 2 + 5 fills the square from (40, 16) to (47, 23).
  EXPECT_EQ(at(40, 16), (std::vector<int>{37, 0, 218}));
  EXPECT_EQ(at(47, 23), (std::vector<int>{37, 0, 218}));
  EXPECT_EQ(at(127, 127), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(at(0, 128), (std::vector<int>{0, 1, 255}));

  // The first palette in the bytes is the one used, which the 0 in the green place of the colours
  // below shows.
  const graphics::Palette palette = *graphics::Palette::fromBytes(playpal.bytes());
  ByteWriter colormap;
  for (int entry = 0; entry < 256; ++entry) colormap.u8(entry);
  for (int entry = 0; entry < 256; ++entry) colormap.u8(7);
  const graphics::Image maps = graphics::colormapSheet(colormap.bytes(), palette);
  ASSERT_EQ(maps.width, 256u);
  ASSERT_EQ(maps.height, 2u);
  EXPECT_EQ(std::vector<int>(maps.bytes.begin() + 3 * 200, maps.bytes.begin() + 3 * 201),
            (std::vector<int>{200, 0, 55}));
  // Pixel 300 is column 300 - 256 = 44 of the second row, whose map sends every entry to colour 7:
  // (7, 0, 255 - 7).
  EXPECT_EQ(std::vector<int>(maps.bytes.begin() + 3 * 300, maps.bytes.begin() + 3 * 301),
            (std::vector<int>{7, 0, 248}));
}

}  // namespace
}  // namespace lumpwright::testing

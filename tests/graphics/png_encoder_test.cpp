// The PNG files written through libpng: their chunks, the grAb offsets, and
// the pixels as libpng reads them back.

#include "graphics/png_encoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_reading.hpp"

namespace lumpwright::testing {
namespace {

// Encodes one small RGBA image with offsets and checks the chunks that decodePng finds before the
// pixels. The second half compares encoded files byte for byte, so it relies on encodePng giving
// the same bytes for equal images.
TEST(PngEncoder, OffsetsGoInAGrabChunkBeforeThePixels) {
  graphics::Image image;
  image.width = 2;
  image.height = 1;
  image.alpha = true;
  image.bytes = {10, 20, 30, 255, 0, 0, 0, 0};
  // The chunk holds two signed 32-bit big-endian numbers, left before top: -3 becomes ff ff ff fd
  // and 70000, which is 0x11170, becomes 00 01 11 70. The second does not fit in 16 bits, so a
  // shortened field would fail.
  image.offsets = graphics::ImageOffsets{-3, 70000};
  const std::vector<std::uint8_t> png = graphics::encodePng(image);
  ASSERT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  const DecodedPng decoded = decodePng(png);
  std::vector<std::string> types;
  for (const DecodedPng::Chunk& chunk : decoded.chunks) {
    types.push_back(chunk.type);
    EXPECT_TRUE(chunk.crcRight) << chunk.type;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "grAb", "IDAT", "IEND"}));
  EXPECT_EQ(decoded.chunk("grAb"), (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xfd, 0x00, 0x01, 0x11, 0x70}));
  ASSERT_TRUE(decoded.valid);
  EXPECT_EQ(decoded.colourType, 6);
  EXPECT_EQ(decoded.width, 2u);
  EXPECT_EQ(decoded.height, 1u);
  EXPECT_EQ(decoded.rgba, image.bytes);

  // Taken out again, the chunk leaves what the image without offsets gives.
  const std::vector<std::uint8_t> withOffsets = png;
  image.offsets.reset();
  EXPECT_EQ(graphics::withoutOffsets(withOffsets), graphics::encodePng(image));
  // A PNG that holds no grAb chunk must come back unchanged.
  EXPECT_EQ(graphics::withoutOffsets(graphics::encodePng(image)), graphics::encodePng(image));
}

TEST(PngEncoder, IndexedImagesAreColouredRowByRowIntoTheSameBytes) {
  graphics::Palette palette;
  for (std::size_t colour = 0; colour < 256; ++colour) {
    palette.colours[3 * colour] = static_cast<std::uint8_t>(colour);
    palette.colours[3 * colour + 1] = 7;
    palette.colours[3 * colour + 2] = static_cast<std::uint8_t>(255 - colour);
  }
  graphics::IndexedImage indexed(2, 2);
  indexed.indexes = {5, 9, 200, 1};
  // The second pixel is uncovered, so its index 9 is ignored and it becomes four zero bytes
  // instead of (9, 7, 246). The covered index 200 becomes (200, 7, 55, 255).
  indexed.covered = {1, 0, 1, 1};
  indexed.leftOffset = -2;
  indexed.topOffset = 3;
  graphics::Image image;
  image.width = 2;
  image.height = 2;
  image.alpha = true;
  image.bytes = {5, 7, 250, 255, 0, 0, 0, 0, 200, 7, 55, 255, 1, 7, 254, 255};
  // The indexed image carries its offsets all along; false leaves them out of the file, and true
  // below writes them.
  EXPECT_EQ(graphics::encodePng(indexed, palette, false), graphics::encodePng(image));
  image.offsets = graphics::ImageOffsets{-2, 3};
  EXPECT_EQ(graphics::encodePng(indexed, palette, true), graphics::encodePng(image));
}

TEST(PngEncoder, OpaqueImagesAreRgbWithoutOffsets) {
  graphics::Image image;
  image.width = 1;
  image.height = 2;
  // The alpha flag keeps its default here, so a pixel takes three bytes; decodePng still returns
  // four, with 255 as alpha.
  image.bytes = {1, 2, 3, 4, 5, 6};
  const DecodedPng decoded = decodePng(graphics::encodePng(image));
  ASSERT_TRUE(decoded.valid);
  // Colour type 2: RGB.
  EXPECT_EQ(decoded.colourType, 2);
  EXPECT_TRUE(decoded.chunk("grAb").empty());
  EXPECT_EQ(decoded.rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

}  // namespace
}  // namespace lumpwright::testing

// PNG files read back into palette indexes: the indexed PNGs of the encoder
// and RGBA ones, every colour type and bit depth that libpng writes, Adam7,
// the grAb chunk, and the files that are refused.

#include "graphics/png_decoder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/png_encoder.hpp"
#include "support/png_reading.hpp"
#include "wad/directory.hpp"
#include "wad/lump_view.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

using graphics::decodePng;
using graphics::IndexedImage;
using graphics::Palette;
using graphics::PngUnreadable;
using graphics::ReadPng;

// A grey ramp, index i (i, i, i), except that index 200 repeats index 50: so
// grey 200 lies as near to 199 as to 201, and grey 50 is two indexes.
Palette greyRamp() {
  Palette palette;
  for (std::size_t index = 0; index < 256; ++index) {
    // Index 200 is the only one off the ramp. An image grey of 200 therefore has no exact match
    // and is one step from both 199 and 201, while a grey of 50 matches index 50 and index 200
    // alike.
    const auto grey = static_cast<std::uint8_t>(index == 200 ? 50 : index);
    // The colours lie flat, three bytes per index, so index i starts at 3 * i. All three channels
    // being equal lets a test read one channel and know the other two.
    for (std::size_t channel = 0; channel < 3; ++channel) palette.colours[3 * index + channel] = grey;
  }
  return palette;
}

// Both vectors are row by row from the top left and replace the ones the constructor made, so each
// must hold width * height entries; nothing here checks that. In `covered`, 1 marks a pixel that
// is drawn and 0 a hole. Offsets are left for the caller to set.
IndexedImage indexedImage(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> indexes,
                          std::vector<std::uint8_t> covered) {
  IndexedImage image(width, height);
  image.indexes = std::move(indexes);
  image.covered = std::move(covered);
  return image;
}

// The indexes of the covered pixels, with 0 where nothing covers, for
// comparing images whose uncovered pixels hold any index.
std::vector<std::uint8_t> coveredIndexes(const IndexedImage& image) {
  std::vector<std::uint8_t> indexes = image.indexes;
  for (std::size_t pixel = 0; pixel < indexes.size(); ++pixel) {
    // Both sides of a comparison have to go through this, since the index under a hole is not kept
    // by a round trip. The holed image of roundTrips(), {0, 1, 9, 2, 3, 7}, becomes {0, 1, 0, 2,
    // 3, 0}, whichever index the decoder leaves in the two holes.
    if (image.covered[pixel] == 0) indexes[pixel] = 0;
  }
  return indexes;
}

// The index equals its position. Callers lean on this: they replace the entry at 17 to free index
// 17, and compare the pixel at a position with the index of the same number.
std::vector<std::uint8_t> everyIndex() {
  std::vector<std::uint8_t> indexes(256);
  for (std::size_t index = 0; index < 256; ++index) indexes[index] = static_cast<std::uint8_t>(index);
  return indexes;
}

// One image for the encoder, with what its PNG must contain. `withOffsets` is both the argument
// given to the encoder and the answer to whether a grAb chunk and read offsets are expected.
struct RoundTrip {
  const char* name;
  IndexedImage image;
  bool withOffsets;
  // The index that tRNS makes transparent; none for no tRNS chunk.
  std::optional<int> transparent;
};

// The cases differ mainly in which index is free to stand for the holes: none needed, the lowest
// of many, index 0, and the last one left.
std::vector<RoundTrip> roundTrips() {
  std::vector<RoundTrip> cases;
  // All 256 indexes are taken, but without a hole no transparent index is needed, so the image can
  // still be encoded and has no tRNS chunk.
  cases.push_back({"every pixel covered, every index used",
                   indexedImage(16, 16, everyIndex(), std::vector<std::uint8_t>(256, 1)), false, std::nullopt});
  IndexedImage holed = indexedImage(3, 2, {0, 1, 9, 2, 3, 7}, {1, 1, 0, 1, 1, 0});
  holed.leftOffset = 12;
  holed.topOffset = 40;
  // 0 to 3 are used, and the 9 and 7 of uncovered pixels count for nothing.
  cases.push_back({"uncovered pixels take the lowest unused index", holed, true, 4});
  // The 5 lies under the hole and the 6 is covered, so only 6 counts as used and the lowest unused
  // index is 0. The offsets check that the sign survives the trip.
  IndexedImage negative = indexedImage(2, 1, {5, 6}, {0, 1});
  negative.leftOffset = -32768;
  negative.topOffset = -1;
  cases.push_back({"negative offsets", negative, true, 0});
  // Index 17 alone is left, by a covered 16 in its place.
  std::vector<std::uint8_t> allBut17 = everyIndex();
  // Position 17 now repeats index 16, so the first 256 pixels use every index except 17. The pixel
  // added next is the hole that needs it; its own 0 is ignored because it is uncovered.
  allBut17[17] = 16;
  allBut17.push_back(0);
  std::vector<std::uint8_t> lastUncovered(257, 1);
  lastUncovered.back() = 0;
  cases.push_back({"the one index that is left", indexedImage(257, 1, allBut17, lastUncovered), false, 17});
  IndexedImage all = indexedImage(16, 16, everyIndex(), std::vector<std::uint8_t>(256, 1));
  // An offset other than 0 shows that leaving out the grAb chunk follows from the argument and not
  // from the offsets being zero.
  all.leftOffset = 1;
  cases.push_back({"offsets not asked for", all, false, std::nullopt});
  return cases;
}

// Each image is encoded once and the bytes are then read twice, by the decoder under test and by
// the support reader. The second reading catches an error that encoder and decoder might share,
// which a round trip alone would hide.
TEST(PngDecoder, IndexedPngsOfTheEncoderComeBackAsTheyWere) {
  const Palette palette = greyRamp();
  for (const RoundTrip& trip : roundTrips()) {
    SCOPED_TRACE(trip.name);
    const auto png = graphics::encodeIndexedPng(trip.image, palette, trip.withOffsets);
    ASSERT_TRUE(png.has_value());
    const ReadPng read = decodePng(*png, palette, 4096);
    EXPECT_EQ(read.image.width, trip.image.width);
    EXPECT_EQ(read.image.height, trip.image.height);
    EXPECT_EQ(read.image.covered, trip.image.covered);
    EXPECT_EQ(coveredIndexes(read.image), coveredIndexes(trip.image));
    // This has to stop the test on a mismatch, because the lines below dereference the offsets
    // whenever they were asked for.
    ASSERT_EQ(read.offsets.has_value(), trip.withOffsets);
    if (trip.withOffsets) {
      EXPECT_EQ(read.offsets->x, trip.image.leftOffset);
      EXPECT_EQ(read.offsets->y, trip.image.topOffset);
    }

    // The chunks, as an independent reader finds them.
    const DecodedPng decoded = testing::decodePng(*png);
    ASSERT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.colourType, PNG_COLOR_TYPE_PALETTE);
    std::vector<std::string> types;
    for (const DecodedPng::Chunk& chunk : decoded.chunks) types.push_back(chunk.type);
    // The whole list is compared, so order and number count too: grAb before PLTE, tRNS between
    // PLTE and IDAT, where the PNG standard wants it, and a single IDAT chunk.
    std::vector<std::string> expected{"IHDR"};
    if (trip.withOffsets) expected.emplace_back("grAb");
    expected.emplace_back("PLTE");
    if (trip.transparent) expected.emplace_back("tRNS");
    expected.insert(expected.end(), {"IDAT", "IEND"});
    EXPECT_EQ(types, expected);
    EXPECT_EQ(decoded.chunk("PLTE"), std::vector<std::uint8_t>(palette.colours.begin(), palette.colours.end()));
    if (trip.transparent) {
      // A tRNS chunk gives alphas from index 0 on, and indexes past its end are opaque, so it can
      // stop at the transparent one. For index 4 the chunk is ff ff ff ff 00; for index 0 it is a
      // single 00.
      std::vector<std::uint8_t> alphas(*trip.transparent + 1, 0xff);
      alphas.back() = 0;
      EXPECT_EQ(decoded.chunk("tRNS"), alphas);
    }
    // Its colours and alpha, in the independent reader's RGBA.
    for (std::uint32_t y = 0; y < trip.image.height; ++y) {
      for (std::uint32_t x = 0; x < trip.image.width; ++x) {
        const std::size_t pixel = std::size_t{y} * trip.image.width + x;
        const std::vector<int> colour = decoded.at(x, y);
        ASSERT_EQ(colour.size(), 4u);
        // Only the alpha of a hole is checked. Its colour is whatever the palette holds at the
        // transparent index, which nobody sees.
        if (trip.image.covered[pixel] == 0) {
          EXPECT_EQ(colour[3], 0);
          continue;
        }
        // The first channel is enough, as the ramp has the same value in all three.
        const int grey = palette.colours[3 * trip.image.indexes[pixel]];
        EXPECT_EQ(colour, (std::vector<int>{grey, grey, grey, 255}));
      }
    }
  }
}

// The 256 covered pixels use up every index and the 257th is a hole, so no index is left to be the
// transparent one. The encoder answers with an empty optional instead of giving up a covered
// pixel's index. With one index fewer in use, roundTrips() expects success.
TEST(PngDecoder, AnImageOfEveryIndexWithAHoleHasNoIndexedPng) {
  std::vector<std::uint8_t> covered(257, 1);
  covered[256] = 0;
  std::vector<std::uint8_t> indexes = everyIndex();
  indexes.push_back(0);
  EXPECT_FALSE(graphics::encodeIndexedPng(indexedImage(257, 1, indexes, covered), greyRamp(), true).has_value());
}

TEST(PngDecoder, TheIndexedPngWithoutItsOffsetsIsThePngWithoutThem) {
  IndexedImage image = indexedImage(2, 2, {1, 2, 3, 4}, {1, 0, 1, 1});
  image.leftOffset = -4;
  const auto with = graphics::encodeIndexedPng(image, greyRamp(), true);
  const auto without = graphics::encodeIndexedPng(image, greyRamp(), false);
  ASSERT_TRUE(with && without);
  // The files are compared byte by byte, so removing the offsets must leave every other chunk just
  // as the encoder writes it when no offsets are asked for.
  EXPECT_EQ(graphics::withoutOffsets(*with), *without);
}

// The RGBA PNG of every index of freedoom2's palette 0 reads back as the lowest
// index of each colour: the index itself where no other shares its colour.
TEST(PngDecoder, RgbaOfAnIndexedImageReadsBackAsTheLowestIndexOfEachColour) {
  const std::string path = "/usr/share/games/doom/freedoom2.wad";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "freedoom is not installed";
  wad::WadFile file{foundation::String(path)};
  // The file is opened before its directory and lumps are read.
  file.open();
  std::optional<Palette> palette;
  for (const wad::DirEntry& entry : wad::readDirectory(file)) {
    // The loop does not stop at the first match, so if the directory held several PLAYPAL lumps
    // the last would be used.
    if (entry.name.view() == "PLAYPAL") palette = Palette::fromBytes(wad::LumpView(file, entry).readWhole());
  }
  ASSERT_TRUE(palette.has_value());
  std::vector<std::uint8_t> covered(256, 1);
  // Every seventh pixel from 0 to 252 becomes a hole, 37 in all, so coverage is tested together
  // with the colours.
  for (std::size_t pixel = 0; pixel < 256; pixel += 7) covered[pixel] = 0;
  IndexedImage image = indexedImage(16, 16, everyIndex(), covered);
  image.leftOffset = 3;
  image.topOffset = -9;
  // encodePng writes colours, not indexes, so the decoder has to search the palette for each
  // pixel; that is why a repeated colour cannot come back as its own higher index.
  const ReadPng read = decodePng(graphics::encodePng(image, *palette, true), *palette, 4096);
  EXPECT_EQ(read.image.covered, covered);
  ASSERT_TRUE(read.offsets.has_value());
  EXPECT_EQ(read.offsets->x, 3);
  EXPECT_EQ(read.offsets->y, -9);
  std::size_t repeated = 0;
  for (std::size_t index = 0; index < 256; ++index) {
    if (covered[index] == 0) continue;
    std::size_t first = 0;
    // The search needs no bound: it ends at the latest when `first` reaches `index`, where the
    // colour is compared with itself.
    while (!std::equal(palette->colours.begin() + 3 * first, palette->colours.begin() + 3 * first + 3,
                       palette->colours.begin() + 3 * index)) {
      ++first;
    }
    if (first != index) ++repeated;
    EXPECT_EQ(read.image.indexes[index], first) << "index " << index;
  }
  // The palette does repeat colours, so both halves of the promise are met.
  EXPECT_GT(repeated, 0u);
}

// PNG stores 16-bit samples with the high byte first, so 0x7f00 becomes 7f 00.
std::vector<std::uint8_t> big16(std::initializer_list<std::uint16_t> values) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t value : values) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

// `samples` are the bytes of the rows as PNG packs them, so below 8 bits one byte holds several
// pixels, the first in the high bits. The fields not set here keep their defaults; the with...
// helpers below take the result by value and return it changed, so calls can be nested.
PngMaking making(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                 std::vector<std::uint8_t> samples) {
  PngMaking made;
  made.width = width;
  made.height = height;
  made.colourType = colourType;
  made.bitDepth = bitDepth;
  made.samples = std::move(samples);
  return made;
}

// The colour has one entry for a grey image and three for an RGB one.
PngMaking withTransparentColour(PngMaking made, std::vector<std::uint16_t> colour) {
  made.transparentColour = std::move(colour);
  return made;
}

// `alphas` may be shorter than the palette; the colours beyond its end are opaque.
PngMaking withPalette(PngMaking made, std::vector<std::uint8_t> palette, std::vector<std::uint8_t> alphas) {
  made.palette = std::move(palette);
  made.paletteAlphas = std::move(alphas);
  return made;
}

PngMaking withChunk(PngMaking made, std::string name, std::vector<std::uint8_t> data) {
  made.chunks.emplace_back(std::move(name), std::move(data));
  return made;
}

// The values in `indexes` at uncovered pixels are placeholders, since the test compares through
// coveredIndexes.
struct Reading {
  const char* name;
  PngMaking png;
  std::vector<std::uint8_t> indexes;
  std::vector<std::uint8_t> covered;
};

// Each file is one row, read with the grey ramp: the nearest grey of (r, g, b)
// is the one nearest their mean.
std::vector<Reading> readings() {
  // Some values worked out: RGB (10, 20, 30) has mean 20, so index 20; grey 200 ties between 199
  // and 201 and takes 199. The 4-bit bytes 1f 80 are greys 1, 15 and 8, which scaled by 17 give
  // 17, 255 and 136. The 2-bit bytes 00011011 10000000 are indexes 0, 1, 2, 3 and 2; with alphas
  // {255, 127, 128} only index 1 is transparent, and index 3, past the end of tRNS, is opaque.
  return {
      {"RGB: the nearest colour, the lowest index of a repeated colour or of a tie",
       making(4, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 50, 50, 50, 200, 200, 200, 255, 255, 255}),
       {20, 50, 199, 255},
       {1, 1, 1, 1}},
      {"RGBA: alpha 127 is transparent, 128 is not",
       making(3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {9, 9, 9, 127, 9, 9, 9, 128, 9, 9, 9, 0}),
       {0, 9, 0},
       {0, 1, 0}},
      {"RGB of 16 bits",
       making(2, 1, PNG_COLOR_TYPE_RGB, 16, big16({0x1010, 0x1010, 0x1010, 0xfe00, 0xfeff, 0xff00})),
       {16, 254},
       {1, 1}},
      {"RGBA of 16 bits: alpha 0x7f00 is transparent, 0x8080 is not",
       making(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16,
              big16({0x4040, 0x4040, 0x4040, 0x7f00, 0x4040, 0x4040, 0x4040, 0x8080})),
       {0, 64},
       {0, 1}},
      {"grey of 8 bits", making(2, 1, PNG_COLOR_TYPE_GRAY, 8, {77, 200}), {77, 199}, {1, 1}},
      {"grey of 4 bits", making(3, 1, PNG_COLOR_TYPE_GRAY, 4, {0x1f, 0x80}), {17, 255, 136}, {1, 1, 1}},
      {"grey of 16 bits", making(1, 1, PNG_COLOR_TYPE_GRAY, 16, big16({0x6565})), {101}, {1}},
      {"grey and alpha", making(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {30, 255, 30, 100}), {30, 0}, {1, 0}},
      {"grey with a transparent grey in tRNS",
       withTransparentColour(making(3, 1, PNG_COLOR_TYPE_GRAY, 8, {4, 5, 6}), {5}),
       {4, 0, 6},
       {1, 0, 1}},
      {"RGB with a transparent colour in tRNS",
       withTransparentColour(making(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 3, 2, 1}), {3, 2, 1}),
       {2, 0},
       {1, 0}},
      // The PLTE colours are none of the ramp's: indexes are kept whatever
      // colours they stand for.
      {"palette of 2 bits: the indexes, not their colours; tRNS alpha below 128 transparent",
       withPalette(making(5, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00011011, 0b10000000}),
                   {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {255, 127, 128}),
       {0, 0, 2, 3, 2},
       {1, 0, 1, 1, 1}},
      {"palette of 8 bits past the end of tRNS",
       withPalette(making(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}), std::vector<std::uint8_t>(9, 100), {0}),
       {0, 1, 2},
       {0, 1, 1}},
  };
}

TEST(PngDecoder, EachColourTypeAndBitDepthBecomesIndexes) {
  const Palette palette = greyRamp();
  for (const Reading& reading : readings()) {
    SCOPED_TRACE(reading.name);
    const std::vector<std::uint8_t> png = makePng(reading.png);
    ASSERT_FALSE(png.empty());
    const ReadPng read = decodePng(png, palette, 4096);
    EXPECT_EQ(read.image.width, reading.png.width);
    EXPECT_EQ(read.image.height, 1u);
    EXPECT_EQ(read.image.covered, reading.covered);
    const IndexedImage expected = indexedImage(reading.png.width, 1, reading.indexes, reading.covered);
    EXPECT_EQ(coveredIndexes(read.image), coveredIndexes(expected));
    // None of these files has a grAb chunk, so the offsets must be absent, not zero.
    EXPECT_FALSE(read.offsets.has_value());
  }
}

// Adam7 images of sizes whose passes are partly or wholly empty read as the
// same image written plainly.
TEST(PngDecoder, InterlacedImagesReadAsThePlainOnes) {
  const Palette palette = greyRamp();
  // At 1 x 1 only the first Adam7 pass has a pixel. At 2 x 3 passes two to four are empty, as they
  // start at column 4, row 4 and column 2. The larger sizes fill every pass but are no multiples
  // of 8, so rows and columns end partway through the pattern.
  for (const auto& [width, height] : {std::pair{1u, 1u}, {2u, 3u}, {11u, 7u}, {17u, 9u}}) {
    for (const int colourType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", colour type " +
                   std::to_string(colourType));
      PngMaking made = making(width, height, colourType, 8, {});
      for (std::uint32_t pixel = 0; pixel < width * height; ++pixel) {
        // 37 and 251 share no factor and the largest image has 153 pixels, so all values in an
        // image differ and a pixel put in the wrong place shows.
        const auto value = static_cast<std::uint8_t>(pixel * 37 % 251);
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
          made.samples.push_back(value);
        } else {
          made.samples.insert(made.samples.end(),
                              {value, value, value, static_cast<std::uint8_t>(pixel % 3 == 0 ? 0 : 255)});
        }
      }
      // All 256 colours are black, so matching by colour could not tell the pixels apart; only
      // keeping the stored indexes gives the right result.
      if (colourType == PNG_COLOR_TYPE_PALETTE) made.palette.assign(3 * 256, 0);
      const ReadPng plain = decodePng(makePng(made), palette, 4096);
      made.interlaced = true;
      const std::vector<std::uint8_t> png = makePng(made);
      // Byte 28 is the interlace method: 8 bytes of signature, 8 of chunk length and type, 4 each
      // of width and height, then depth, colour type, compression and filter. Without this check a
      // writer that ignored the flag would make the comparison meaningless.
      ASSERT_EQ(png.at(28), 1) << "the IHDR says Adam7";
      const ReadPng interlaced = decodePng(png, palette, 4096);
      EXPECT_EQ(interlaced.image.covered, plain.image.covered);
      EXPECT_EQ(coveredIndexes(interlaced.image), coveredIndexes(plain.image));
      // And the plain reading is the samples themselves.
      EXPECT_EQ(plain.image.indexes[width * height - 1], static_cast<std::uint8_t>((width * height - 1) * 37 % 251));
    }
  }
}

TEST(PngDecoder, TheGrabChunkOfOtherWritersGivesTheOffsets) {
  // The innermost call adds its chunk first, so grAb stands between two others. Their names begin
  // with a small letter, which marks a chunk as one a reader may skip.
  const PngMaking made = withChunk(withChunk(withChunk(making(1, 1, PNG_COLOR_TYPE_GRAY, 8, {8}), "teXt", {1, 2}),
                                             "grAb", {0x80, 0, 0, 0, 0, 0, 0x01, 0x02}),
                                   "zzZz", {0});
  const ReadPng read = decodePng(makePng(made), greyRamp(), 4096);
  ASSERT_TRUE(read.offsets.has_value());
  // The offsets are signed 32-bit numbers, high byte first, x before y: 80 00 00 00 is the lowest
  // value there is, and 00 00 01 02 is 0x102.
  EXPECT_EQ(read.offsets->x, INT32_MIN);
  EXPECT_EQ(read.offsets->y, 0x102);
  EXPECT_EQ(read.image.indexes, std::vector<std::uint8_t>{8});
}

// Gives the refusal's message, or "read" when the file is accepted. Only PngUnreadable is caught,
// so any other exception fails the test that called this.
std::string refusalOf(const std::vector<std::uint8_t>& png, std::uint32_t largestSide = 4096) {
  try {
    static_cast<void>(decodePng(png, greyRamp(), largestSide));
  } catch (const PngUnreadable& refusal) {
    return refusal.what();
  }
  return "read";
}

// The file with the bytes from `at` replaced by `bytes`.
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> png, std::size_t at, std::vector<std::uint8_t> bytes) {
  // The bytes are overwritten in place and must fit inside the file. Chunk checksums are not
  // recomputed, so a patched chunk no longer matches its own; the cases with a patched width or
  // height expect the message about the size all the same.
  std::copy(bytes.begin(), bytes.end(), png.begin() + static_cast<std::ptrdiff_t>(at));
  return png;
}

TEST(PngDecoder, FilesThatAreNoImageOrTooLargeAreRefused) {
  const std::vector<std::uint8_t> png =
      makePng(making(300, 20, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(300 * 20 * 3, 0x5a)));
  // The unchanged file must be readable, or the refusals below could not be put down to what each
  // case changes.
  ASSERT_EQ(refusalOf(png), "read");
  const auto cut = [&png](std::size_t length) { return std::vector<std::uint8_t>(png.begin(), png.begin() + length); };
  // Where the IDAT chunk's data starts: after the signature, IHDR and the IDAT length and type.
  constexpr std::size_t idatData = 8 + 25 + 8;
  // Bytes 16 and 20 are where IHDR keeps width and height, so cut(20) ends between the two. The
  // last 12 bytes are the whole IEND chunk, so that cut leaves all pixel data in place and is
  // still refused. The side of 2^32 - 1 must be reported as a large number, not as a negative one.
  // CRIt begins with a capital, which marks a chunk that a reader must know.
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
    std::uint32_t largestSide;
    std::string refusal;
  } cases[] = {
      {"empty", {}, 4096, "not a PNG file"},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}, 4096, "not a PNG file"},
      {"the signature alone", cut(8), 4096, "the image data is damaged"},
      {"cut in the header", cut(20), 4096, "the image data is damaged"},
      {"cut in the pixels", cut(idatData + 10), 4096, "the image data is damaged"},
      {"cut before IEND", cut(png.size() - 12), 4096, "the image data is damaged"},
      {"a damaged pixel byte", patched(png, idatData + 5, {0x13, 0x37}), 4096, "the image data is damaged"},
      {"wider than the largest", png, 299, "the image is 300 pixels wide, more than 299"},
      {"0 pixels high", patched(png, 20, {0, 0, 0, 0}), 4096, "the image is 0 pixels high"},
      {"0 pixels wide", patched(png, 16, {0, 0, 0, 0}), 4096, "the image is 0 pixels wide"},
      {"a side of 2^32 - 1", patched(png, 20, {0xff, 0xff, 0xff, 0xff}), 4096,
       "the image is 4294967295 pixels high, more than 4096"},
      {"an unknown critical chunk", makePng(withChunk(making(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}), "CRIt", {1})), 4096,
       "the image data is damaged"},
      {"a grAb chunk of 4 bytes", makePng(withChunk(making(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}), "grAb", {1, 2, 3, 4})),
       4096, "its grAb chunk holds 4 bytes, not the 8 of its offsets"},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.name);
    EXPECT_EQ(refusalOf(refused.file, refused.largestSide), refused.refusal);
  }
}

TEST(PngDecoder, OnlyAnImageInColoursNeedsAPalette) {
  const std::vector<std::uint8_t> grey = makePng(making(1, 1, PNG_COLOR_TYPE_GRAY, 8, {7}));
  // Even a grey pixel is a colour that has to be looked up, so without a palette there is no index
  // to give it.
  EXPECT_THROW(static_cast<void>(decodePng(grey, std::nullopt, 4096)), graphics::PngNeedsPalette);
  IndexedImage image = indexedImage(1, 1, {200}, {1});
  const auto indexed = graphics::encodeIndexedPng(image, greyRamp(), false);
  ASSERT_TRUE(indexed);
  // Index 200 has the colour of index 50 in the ramp, so getting 200 back shows that the stored
  // index was kept and no colour was matched.
  EXPECT_EQ(decodePng(*indexed, std::nullopt, 4096).image.indexes, image.indexes);
}

}  // namespace
}  // namespace lumpwright::testing

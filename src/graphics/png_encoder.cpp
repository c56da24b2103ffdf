#include "graphics/png_encoder.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <functional>
#include <new>

namespace lumpwright::graphics {

namespace {

// Appends libpng's output to the vector; running out of memory is reported to
// libpng, which then returns to the setjmp below.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* target = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool full = false;
  try {
    target->insert(target->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// The message of an error is not shown: the caller reports the failure.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

void putBigEndian32(std::int32_t value, png_byte* place) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int byte = 0; byte < 4; ++byte) place[byte] = static_cast<png_byte>(bits >> (24 - 8 * byte));
}

// What a PNG is made of besides its rows: its size and colour type, its
// offsets, and for an indexed PNG its palette and its transparent index.
struct PngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  std::optional<ImageOffsets> offsets;
  const Palette* palette = nullptr;
  std::optional<std::uint8_t> transparent;
  // zlib's level, from 0 (stored) to 9 (smallest); -1 for its default, 6.
  int compressionLevel = -1;
};

using RowSource = std::function<const std::uint8_t*(std::uint32_t row)>;

// Runs libpng over the rows; false when it reported an error. Only plain values
// are made between the setjmp and the calls that may return to it.
bool writeRows(png_structp png, png_infop info, const PngLayout& layout, const RowSource& row,
               std::vector<std::uint8_t>& target) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &target, appendBytes, flushNothing);
  png_set_IHDR(png, info, layout.width, layout.height, 8, layout.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  // Every index up to the transparent one is opaque, and that one is clear.
  png_byte alphas[256];
  if (layout.palette != nullptr) {
    for (std::size_t index = 0; index < 256; ++index) {
      colours[index] = {layout.palette->colours[3 * index], layout.palette->colours[3 * index + 1],
                        layout.palette->colours[3 * index + 2]};
      alphas[index] = 0xff;
    }
    png_set_PLTE(png, info, colours, 256);
    if (layout.transparent) {
      alphas[*layout.transparent] = 0;
      png_set_tRNS(png, info, alphas, *layout.transparent + 1, nullptr);
    }
  }
  png_byte grab[8];
  png_unknown_chunk chunk{};
  if (layout.offsets) {
    putBigEndian32(layout.offsets->x, grab);
    putBigEndian32(layout.offsets->y, grab + 4);
    chunk.name[0] = 'g';
    chunk.name[1] = 'r';
    chunk.name[2] = 'A';
    chunk.name[3] = 'b';
    chunk.data = grab;
    chunk.size = sizeof grab;
    chunk.location = PNG_HAVE_IHDR;
    png_set_unknown_chunks(png, info, &chunk, 1);
  }
  // The pixels come from a palette of 256 colours, which repeat exactly; the
  // row filters would hide that from zlib. Unfiltered, freedoom2's images take
  // 24.6 instead of 33.8 MB as RGBA and compress in 70% of the time. The zlib
  // strategy stays libpng's default.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  if (layout.compressionLevel >= 0) png_set_compression_level(png, layout.compressionLevel);
  png_write_info(png, info);
  for (std::uint32_t at = 0; at < layout.height; ++at) png_write_row(png, row(at));
  png_write_end(png, info);
  return true;
}

std::vector<std::uint8_t> encodeLayout(const PngLayout& layout, const RowSource& row, std::size_t expectedBytes) {
  std::vector<std::uint8_t> png;
  png.reserve(expectedBytes + 1024);
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning);
  if (writer == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(writer);
  const bool written = info != nullptr && writeRows(writer, info, layout, row, png);
  png_destroy_write_struct(&writer, info != nullptr ? &info : nullptr);
  // Every call above is given valid values, so only memory can fail.
  if (!written) throw std::bad_alloc();
  return png;
}

// zlib's fastest level for indexed PNGs, which a folder of a whole WAD is
// written in. freedoom2's 3017 pictures and flats as indexed PNGs, encoded one
// after another on one processor: 8.88 MB in 0.67 s at zlib's default level
// (6), 9.03 MB in 0.40 s at level 4, 9.38 MB in 0.30 s at level 1 (the
// Z_RLE strategy: 9.75 MB in 0.25 s; level 9: 8.84 MB in 1.58 s). Level 1
// takes 45% of the time for 6% more bytes.
constexpr int indexedCompressionLevel = 1;

// Where encodePng puts the grAb chunk: after the signature and the header
// chunk (length, type, 13 bytes, CRC); it is 20 bytes long with its 8 of data.
constexpr std::size_t grabAt = 8 + 4 + 4 + 13 + 4;
constexpr std::size_t grabSize = 4 + 4 + 8 + 4;
constexpr std::array<std::uint8_t, 8> grabStart = {0, 0, 0, 8, 'g', 'r', 'A', 'b'};

}  // namespace

std::vector<std::uint8_t> withoutOffsets(std::span<const std::uint8_t> png) {
  std::vector<std::uint8_t> without(png.begin(), png.end());
  if (png.size() >= grabAt + grabSize && std::equal(grabStart.begin(), grabStart.end(), png.begin() + grabAt)) {
    without.erase(without.begin() + grabAt, without.begin() + grabAt + grabSize);
  }
  return without;
}

std::vector<std::uint8_t> encodePng(const ImageRows& image) {
  return encodeLayout({.width = image.width,
                       .height = image.height,
                       .colourType = image.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                       .offsets = image.offsets,
                       .palette = nullptr,
                       .transparent = std::nullopt,
                       .compressionLevel = -1},
                      image.row, image.expectedBytes);
}

std::vector<std::uint8_t> encodePng(const Image& image) {
  const std::size_t stride = image.channels() * image.width;
  const std::uint8_t* const pixels = image.bytes.data();
  return encodePng(ImageRows{.width = image.width,
                             .height = image.height,
                             .alpha = image.alpha,
                             .offsets = image.offsets,
                             .expectedBytes = image.bytes.size() / 2,
                             .row = [pixels, stride](std::uint32_t row) { return pixels + stride * row; }});
}

std::vector<std::uint8_t> encodePng(const IndexedImage& indexed, const Palette& palette, bool withOffsets) {
  const RgbaPalette colours(palette);
  std::vector<std::uint8_t> coloured(4 * std::size_t{indexed.width});
  std::optional<ImageOffsets> offsets;
  if (withOffsets) offsets = ImageOffsets{indexed.leftOffset, indexed.topOffset};
  return encodePng(ImageRows{.width = indexed.width,
                             .height = indexed.height,
                             .alpha = true,
                             .offsets = offsets,
                             .expectedBytes = 2 * indexed.indexes.size(),
                             .row = [&](std::uint32_t row) {
                               const std::size_t first = std::size_t{row} * indexed.width;
                               colours.colour(indexed.indexes.data() + first, indexed.covered.data() + first,
                                              indexed.width, coloured.data());
                               return coloured.data();
                             }});
}

void IndexUse::add(const std::uint8_t* indexes, const std::uint8_t* covered, std::size_t count) {
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    if (covered[pixel] != 0) {
      used_[indexes[pixel]] = true;
    } else {
      anyUncovered_ = true;
    }
  }
}

std::optional<std::uint8_t> IndexUse::transparentIndex() const {
  if (!anyUncovered_) return std::nullopt;
  const auto* const unused = std::find(used_.begin(), used_.end(), false);
  if (unused == used_.end()) return std::nullopt;
  return static_cast<std::uint8_t>(unused - used_.begin());
}

std::vector<std::uint8_t> encodeIndexedPng(const IndexedRows& image, const Palette& palette) {
  return encodeLayout({.width = image.width,
                       .height = image.height,
                       .colourType = PNG_COLOR_TYPE_PALETTE,
                       .offsets = image.offsets,
                       .palette = &palette,
                       .transparent = image.transparent,
                       .compressionLevel = indexedCompressionLevel},
                      image.row, image.expectedBytes);
}

std::optional<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedImage& indexed, const Palette& palette,
                                                          bool withOffsets) {
  IndexUse use;
  use.add(indexed.indexes.data(), indexed.covered.data(), indexed.indexes.size());
  if (!use.fitsIndexed()) return std::nullopt;
  const std::optional<std::uint8_t> transparent = use.transparentIndex();
  std::optional<ImageOffsets> offsets;
  if (withOffsets) offsets = ImageOffsets{indexed.leftOffset, indexed.topOffset};
  // The rows go as they stand when every pixel is covered, else each through
  // a copy with the transparent index where nothing covers.
  std::vector<std::uint8_t> substituted(transparent ? indexed.width : 0);
  return encodeIndexedPng(IndexedRows{.width = indexed.width,
                                      .height = indexed.height,
                                      .offsets = offsets,
                                      .transparent = transparent,
                                      .expectedBytes = indexed.indexes.size() / 2,
                                      .row =
                                          [&](std::uint32_t row) {
                                            const std::size_t first = std::size_t{row} * indexed.width;
                                            const std::uint8_t* indexes = indexed.indexes.data() + first;
                                            if (!transparent) return indexes;
                                            const std::uint8_t* covered = indexed.covered.data() + first;
                                            for (std::size_t x = 0; x < indexed.width; ++x) {
                                              substituted[x] = covered[x] != 0 ? indexes[x] : *transparent;
                                            }
                                            return static_cast<const std::uint8_t*>(substituted.data());
                                          }},
                          palette);
}

}  // namespace lumpwright::graphics

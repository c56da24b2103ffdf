#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

// An image handed to the encoder a row at a time, from the top: its size, its
// channels and its offsets as an Image has them, and `row`, which gives each
// row in turn (channels x width bytes, valid until it is asked for the next).
struct ImageRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;
  std::optional<ImageOffsets> offsets;
  // About how large the PNG will be, to reserve its memory at once.
  std::size_t expectedBytes = 0;
  std::function<const std::uint8_t*(std::uint32_t row)> row;
};

// The image as a PNG file, through libpng with its default compression level
// and no row filters: RGB or RGBA at 8 bits a channel, and the drawing offsets,
// when the image has them, in a grAb chunk (x then y, each a big-endian signed
// 32-bit value) before the pixels. Throws std::bad_alloc when memory runs out.
// Only one row of the image is needed at a time.
std::vector<std::uint8_t> encodePng(const ImageRows& image);
std::vector<std::uint8_t> encodePng(const Image& image);

// The indexed image in the palette's colours as RGBA, 0 where nothing covers,
// with its drawing offsets when `withOffsets`; coloured a row at a time, so
// that no RGBA copy of the whole image is held.
std::vector<std::uint8_t> encodePng(const IndexedImage& indexed, const Palette& palette, bool withOffsets);

// Which palette indexes the covered pixels of an image use and whether some
// pixel is not covered, gathered a run of pixels at a time; and from that the
// index that an indexed PNG of the image writes where nothing covers.
class IndexUse {
 public:
  void add(const std::uint8_t* indexes, const std::uint8_t* covered, std::size_t count);
  bool anyUncovered() const { return anyUncovered_; }
  // The lowest index that no covered pixel uses, so that the tRNS chunk which
  // makes it transparent, and ends there, is as short as it can be (27 KB for
  // all of freedoom2's pictures, where the highest unused index would take
  // 502 KB); none when every pixel is covered, or when every index is in use.
  std::optional<std::uint8_t> transparentIndex() const;
  // Whether an indexed PNG holds the image: every pixel is covered, or some
  // index is left for those that are not.
  bool fitsIndexed() const { return !anyUncovered_ || transparentIndex().has_value(); }

 private:
  std::array<bool, 256> used_{};
  bool anyUncovered_ = false;
};

// The indexed image as an indexed PNG (colour type 3, 8 bits, unfiltered, at
// zlib's fastest level) whose PLTE is the palette's 256 colours, with its
// drawing offsets in a grAb chunk when `withOffsets`, where encodePng puts it. Where some pixel is not covered, the
// transparent index of IndexUse is written for every uncovered pixel, and a
// tRNS chunk that ends at that index makes it, and it alone, fully
// transparent; none when every index is in use and some pixel is not covered.
// Reading it back with decodePng gives the same size, the same covered pixels,
// the same index for every covered pixel and the same offsets.
std::optional<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedImage& indexed, const Palette& palette,
                                                          bool withOffsets);

// An indexed image handed to the encoder a row at a time, from the top: `row`
// gives the indexes of each row in turn (width bytes, valid until it is asked
// for the next), `transparent` where nothing covers, when some pixel is not
// covered.
struct IndexedRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<ImageOffsets> offsets;
  std::optional<std::uint8_t> transparent;
  // About how large the PNG will be, to reserve its memory at once.
  std::size_t expectedBytes = 0;
  std::function<const std::uint8_t*(std::uint32_t row)> row;
};

// The rows as encodeIndexedPng writes an image: the palette's 256 colours, and
// the transparent index alone transparent through tRNS. Throws std::bad_alloc
// when memory runs out.
std::vector<std::uint8_t> encodeIndexedPng(const IndexedRows& image, const Palette& palette);

// A PNG of encodePng without its grAb chunk: the bytes that encodePng writes
// for the same image without offsets. Other bytes come back as they are.
std::vector<std::uint8_t> withoutOffsets(std::span<const std::uint8_t> png);

}  // namespace lumpwright::graphics

#pragma once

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

// The indexed image as an indexed PNG (colour type 3, 8 bits) whose PLTE is
// the palette's 256 colours, with its drawing offsets in a grAb chunk when
// `withOffsets`. Where some pixel is not covered, one index that no covered
// pixel uses is written for every uncovered pixel and made fully transparent
// through tRNS (the only entry of tRNS that is not opaque); none when every
// index is in use and some pixel is not covered. Reading it back with
// decodePng gives the same indexes for every covered pixel and the same
// covered pixels.
std::optional<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedImage& indexed, const Palette& palette,
                                                          bool withOffsets);

// A PNG of encodePng without its grAb chunk: the bytes that encodePng writes
// for the same image without offsets. Other bytes come back as they are.
std::vector<std::uint8_t> withoutOffsets(std::span<const std::uint8_t> png);

}  // namespace lumpwright::graphics

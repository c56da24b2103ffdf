/*
 * Takes a PNG apart in two independent ways for the tests: a walk over the raw chunks that checks
 * their CRCs, and a decode to RGBA through libpng. The walk comes first, so the chunks found are
 * still returned when libpng refuses the image.
 */
#include "support/png_reading.hpp"

#include <png.h>
#include <zlib.h>

namespace lumpwright::testing {

namespace {

// The caller must make sure that four bytes exist at `at`. PNG stores its numbers high byte first,
// so 00 00 01 02 gives 258.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

}  // namespace

std::vector<int> DecodedPng::at(std::uint32_t x, std::uint32_t y) const {
  // Widening `y` first keeps the product out of 32-bit arithmetic. At width 4, pixel (1, 2) starts
  // at 4 * (2 * 4 + 1) = 36.
  const std::size_t place = 4 * (std::size_t{y} * width + x);
  if (place + 4 > rgba.size()) return {};
  return {rgba[place], rgba[place + 1], rgba[place + 2], rgba[place + 3]};
}

std::vector<std::uint8_t> DecodedPng::chunk(const std::string& type) const {
  for (const Chunk& found : chunks) {
    if (found.type == type) return found.data;
  }
  return {};
}

DecodedPng decodePng(const std::vector<std::uint8_t>& png) {
  DecodedPng decoded;
  // Skips the 8-byte signature. The 12 bytes are a chunk's length, type and CRC, the least it can
  // take up.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = bigEndian32(png, at);
    // Subtracting from the size, which the loop condition allows, avoids a sum that a huge length
    // could wrap.
    if (png.size() - at - 12 < length) break;
    const auto start = png.begin() + static_cast<std::ptrdiff_t>(at);
    DecodedPng::Chunk chunk{std::string(start + 4, start + 8), std::vector<std::uint8_t>(start + 8, start + 8 + length),
                            crc32(0, png.data() + at + 4, 4 + length) == bigEndian32(png, at + 8 + length)};
    if (chunk.type == "IHDR" && length >= 10) decoded.colourType = chunk.data[9];
    decoded.chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return decoded;
  // The format must be set before the size is computed, because PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGBA;
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) return decoded;
  decoded.valid = true;
  decoded.width = image.width;
  decoded.height = image.height;
  return decoded;
}

DecodedPng decodePng(const std::string& png) { return decodePng(std::vector<std::uint8_t>(png.begin(), png.end())); }

}  // namespace lumpwright::testing

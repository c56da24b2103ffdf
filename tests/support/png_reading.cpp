/*
 * Takes PNG files apart and makes them for tests. Decoding passes over the bytes twice: its own
 * walk collects the chunks and checks their CRCs, then libpng turns the image into RGBA, so the
 * chunks are there even when libpng refuses the pixels. Making fills buffers that makePng owns and
 * hands them to writeMade, which holds the libpng calls that can jump out on an error.
 */
#include "support/png_reading.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

namespace lumpwright::testing {

namespace {

// The casts come before the shifts because a byte promotes to int, where 0x80 << 24 would reach
// the sign bit. The caller makes sure that four bytes are there.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

}  // namespace

std::vector<int> DecodedPng::at(std::uint32_t x, std::uint32_t y) const {
  // Rows are packed at 4 bytes a pixel: at width 10, pixel (3, 2) starts at 4 * (2 * 10 + 3) = 92.
  // Only the end of the buffer is checked, so x has to be below width.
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
  // The walk starts after the 8-byte signature. Length, type and CRC take 12 bytes around the
  // data, so a 13-byte IHDR moves it from 8 to 33.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = bigEndian32(png, at);
    // The loop condition keeps this subtraction from wrapping. A chunk cut short ends the walk,
    // and those before it stay.
    if (png.size() - at - 12 < length) break;
    const auto start = png.begin() + static_cast<std::ptrdiff_t>(at);
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the size 4 + length.
    DecodedPng::Chunk chunk{std::string(start + 4, start + 8), std::vector<std::uint8_t>(start + 8, start + 8 + length),
                            crc32(0, png.data() + at + 4, 4 + length) == bigEndian32(png, at + 8 + length)};
    // In IHDR, width and height take 8 bytes and the bit depth one, which puts the colour type at
    // index 9.
    if (chunk.type == "IHDR" && length >= 10) decoded.colourType = chunk.data[9];
    decoded.chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return decoded;
  // Has to be set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
  image.format = PNG_FORMAT_RGBA;
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) return decoded;
  decoded.valid = true;
  decoded.width = image.width;
  decoded.height = image.height;
  return decoded;
}

namespace {

void appendTo(png_structp png, png_bytep data, png_size_t size) {
  auto* target = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  target->insert(target->end(), data, data + size);
}
// Passed because libpng replaces a null flush function with its own, which takes the io pointer
// for a FILE.
void flushNothing(png_structp) {}

// Writes the PNG; false when libpng reports an error.
bool writeMade(png_structp png, png_infop info, const PngMaking& making, std::vector<png_bytep>& rows,
               std::vector<png_color>& colours, std::vector<png_unknown_chunk>& chunks,
               std::vector<std::uint8_t>& target) {
  // An error in any libpng call below comes back here with a non-zero value. The vectors belong to
  // the caller, so the jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &target, appendTo, flushNothing);
  png_set_IHDR(png, info, making.width, making.height, making.bitDepth, making.colourType,
               making.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_color_16 transparent{};
  if (making.transparentColour.size() == 1) transparent.gray = making.transparentColour[0];
  if (making.transparentColour.size() == 3) {
    transparent.red = making.transparentColour[0];
    transparent.green = making.transparentColour[1];
    transparent.blue = making.transparentColour[2];
  }
  if (!making.paletteAlphas.empty() || !making.transparentColour.empty()) {
    png_set_tRNS(png, info, making.paletteAlphas.data(), static_cast<int>(making.paletteAlphas.size()),
                 making.transparentColour.empty() ? nullptr : &transparent);
  }
  if (!chunks.empty()) {
    // Without this libpng leaves out chunks whose type is not marked safe to copy.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    png_set_unknown_chunks(png, info, chunks.data(), static_cast<int>(chunks.size()));
  }
  // Writes what was set on info so far, so the settings above must come first. png_write_image
  // then makes the Adam7 passes itself from the full rows.
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> makePng(const PngMaking& making) {
  const int channels = making.colourType == PNG_COLOR_TYPE_RGB          ? 3
                       : making.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : making.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
  // Bits are rounded up to whole bytes: 10 grey pixels of 1 bit give (10 + 7) / 8 = 2.
  const std::size_t rowBytes = (std::size_t{making.width} * channels * making.bitDepth + 7) / 8;
  std::vector<std::uint8_t> samples = making.samples;
  // Missing samples become zeros, so libpng cannot read past the buffer. The row pointers are
  // taken afterwards, as resizing may move it.
  samples.resize(rowBytes * making.height);
  std::vector<png_bytep> rows;
  for (std::uint32_t row = 0; row < making.height; ++row) rows.push_back(samples.data() + rowBytes * row);
  std::vector<png_color> colours;
  for (std::size_t at = 0; at + 3 <= making.palette.size(); at += 3) {
    colours.push_back({making.palette[at], making.palette[at + 1], making.palette[at + 2]});
  }
  std::vector<std::vector<std::uint8_t>> chunkData;
  std::vector<png_unknown_chunk> chunks;
  // Copied because libpng's chunk struct takes a pointer to mutable data, while making is const.
  for (const auto& [name, data] : making.chunks) chunkData.push_back(data);
  for (std::size_t at = 0; at < making.chunks.size(); ++at) {
    png_unknown_chunk chunk{};
    // The name needs at least four characters; the zeroed struct supplies the terminator.
    std::copy_n(making.chunks[at].first.begin(), 4, chunk.name);
    chunk.data = chunkData[at].data();
    chunk.size = chunkData[at].size();
    chunk.location = PNG_HAVE_IHDR;
    chunks.push_back(chunk);
  }
  std::vector<std::uint8_t> png;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(writer);
  const bool written = writeMade(writer, info, making, rows, colours, chunks, png);
  png_destroy_write_struct(&writer, &info);
  // A failed write may have left some bytes already, so an empty result stands for failure.
  if (!written) png.clear();
  return png;
}

DecodedPng decodePng(const std::string& png) { return decodePng(std::vector<std::uint8_t>(png.begin(), png.end())); }

}  // namespace lumpwright::testing

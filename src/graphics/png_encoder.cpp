#include "graphics/png_encoder.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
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

// Runs libpng over the rows; false when it reported an error. Only plain values
// are made between the setjmp and the calls that may return to it.
bool writeRows(png_structp png, png_infop info, const ImageRows& image, std::vector<std::uint8_t>& target) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &target, appendBytes, flushNothing);
  png_set_IHDR(png, info, image.width, image.height, 8, image.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_byte grab[8];
  png_unknown_chunk chunk{};
  if (image.offsets) {
    putBigEndian32(image.offsets->x, grab);
    putBigEndian32(image.offsets->y, grab + 4);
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
  // 24.6 instead of 33.8 MB and compress in 70% of the time. The zlib
  // level and strategy stay libpng's defaults.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (std::uint32_t row = 0; row < image.height; ++row) png_write_row(png, image.row(row));
  png_write_end(png, info);
  return true;
}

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
  std::vector<std::uint8_t> png;
  png.reserve(image.expectedBytes + 1024);
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning);
  if (writer == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(writer);
  const bool written = info != nullptr && writeRows(writer, info, image, png);
  png_destroy_write_struct(&writer, info != nullptr ? &info : nullptr);
  // Every call above is given valid values, so only memory can fail.
  if (!written) throw std::bad_alloc();
  return png;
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

}  // namespace lumpwright::graphics

#include "graphics/png_decoder.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/number_text.hpp"

namespace lumpwright::graphics {

namespace {

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// What the reader's callbacks share with the functions that run libpng: the
// bytes still to be read, the grAb offsets met, and whether memory ran out or
// a grAb chunk was malformed. Plain values only, since libpng returns to a
// setjmp past them.
struct ReadState {
  const std::uint8_t* next = nullptr;
  std::size_t left = 0;
  bool hasOffsets = false;
  ImageOffsets offsets;
  bool outOfMemory = false;
  std::size_t wrongGrabSize = 0;
  bool wrongGrab = false;
};

ReadState& stateOf(png_structp png) { return *static_cast<ReadState*>(png_get_io_ptr(png)); }

void readBytes(png_structp png, png_bytep data, png_size_t size) {
  ReadState& state = stateOf(png);
  if (size > state.left) png_error(png, "truncated");
  std::memcpy(data, state.next, size);
  state.next += size;
  state.left -= size;
}

// libpng's memory, whose failure is told apart from damaged data.
png_voidp allocate(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) static_cast<ReadState*>(png_get_mem_ptr(png))->outOfMemory = true;
  return memory;
}
void release(png_structp, png_voidp memory) { std::free(memory); }

// The message of an error is not kept: any error is damaged data.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Takes the offsets of a grAb chunk, and lets libpng drop every other
// ancillary chunk that it does not know; an unknown critical chunk stays an
// error.
int readChunk(png_structp png, png_unknown_chunkp chunk) {
  if (std::memcmp(chunk->name, "grAb", 4) == 0) {
    auto& state = *static_cast<ReadState*>(png_get_user_chunk_ptr(png));
    if (chunk->size != 8) {
      state.wrongGrab = true;
      state.wrongGrabSize = chunk->size;
      return 1;
    }
    state.hasOffsets = true;
    state.offsets = {static_cast<std::int32_t>(bigEndian32(chunk->data)),
                     static_cast<std::int32_t>(bigEndian32(chunk->data + 4))};
    return 1;
  }
  // Bit 5 of the first letter is set in the name of an ancillary chunk.
  return (chunk->name[0] & 0x20) != 0 ? 1 : 0;
}

// The size and kind of the pixels that libpng gives, each row of them one byte
// of a palette index or four of RGBA.
struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool indexed = false;
  bool interlaced = false;
  std::size_t rowBytes = 0;
  // The palette indexes that tRNS makes transparent, of an indexed PNG.
  std::array<bool, 256> clearIndex{};
};

// Reads the chunks before the pixels and sets the transformations; false on
// an error.
bool readHeader(png_structp png, png_infop info, Header& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  header.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const int colourType = png_get_color_type(png, info);
  header.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (header.indexed) {
    png_bytep alphas = nullptr;
    int count = 0;
    if (png_get_tRNS(png, info, &alphas, &count, nullptr) != 0 && alphas != nullptr) {
      for (int index = 0; index < count && index < 256; ++index) header.clearIndex[index] = alphas[index] < 128;
    }
    // Indexes of fewer bits become a byte each, their values kept.
    png_set_packing(png);
  } else {
    png_set_scale_16(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  png_read_update_info(png, info);
  header.rowBytes = png_get_rowbytes(png, info);
  return true;
}

// The palette index nearest to each colour, kept in a table of the colours met
// so that an image of few colours is looked up once for each.
class NearestColour {
 public:
  explicit NearestColour(const Palette& palette) : palette_(palette) {}

  std::uint8_t of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::uint32_t packed = std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
    // A slot holds the colour with bit 24 set, so that an empty one matches no colour.
    const std::uint32_t key = packed | std::uint32_t{1} << 24;
    const std::size_t slot = (packed * 0x9E3779B1u) >> (32 - slotBits);
    if (keys_[slot] != key) {
      keys_[slot] = key;
      indexes_[slot] = search(red, green, blue);
    }
    return indexes_[slot];
  }

 private:
  std::uint8_t search(int red, int green, int blue) const {
    int best = 0;
    int bestDistance = 3 * 255 * 255 + 1;
    for (int index = 0; index < 256; ++index) {
      const std::uint8_t* colour = palette_.colours.data() + std::size_t{3} * static_cast<std::size_t>(index);
      const int dr = red - colour[0];
      const int dg = green - colour[1];
      const int db = blue - colour[2];
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        best = index;
        bestDistance = distance;
        if (distance == 0) break;
      }
    }
    return static_cast<std::uint8_t>(best);
  }

  static constexpr int slotBits = 16;
  const Palette& palette_;
  std::array<std::uint32_t, std::size_t{1} << slotBits> keys_{};
  std::array<std::uint8_t, std::size_t{1} << slotBits> indexes_{};
};

// Where the pixels of one pass of Adam7 lie, or of the whole image when it is
// not interlaced.
struct Pass {
  std::uint32_t firstX = 0;
  std::uint32_t firstY = 0;
  std::uint32_t stepX = 1;
  std::uint32_t stepY = 1;
};

constexpr std::array<Pass, 7> adam7 = {
    {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

// Everything that the pixels are read into, made before libpng runs.
struct PixelTarget {
  IndexedImage& image;
  std::uint8_t* row;
  NearestColour* nearest;
};

// Reads the rows, one pass after another when the image is interlaced, each
// row placed straight into the image; false on an error.
bool readPixels(png_structp png, const Header& header, PixelTarget& target) {
  if (setjmp(png_jmpbuf(png))) return false;
  const std::size_t passes = header.interlaced ? adam7.size() : 1;
  for (std::size_t number = 0; number < passes; ++number) {
    const Pass pass = header.interlaced ? adam7[number] : Pass{};
    if (pass.firstX >= header.width || pass.firstY >= header.height) continue;
    const std::uint32_t columns = (header.width - pass.firstX + pass.stepX - 1) / pass.stepX;
    for (std::uint32_t y = pass.firstY; y < header.height; y += pass.stepY) {
      png_read_row(png, target.row, nullptr);
      const std::size_t rowStart = std::size_t{y} * header.width + pass.firstX;
      std::uint8_t* indexes = target.image.indexes.data() + rowStart;
      std::uint8_t* covered = target.image.covered.data() + rowStart;
      for (std::uint32_t column = 0; column < columns; ++column) {
        const std::size_t at = std::size_t{column} * pass.stepX;
        if (header.indexed) {
          const std::uint8_t index = target.row[column];
          indexes[at] = index;
          covered[at] = header.clearIndex[index] ? 0 : 1;
          continue;
        }
        const std::uint8_t* rgba = target.row + 4 * std::size_t{column};
        if (rgba[3] < 128) continue;
        indexes[at] = target.nearest->of(rgba[0], rgba[1], rgba[2]);
        covered[at] = 1;
      }
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// The refusal of a side, or nothing.
std::string sideRefusal(std::uint32_t side, const char* dimension, std::uint32_t largestSide) {
  if (side == 0) return std::string("the image is 0 pixels ") + dimension;
  if (side > largestSide) {
    return "the image is " + foundation::decimalText(side) + " pixels " + dimension + ", more than " +
           foundation::decimalText(largestSide);
  }
  return {};
}

// libpng's reader and its information, destroyed with it.
class Reader {
 public:
  explicit Reader(ReadState& state) {
    png_ =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning, &state, allocate, release);
    if (png_ == nullptr) throw std::bad_alloc();
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw std::bad_alloc();
    }
  }
  ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

ReadPng decodePng(std::span<const std::uint8_t> png, const std::optional<Palette>& palette, std::uint32_t largestSide) {
  if (png.size() < pngSignature.size() || !std::equal(pngSignature.begin(), pngSignature.end(), png.begin())) {
    throw PngUnreadable("not a PNG file");
  }
  // The size is refused from the header chunk before libpng reads it, which
  // would refuse a zero side as damaged data.
  constexpr std::size_t headerEnd = 8 + 4 + 4 + 8;
  if (png.size() < headerEnd || std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
    throw PngUnreadable("the image data is damaged");
  }
  for (const std::string& refusal : {sideRefusal(bigEndian32(png.data() + 16), "wide", largestSide),
                                     sideRefusal(bigEndian32(png.data() + 20), "high", largestSide)}) {
    if (!refusal.empty()) throw PngUnreadable(refusal);
  }

  ReadState state;
  state.next = png.data();
  state.left = png.size();
  const Reader reader(state);
  png_set_read_fn(reader.png(), &state, readBytes);
  png_set_read_user_chunk_fn(reader.png(), &state, readChunk);
  png_set_user_limits(reader.png(), largestSide, largestSide);
  const auto damaged = [&state] {
    if (state.outOfMemory) throw std::bad_alloc();
    throw PngUnreadable("the image data is damaged");
  };

  Header header;
  if (!readHeader(reader.png(), reader.info(), header)) damaged();
  // The transformations leave one byte for each index, or four of RGBA.
  if (header.rowBytes != (header.indexed ? 1 : 4) * std::size_t{header.width}) damaged();
  ReadPng read;
  read.image = IndexedImage(header.width, header.height);
  std::vector<std::uint8_t> row(header.rowBytes);
  std::unique_ptr<NearestColour> nearest;
  if (!header.indexed) {
    if (!palette) throw PngNeedsPalette();
    nearest = std::make_unique<NearestColour>(*palette);
  }
  PixelTarget target{read.image, row.data(), nearest.get()};
  if (!readPixels(reader.png(), header, target)) damaged();
  if (state.wrongGrab) {
    throw PngUnreadable("its grAb chunk holds " + foundation::decimalText(state.wrongGrabSize) +
                        " bytes, not the 8 of its offsets");
  }
  if (state.hasOffsets) read.offsets = state.offsets;
  return read;
}

}  // namespace lumpwright::graphics

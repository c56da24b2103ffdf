#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumpwright::graphics {

// The largest width and height of an image that is written out.
inline constexpr std::uint32_t largestImageSide = 8192;

// The 256 colours of one palette, three bytes each: red, green, blue.
struct Palette {
  static constexpr std::size_t diskSize = 768;
  std::array<std::uint8_t, diskSize> colours{};

  // Palette 0 of a PLAYPAL lump's first bytes; none when fewer than a palette.
  static std::optional<Palette> fromBytes(std::span<const std::uint8_t> bytes);
};

// A picture drawn in palette indexes, row by row from the top; a pixel that no
// post or patch covers has `covered` 0.
struct IndexedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The drawing offsets of a picture, as its header gives them.
  std::int16_t leftOffset = 0;
  std::int16_t topOffset = 0;
  std::vector<std::uint8_t> indexes;
  std::vector<std::uint8_t> covered;

  IndexedImage() = default;
  IndexedImage(std::uint32_t imageWidth, std::uint32_t imageHeight)
      : width(imageWidth),
        height(imageHeight),
        indexes(std::size_t{imageWidth} * imageHeight),
        covered(std::size_t{imageWidth} * imageHeight) {}
};

// Where an image is drawn from, as the grAb chunk of a PNG holds it.
struct ImageOffsets {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// An image in colours, ready to be encoded: 8 bits per channel, rows from the
// top, red, green, blue and (when `alpha`) the alpha of each pixel.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;
  std::vector<std::uint8_t> bytes;
  std::optional<ImageOffsets> offsets;

  std::size_t channels() const { return alpha ? 4 : 3; }
};

// The colours of a palette as RGBA, for colouring indexed pixels a row at a time.
class RgbaPalette {
 public:
  explicit RgbaPalette(const Palette& palette);
  // Writes four bytes for each of `count` pixels: the colour of a covered
  // index, opaque, and 0 where nothing covers.
  void colour(const std::uint8_t* indexes, const std::uint8_t* covered, std::size_t count, std::uint8_t* target) const;

 private:
  std::array<std::array<std::uint8_t, 4>, 256> rgba_{};
};

// Bytes of palette indexes, all opaque, as a `width` x `height` image.
Image colourOpaque(std::span<const std::uint8_t> indexes, std::uint32_t width, std::uint32_t height,
                   const Palette& palette);

}  // namespace lumpwright::graphics

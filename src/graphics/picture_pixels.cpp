#include "graphics/picture_pixels.hpp"

#include <algorithm>

#include "foundation/bytes.hpp"
#include "graphics/picture.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::graphics {

namespace {

// Draws the posts of column `x` that start at `offset`; false when the lump
// ends before the column's end marker, inside a post or after one, which the
// dump reports as data running past the end of the lump.
bool drawColumn(std::span<const std::uint8_t> lump, std::uint32_t offset, std::uint32_t x, IndexedImage& image) {
  const std::size_t size = lump.size();
  std::size_t at = offset;
  int previousTop = -1;
  // Rows only grow down a column, so past the last row nothing further shows;
  // the posts are still walked to the end marker.
  bool shows = true;
  for (;;) {
    if (at >= size) return false;
    if (lump[at] == 0xff) return true;
    // The row start, the count, a byte, the pixels and a byte after them.
    if (size - at < 4) return false;
    const std::size_t count = lump[at + 1];
    if (size - at - 4 < count) return false;
    if (shows) {
      int top = lump[at];
      if (top <= previousTop) top += previousTop;
      previousTop = top;
      shows = static_cast<std::uint32_t>(top) < image.height;
    }
    if (shows) {
      const auto top = static_cast<std::uint32_t>(previousTop);
      const std::size_t rows = std::min<std::size_t>(count, image.height - top);
      std::size_t pixel = std::size_t{top} * image.width + x;
      for (std::size_t row = 0; row < rows; ++row, pixel += image.width) {
        image.indexes[pixel] = lump[at + 3 + row];
        image.covered[pixel] = 1;
      }
    }
    at += count + 4;
  }
}

}  // namespace

std::optional<IndexedImage> drawPicture(std::span<const std::uint8_t> lump) {
  if (!passesPictureCheck(lump, lump.size())) return std::nullopt;
  const auto field = [&lump](std::size_t at) { return wad::decodeNumber(pictureHeaderLayout.fields[at], lump); };
  IndexedImage image(static_cast<std::uint32_t>(field(0)), static_cast<std::uint32_t>(field(1)));
  image.leftOffset = static_cast<std::int16_t>(field(2));
  image.topOffset = static_cast<std::int16_t>(field(3));
  for (std::uint32_t x = 0; x < image.width; ++x) {
    if (!drawColumn(lump, foundation::readLe32(lump, pictureHeaderLayout.size + 4 * std::size_t{x}), x, image)) {
      return std::nullopt;
    }
  }
  return image;
}

std::optional<IndexedImage> drawPicture(wad::WadFile& file, const wad::DirEntry& entry) {
  if (!isPicture(file, entry)) return std::nullopt;
  return drawPicture(wad::LumpView(file, entry).readWhole());
}

}  // namespace lumpwright::graphics

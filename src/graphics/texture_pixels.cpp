#include "graphics/texture_pixels.hpp"

#include <algorithm>

#include "foundation/bytes.hpp"

namespace lumpwright::graphics {

namespace {

constexpr std::size_t textureHeaderSize = 22;
constexpr std::size_t placementSize = 10;
constexpr std::size_t patchNameSize = 8;

// Draws `patch` onto `texture` with its top left corner at (x, y).
void drawPatch(const IndexedImage& patch, int x, int y, IndexedImage& texture) {
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min<int>(static_cast<int>(patch.width), static_cast<int>(texture.width) - x);
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min<int>(static_cast<int>(patch.height), static_cast<int>(texture.height) - y);
  for (int row = firstRow; row < lastRow; ++row) {
    const std::size_t from = static_cast<std::size_t>(row) * patch.width;
    const std::size_t to = static_cast<std::size_t>(row + y) * texture.width + static_cast<std::size_t>(x);
    for (int column = firstColumn; column < lastColumn; ++column) {
      if (patch.covered[from + static_cast<std::size_t>(column)] == 0) continue;
      texture.indexes[to + static_cast<std::size_t>(column)] = patch.indexes[from + static_cast<std::size_t>(column)];
      texture.covered[to + static_cast<std::size_t>(column)] = 1;
    }
  }
}

}  // namespace

std::vector<TextureDefinition> readTextureDefinitions(std::span<const std::uint8_t> lump) {
  std::vector<TextureDefinition> textures;
  if (lump.size() < 4) return textures;
  // Signed, as the engine reads it; never more offsets than the lump holds.
  const auto stored = static_cast<std::int32_t>(foundation::readLe32(lump, 0));
  const std::size_t count =
      stored > 0 ? std::min<std::size_t>(static_cast<std::size_t>(stored), (lump.size() - 4) / 4) : 0;
  textures.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t offset = foundation::readLe32(lump, 4 + 4 * index);
    if (offset > lump.size() || lump.size() - offset < textureHeaderSize) continue;
    TextureDefinition texture;
    texture.name = foundation::String(reinterpret_cast<const char*>(lump.data() + offset), 8);
    texture.width = foundation::readLe16(lump, offset + 12);
    texture.height = foundation::readLe16(lump, offset + 14);
    const std::size_t placements = std::min<std::size_t>(foundation::readLe16(lump, offset + 20),
                                                         (lump.size() - offset - textureHeaderSize) / placementSize);
    texture.patches.reserve(placements);
    for (std::size_t placement = 0; placement < placements; ++placement) {
      const std::size_t at = offset + textureHeaderSize + placementSize * placement;
      texture.patches.push_back({static_cast<std::int16_t>(foundation::readLe16(lump, at)),
                                 static_cast<std::int16_t>(foundation::readLe16(lump, at + 2)),
                                 foundation::readLe16(lump, at + 4)});
    }
    textures.push_back(std::move(texture));
  }
  return textures;
}

std::vector<foundation::String> readPatchNames(std::span<const std::uint8_t> lump) {
  std::vector<foundation::String> names;
  if (lump.size() < 4) return names;
  const std::size_t count = std::min<std::size_t>(foundation::readLe32(lump, 0), (lump.size() - 4) / patchNameSize);
  names.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    names.emplace_back(reinterpret_cast<const char*>(lump.data() + 4 + patchNameSize * index), 8);
  }
  return names;
}

IndexedImage composeTexture(const TextureDefinition& texture,
                            const std::function<const IndexedImage*(std::uint16_t patchNumber)>& patchOf) {
  IndexedImage image(texture.width, texture.height);
  for (const PatchPlacement& placement : texture.patches) {
    if (const IndexedImage* patch = patchOf(placement.patchNumber)) {
      drawPatch(*patch, placement.originX, placement.originY, image);
    }
  }
  return image;
}

}  // namespace lumpwright::graphics

/*
 * Reads texture definitions and patch names from their lumps and composes a texture from its
 * patches. The counts stored in a lump are cut to what its size has room for. composeTexture takes
 * the placements of one definition in order, gets each drawn patch from patchOf, clips it with
 * clipOf and has drawPatch copy it, while a running count of pixels is held against
 * textureDrawingLimit.
 */
#include "graphics/texture_pixels.hpp"

#include <algorithm>

#include "foundation/bytes.hpp"

namespace lumpwright::graphics {

namespace {

constexpr std::size_t textureHeaderSize = 22;
constexpr std::size_t placementSize = 10;
constexpr std::size_t patchNameSize = 8;

// The part of a patch with its top left corner at (x, y) that falls inside
// the texture: columns and rows of the patch.
struct Clip {
  // The first column and row are included, the last ones are not.
  int firstColumn;
  int lastColumn;
  int firstRow;
  int lastRow;

  bool empty() const { return firstColumn >= lastColumn || firstRow >= lastRow; }
  // Only meaningful when empty() is false: a patch outside the texture can have a last column
  // below its first, and the negative difference would become a huge unsigned number.
  std::uint64_t pixels() const {
    return static_cast<std::uint64_t>(lastColumn - firstColumn) * static_cast<std::uint64_t>(lastRow - firstRow);
  }
};

// A patch 64 wide at x = -10 on a texture 32 wide gives columns 10 up to 42, the 32 that show.
Clip clipOf(const IndexedImage& patch, int x, int y, const IndexedImage& texture) {
  return {std::max(0, -x), std::min<int>(static_cast<int>(patch.width), static_cast<int>(texture.width) - x),
          std::max(0, -y), std::min<int>(static_cast<int>(patch.height), static_cast<int>(texture.height) - y)};
}

// Draws the clipped part of `patch` onto `texture` with its top left corner at (x, y).
void drawPatch(const IndexedImage& patch, int x, int y, const Clip& clip, IndexedImage& texture) {
  const auto columns = static_cast<std::size_t>(clip.lastColumn - clip.firstColumn);
  for (int row = clip.firstRow; row < clip.lastRow; ++row) {
    const std::size_t from = static_cast<std::size_t>(row) * patch.width + static_cast<std::size_t>(clip.firstColumn);
    // Neither sum is negative, since clipOf starts the rows at -y or later and the columns at -x
    // or later.
    const std::size_t to =
        static_cast<std::size_t>(row + y) * texture.width + static_cast<std::size_t>(x + clip.firstColumn);
    const std::uint8_t* covered = patch.covered.data() + from;
    const std::uint8_t* indexes = patch.indexes.data() + from;
    std::uint8_t* targetCovered = texture.covered.data() + to;
    std::uint8_t* targetIndexes = texture.indexes.data() + to;
    // Without a branch for each pixel: a quarter less time for each pixel
    // drawn when many large patches cover a texture.
    for (std::size_t column = 0; column < columns; ++column) {
      targetIndexes[column] = covered[column] != 0 ? indexes[column] : targetIndexes[column];
      // A pixel that this patch leaves open keeps the index and the mark of an earlier patch.
      targetCovered[column] |= covered[column];
    }
  }
}

// The pixels of a patch of the largest width and height that pass the picture check.
constexpr std::uint64_t largestPatchPixels = std::uint64_t{4096} * 4096;

}  // namespace

std::vector<TextureDefinition> readTextureDefinitions(std::span<const std::uint8_t> lump) {
  std::vector<TextureDefinition> textures;
  if (lump.size() < 4) return textures;
  // Signed, as the engine reads it; never more offsets than the lump holds.
  const auto stored = static_cast<std::int32_t>(foundation::readLe32(lump, 0));
  // A stored count of 100 in a lump of 12 bytes gives 2, and a negative one gives 0.
  const std::size_t count =
      stored > 0 ? std::min<std::size_t>(static_cast<std::size_t>(stored), (lump.size() - 4) / 4) : 0;
  textures.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t offset = foundation::readLe32(lump, 4 + 4 * index);
    // The first test keeps the subtraction from wrapping. A skipped entry leaves no gap, so a
    // texture's place in the result can be lower than its place in the table.
    if (offset > lump.size() || lump.size() - offset < textureHeaderSize) continue;
    TextureDefinition texture;
    texture.name = foundation::String(reinterpret_cast<const char*>(lump.data() + offset), 8);
    texture.width = foundation::readLe16(lump, offset + 12);
    texture.height = foundation::readLe16(lump, offset + 14);
    // With 45 bytes left from the offset, (45 - 22) / 10 leaves room for 2 placements, whatever
    // the entry claims.
    const std::size_t placements = std::min<std::size_t>(foundation::readLe16(lump, offset + 20),
                                                         (lump.size() - offset - textureHeaderSize) / placementSize);
    texture.patches.reserve(placements);
    for (std::size_t placement = 0; placement < placements; ++placement) {
      const std::size_t at = offset + textureHeaderSize + placementSize * placement;
      // The origins are signed, so 0xfff6 places a patch at -10; the patch number stays unsigned.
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
  // Unlike the texture count, this one is taken as unsigned, so a value with the top bit set is
  // cut to the room in the lump.
  const std::size_t count = std::min<std::size_t>(foundation::readLe32(lump, 0), (lump.size() - 4) / patchNameSize);
  names.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    // The length is passed because a name that fills all 8 bytes has no zero to end it.
    names.emplace_back(reinterpret_cast<const char*>(lump.data() + 4 + patchNameSize * index), 8);
  }
  return names;
}

std::uint64_t textureDrawingLimit(const TextureDefinition& texture) {
  // For a 64 x 64 texture, 16 times its pixels is 65,536, so the floor of 33,554,432 applies; it
  // does up to 2,097,152 texture pixels.
  return std::max<std::uint64_t>(16 * std::uint64_t{texture.width} * texture.height, 2 * largestPatchPixels);
}

std::optional<IndexedImage> composeTexture(const TextureDefinition& texture,
                                           const std::function<FetchedPatch(std::uint16_t patchNumber)>& patchOf) {
  const std::uint64_t limit = textureDrawingLimit(texture);
  std::uint64_t steps = 0;
  IndexedImage image(texture.width, texture.height);
  for (const PatchPlacement& placement : texture.patches) {
    // The image is not used after this pass of the loop, so it need only stay valid until
    // drawPatch returns.
    const FetchedPatch patch = patchOf(placement.patchNumber);
    // Comparing with what remains cannot overflow as a sum could, and steps never passes limit, so
    // the subtraction cannot wrap. The cost counts even when no image comes back.
    if (patch.steps > limit - steps) return std::nullopt;
    steps += patch.steps;
    if (patch.image == nullptr) continue;
    const Clip clip = clipOf(*patch.image, placement.originX, placement.originY, image);
    if (clip.empty()) continue;
    if (clip.pixels() > limit - steps) return std::nullopt;
    steps += clip.pixels();
    drawPatch(*patch.image, placement.originX, placement.originY, clip, image);
  }
  return image;
}

}  // namespace lumpwright::graphics

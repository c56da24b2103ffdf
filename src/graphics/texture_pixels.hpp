#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "foundation/string.hpp"
#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

// One patch placed on a texture: its origin and its number in PNAMES.
struct PatchPlacement {
  std::int16_t originX = 0;
  std::int16_t originY = 0;
  std::uint16_t patchNumber = 0;
};

// A texture of TEXTURE1 or TEXTURE2 as the engine composes it.
struct TextureDefinition {
  foundation::String name;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<PatchPlacement> patches;
};

// The textures of a TEXTURE1 or TEXTURE2 lump, each found through its offset,
// in table order. Entries whose offset or header leaves the lump are left out;
// an entry's patches are those that the lump holds whole.
std::vector<TextureDefinition> readTextureDefinitions(std::span<const std::uint8_t> lump);

// The names of a PNAMES lump, as many as the lump holds whole.
std::vector<foundation::String> readPatchNames(std::span<const std::uint8_t> lump);

// A drawn patch for a texture, none when there is none to draw, and the pixels
// it took to draw it now (0 when it was drawn before).
struct FetchedPatch {
  const IndexedImage* image = nullptr;
  std::uint64_t steps = 0;
};

// The most pixels that drawing the texture may take: those of each patch that
// fall inside it, and those of the patches drawn for it. 16 times its own
// pixels, and never fewer than two patches of the largest size: the textures
// of the freedoom WADs take at most 4 times theirs, while 65,535 patches on an
// 8192 x 8192 texture would take 10^12.
std::uint64_t textureDrawingLimit(const TextureDefinition& texture);

// Draws the texture: each patch at its origin, in the order of the definition,
// later ones over earlier ones, clipped to the texture. `patchOf` gives the
// drawn patch of a PNAMES number. Nothing when the drawing would take more
// pixels than textureDrawingLimit.
std::optional<IndexedImage> composeTexture(const TextureDefinition& texture,
                                           const std::function<FetchedPatch(std::uint16_t patchNumber)>& patchOf);

}  // namespace lumpwright::graphics

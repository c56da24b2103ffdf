#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/string.hpp"
#include "graphics/pixels.hpp"
#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

// A TEXTURE1 or TEXTURE2 lump: a count, the offsets of the entries, and at each
// one a texture's header followed by its patch descriptors.
// The blanks before the first field of a patch descriptor.
inline constexpr char descriptorBlanks[] = "                                                                ";

// One texture's header: its name and seven values, the last the count of the
// patch descriptors that follow it.
inline constexpr wad::RecordLayout<8> textureEntryLayout{
    .size = 22,
    .index = {.width = 0},
    .fields = {{
        {.name = "name", .offset = 0, .size = 8, .shown = wad::Shown::Name, .width = 8, .before = "", .title = "name"},
        {.name = "firstUnnamed", .offset = 8, .width = 3, .title = "foo"},
        {.name = "secondUnnamed", .offset = 10, .width = 3, .title = "foo"},
        {.name = "width", .offset = 12, .before = "  ", .title = "width"},
        {.name = "height", .offset = 14, .before = "   ", .title = "height"},
        {.name = "thirdUnnamed", .offset = 16, .width = 3, .title = "foo"},
        {.name = "fourthUnnamed", .offset = 18, .width = 3, .title = "foo"},
        {.name = "descriptorCount", .offset = 20, .title = "num\nDesc"},
    }},
};

// One patch placed on a texture: where, which PNAMES entry, two unnamed values.
// Its rows lie right of the texture's, under the titles right of the bar.
inline constexpr wad::RecordLayout<5> patchDescriptorLayout{
    .size = 10,
    .index = {.width = 0},
    .fields = {{
        {.name = "xOffset",
         .offset = 0,
         .before = std::string_view(descriptorBlanks, 47),
         .title = "|      x\n| offset"},
        {.name = "yOffset", .offset = 2, .before = "   ", .title = "y\noffset"},
        {.name = "patchNumber", .offset = 4, .before = "   ", .title = "PNAME\nnumber"},
        {.name = "firstUnnamed", .offset = 6, .width = 3, .title = "foo"},
        {.name = "secondUnnamed", .offset = 8, .width = 3, .title = "foo"},
    }},
};

static_assert(textureEntryLayout.fillsRecord() && patchDescriptorLayout.fillsRecord());

void dumpTextureTable(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering& rendering);

// Reads that rendering back into the lump's bytes: the count, the offsets and
// the entries one after another. The count, each entry's count of patch
// descriptors and the offsets follow the rows, as a lump's length does, so a
// texture or a patch added or taken out lays the table out anew. Matched when
// the first line is the count's line.
wad::LumpReading readTextureTable(std::span<const std::string_view> lines);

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
std::vector<TextureDefinition> decodeTextureDefinitions(std::span<const std::uint8_t> lump);

// A drawn patch for a texture, none when there is none to draw; the pixels
// drawing it takes for the texture (0 when it was drawn for the texture
// before); and whether it is withheld, which stops the drawing of the texture.
struct FetchedPatch {
  std::shared_ptr<const IndexedImage> image;
  std::uint64_t steps = 0;
  bool withheld = false;
};

// The most pixels that drawing the texture may take: those of each patch that
// fall inside it, and those of the patches drawn for it. 16 times its own
// pixels, and never fewer than two patches of the largest size: the textures
// of the freedoom WADs take at most 4 times theirs, while 65,535 patches on an
// 8192 x 8192 texture would take 10^12.
std::uint64_t textureDrawingLimit(const TextureDefinition& texture);

// One patch on a texture, with its top left corner at (x, y).
struct PlacedPatch {
  std::shared_ptr<const IndexedImage> image;
  int x = 0;
  int y = 0;
};

// A texture ready to be drawn a band of rows at a time: the patches that show
// on it, in the order of the definition; or, when those would hold more memory
// than the drawn texture, the texture drawn whole.
struct TextureDrawing {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<PlacedPatch> patches;
  std::optional<IndexedImage> whole;
  // The PNAMES numbers of the placements that have no patch to draw, each once.
  std::vector<std::uint16_t> missing;
  // The memory that the patches or the whole texture hold.
  std::size_t heldBytes = 0;
  // The pixels that patches cover at most.
  std::uint64_t coveredAtMost = 0;
};

// Prepares the texture: each patch at its origin, in the order of the
// definition, later ones over earlier ones, clipped to the texture. `patchOf`
// gives the drawn patch of a PNAMES number. Nothing when the drawing would take
// more pixels than textureDrawingLimit, or a patch is withheld.
std::optional<TextureDrawing> drawTexture(const TextureDefinition& texture,
                                          const std::function<FetchedPatch(std::uint16_t patchNumber)>& patchOf);

// Draws the rows of the texture from `firstRow` into `band`, an image of the
// texture's width and as many rows as are wanted.
void drawTextureRows(const TextureDrawing& texture, std::uint32_t firstRow, IndexedImage& band);

// The texture coloured as encodePng colours an indexed image, without offsets,
// drawn a band of rows at a time: the PNG holds most of the memory it takes.
// So --png-all encodes large textures side by side: 24 empty ones of 8192 x
// 8192 take 2.6 s and 26 MiB on 15 processors (farm-bench), where whole RGBA
// images, one at a time for the memory they took, took 35 s and 521 MiB.
std::vector<std::uint8_t> encodeTexture(const TextureDrawing& texture, const Palette& palette);

}  // namespace lumpwright::graphics

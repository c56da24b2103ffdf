#include "graphics/textures.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "foundation/sized_array.hpp"
#include "graphics/offset_table.hpp"
#include "graphics/png_encoder.hpp"
#include "wad/lump_view.hpp"
#include "wad/record_layout.hpp"

namespace lumpwright::graphics {

namespace {

using wad::Shown;

// The one heading above each texture, which titles both kinds of row.
const std::string& entryHeading() {
  static const std::string heading = [] {
    const std::span<const wad::Field> rows[] = {textureEntryLayout.fields, patchDescriptorLayout.fields};
    return wad::composeHeading(nullptr, rows);
  }();
  return heading;
}

constexpr std::string_view countWords = " texture entries";

// Reads the entry at `offset` and prints it, each descriptor as it is read, and
// moves `offset` past it; false when the lump or the file ends inside it. An
// entry whose header is cut prints nothing; one cut inside its descriptors keeps
// its stored count and shows the descriptors read whole.
bool printNextEntry(foundation::Output& output, const wad::LumpView& lump, wad::EndsMet& ends, std::uint64_t& offset) {
  std::array<std::uint8_t, textureEntryLayout.size> header{};
  if (!ends.readWhole(lump, offset, header.data(), header.size())) return false;
  offset += header.size();
  foundation::LineWriter line(output);
  line.lines(entryHeading());
  wad::writeRow<textureEntryLayout>(line, 0, header);

  const auto descriptors = static_cast<std::uint32_t>(wad::decodeNumber(textureEntryLayout.fields[7], header));
  std::array<std::uint8_t, patchDescriptorLayout.size> bytes{};
  for (std::uint32_t index = 0; index < descriptors; ++index) {
    if (!ends.readWhole(lump, offset, bytes.data(), bytes.size())) return false;
    offset += bytes.size();
    wad::writeRow<patchDescriptorLayout>(line, index, bytes);
  }
  return true;
}

}  // namespace

// The count and the offsets first; then the entries, one after another from the
// end of the offsets (which are shown, never followed), each printed as it is
// read, so that memory holds one entry whatever the count says. Nothing is read
// outside the lump.
void dumpTextureTable(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering&) {
  const wad::LumpView lump(file, entry);
  wad::EndsMet ends;
  std::array<std::uint8_t, 4> countBytes{};
  if (!ends.readWhole(lump, 0, countBytes.data(), countBytes.size())) return ends.note(output);
  // Signed: a negative count shows no offsets and no entries.
  const auto count = static_cast<std::int32_t>(foundation::readLe32(countBytes, 0));
  foundation::LineWriter(output).text("// ").decimal(count).text(countWords).endLine();
  const foundation::SizedArray<std::uint32_t> offsets =
      count > 0 ? readOffsets(lump, countBytes.size(), static_cast<std::uint32_t>(count), ends)
                : foundation::SizedArray<std::uint32_t>();
  printOffsets(output, offsets, 4);
  if (count <= 0) return;
  if (offsets.count() < static_cast<std::uint32_t>(count)) return ends.note(output);
  std::uint64_t offset = countBytes.size() + 4 * std::uint64_t{offsets.count()};
  for (std::int32_t index = 0; index < count; ++index) {
    if (!printNextEntry(output, lump, ends, offset)) return ends.note(output);
  }
}

wad::LumpReading readTextureTable(std::span<const std::string_view> lines) {
  wad::LumpReading reading;
  if (lines.empty() || !lines[0].starts_with("// ") || !lines[0].ends_with(countWords)) return reading;
  reading.matched = true;
  const std::string_view countText = lines[0].substr(3, lines[0].size() - 3 - countWords.size());
  const bool negative = countText.starts_with('-');
  const std::optional<std::uint64_t> stated = foundation::readDecimalNumber(negative ? countText.substr(1) : countText);
  if (!stated || *stated > (negative ? 0x80000000u : 0x7fffffffu)) return reading.failed(0, "malformed count");
  if (lines.size() < 2 || lines[1] != "// offsets") return reading.failed(1, "expected the offsets");
  std::size_t at = 2;
  // The offsets are laid out anew from the entries; their lines are checked for
  // form only.
  for (; at < lines.size() && !lines[at].starts_with("//"); ++at) {
    for (const std::string_view word : wad::Words(lines[at])) {
      std::uint32_t offset = 0;
      if (std::string error = wad::readHexValue(word, 0xffffffffu, offset); !error.empty())
        return reading.failed(at, error);
    }
  }

  std::string entries;
  std::vector<std::uint32_t> starts;
  while (at < lines.size()) {
    if (!wad::headingAt(lines, at, entryHeading())) return reading.failed(at, "expected a texture's heading");
    if (at >= lines.size()) return reading.failed(at, "expected the texture's row");
    if (starts.size() == 0x7fffffff || entries.size() > 0xffffffffu) return reading.failed(at, "too many textures");
    starts.push_back(static_cast<std::uint32_t>(entries.size()));
    const std::size_t headerAt = entries.size();
    if (std::string error = wad::readRow(wad::viewOf(textureEntryLayout), lines[at], entries); !error.empty())
      return reading.failed(at, error);
    ++at;
    std::uint32_t descriptors = 0;
    for (; at < lines.size() && !lines[at].starts_with("//"); ++at, ++descriptors) {
      if (descriptors == 0xffff) return reading.failed(at, "too many patches");
      if (std::string error = wad::readRow(wad::viewOf(patchDescriptorLayout), lines[at], entries); !error.empty())
        return reading.failed(at, error);
    }
    entries[headerAt + 20] = static_cast<char>(descriptors & 0xff);
    entries[headerAt + 21] = static_cast<char>(descriptors >> 8);
  }
  // A count of none or fewer shows no entries and keeps its value.
  const std::uint32_t count = starts.empty() && negative
                                  ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(*stated))
                                  : static_cast<std::uint32_t>(starts.size());
  const std::uint64_t tableEnd = 4 + 4 * std::uint64_t{starts.size()};
  if (tableEnd + entries.size() > 0xffffffffu) return reading.failed(0, "the table passes 4 GiB");
  reading.bytes.assign(tableEnd, '\0');
  foundation::writeLe(reading.bytes.data(), count, 4);
  for (std::size_t index = 0; index < starts.size(); ++index)
    foundation::writeLe(reading.bytes.data() + 4 + 4 * index, static_cast<std::uint32_t>(tableEnd + starts[index]), 4);
  reading.bytes += entries;
  return reading;
}

namespace {

constexpr std::size_t textureHeaderSize = textureEntryLayout.size;
constexpr std::size_t placementSize = patchDescriptorLayout.size;

// The fields that drawing takes of a texture's header and its patch descriptors.
constexpr const wad::Field& nameField = wad::fieldNamed(textureEntryLayout, "name");
constexpr const wad::Field& widthField = wad::fieldNamed(textureEntryLayout, "width");
constexpr const wad::Field& heightField = wad::fieldNamed(textureEntryLayout, "height");
constexpr const wad::Field& countField = wad::fieldNamed(textureEntryLayout, "descriptorCount");
constexpr const wad::Field& xField = wad::fieldNamed(patchDescriptorLayout, "xOffset");
constexpr const wad::Field& yField = wad::fieldNamed(patchDescriptorLayout, "yOffset");
constexpr const wad::Field& patchField = wad::fieldNamed(patchDescriptorLayout, "patchNumber");

// A number of the record at `at`, by its field.
std::int64_t fieldOf(const wad::Field& field, std::span<const std::uint8_t> lump, std::size_t at) {
  return wad::decodeNumber(field, lump.subspan(at, field.offset + field.size));
}

// The part of a patch with its top left corner at (x, y) that falls inside
// an image of `width` x `height`: columns and rows of the patch.
struct Clip {
  int firstColumn;
  int lastColumn;
  int firstRow;
  int lastRow;

  bool empty() const { return firstColumn >= lastColumn || firstRow >= lastRow; }
  std::uint64_t pixels() const {
    return static_cast<std::uint64_t>(lastColumn - firstColumn) * static_cast<std::uint64_t>(lastRow - firstRow);
  }
};

Clip clipOf(const IndexedImage& patch, int x, int y, std::uint32_t width, std::uint32_t height) {
  return {std::max(0, -x), std::min<int>(static_cast<int>(patch.width), static_cast<int>(width) - x), std::max(0, -y),
          std::min<int>(static_cast<int>(patch.height), static_cast<int>(height) - y)};
}

// Draws the clipped part of `patch` onto `texture` with its top left corner at (x, y).
void drawPatch(const IndexedImage& patch, int x, int y, const Clip& clip, IndexedImage& texture) {
  const auto columns = static_cast<std::size_t>(clip.lastColumn - clip.firstColumn);
  for (int row = clip.firstRow; row < clip.lastRow; ++row) {
    const std::size_t from = static_cast<std::size_t>(row) * patch.width + static_cast<std::size_t>(clip.firstColumn);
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
      targetCovered[column] |= covered[column];
    }
  }
}

// Draws the patch onto `image`, which holds the texture's rows from `firstRow`.
void drawPlaced(const PlacedPatch& placed, std::uint32_t firstRow, IndexedImage& image) {
  const int y = placed.y - static_cast<int>(firstRow);
  const Clip clip = clipOf(*placed.image, placed.x, y, image.width, image.height);
  if (!clip.empty()) drawPatch(*placed.image, placed.x, y, clip, image);
}

std::size_t bytesOf(const IndexedImage& image) { return image.indexes.size() + image.covered.size(); }

// The pixels of a band that encodeTexture draws at a time: a megabyte.
constexpr std::size_t bandPixels = std::size_t{1} << 19;

// The pixels of a patch of the largest width and height that pass the picture check.
constexpr std::uint64_t largestPatchPixels = std::uint64_t{4096} * 4096;

}  // namespace

std::vector<TextureDefinition> decodeTextureDefinitions(std::span<const std::uint8_t> lump) {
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
    texture.name =
        foundation::String(reinterpret_cast<const char*>(lump.data() + offset + nameField.offset), nameField.size);
    texture.width = static_cast<std::uint16_t>(fieldOf(widthField, lump, offset));
    texture.height = static_cast<std::uint16_t>(fieldOf(heightField, lump, offset));
    const std::size_t placements = std::min<std::size_t>(static_cast<std::size_t>(fieldOf(countField, lump, offset)),
                                                         (lump.size() - offset - textureHeaderSize) / placementSize);
    texture.patches.reserve(placements);
    for (std::size_t placement = 0; placement < placements; ++placement) {
      const std::size_t at = offset + textureHeaderSize + placementSize * placement;
      texture.patches.push_back({static_cast<std::int16_t>(fieldOf(xField, lump, at)),
                                 static_cast<std::int16_t>(fieldOf(yField, lump, at)),
                                 static_cast<std::uint16_t>(fieldOf(patchField, lump, at))});
    }
    textures.push_back(std::move(texture));
  }
  return textures;
}

std::uint64_t textureDrawingLimit(const TextureDefinition& texture) {
  return std::max<std::uint64_t>(16 * std::uint64_t{texture.width} * texture.height, 2 * largestPatchPixels);
}

std::optional<TextureDrawing> drawTexture(const TextureDefinition& texture,
                                          const std::function<FetchedPatch(std::uint16_t patchNumber)>& patchOf) {
  const std::uint64_t limit = textureDrawingLimit(texture);
  std::uint64_t steps = 0;
  TextureDrawing drawing;
  drawing.width = texture.width;
  drawing.height = texture.height;
  const std::uint64_t pixels = std::uint64_t{texture.width} * texture.height;
  const std::size_t wholeBytes = 2 * static_cast<std::size_t>(pixels);
  std::unordered_set<const IndexedImage*> held;
  std::unordered_set<std::uint16_t> missing;
  for (const PatchPlacement& placement : texture.patches) {
    FetchedPatch patch = patchOf(placement.patchNumber);
    if (patch.withheld || patch.steps > limit - steps) return std::nullopt;
    steps += patch.steps;
    if (!patch.image) {
      if (missing.insert(placement.patchNumber).second) drawing.missing.push_back(placement.patchNumber);
      continue;
    }
    const Clip clip = clipOf(*patch.image, placement.originX, placement.originY, texture.width, texture.height);
    if (clip.empty()) continue;
    if (clip.pixels() > limit - steps) return std::nullopt;
    steps += clip.pixels();
    drawing.coveredAtMost = std::min(pixels, drawing.coveredAtMost + clip.pixels());
    PlacedPatch placed{std::move(patch.image), placement.originX, placement.originY};
    if (drawing.whole) {
      drawPlaced(placed, 0, *drawing.whole);
      continue;
    }
    if (held.insert(placed.image.get()).second) drawing.heldBytes += bytesOf(*placed.image);
    drawing.heldBytes += sizeof(PlacedPatch);
    drawing.patches.push_back(std::move(placed));
    // Patches that hold more than the texture itself are drawn onto it at
    // once, and so is every later one, as it comes.
    if (drawing.heldBytes > wholeBytes) {
      drawing.whole.emplace(texture.width, texture.height);
      for (const PlacedPatch& earlier : drawing.patches) drawPlaced(earlier, 0, *drawing.whole);
      drawing.patches = {};
      drawing.heldBytes = wholeBytes;
    }
  }
  return drawing;
}

void drawTextureRows(const TextureDrawing& texture, std::uint32_t firstRow, IndexedImage& band) {
  if (texture.whole) {
    const std::size_t first = std::size_t{firstRow} * texture.width;
    const std::size_t count = band.indexes.size();
    std::copy_n(texture.whole->indexes.begin() + static_cast<std::ptrdiff_t>(first), count, band.indexes.begin());
    std::copy_n(texture.whole->covered.begin() + static_cast<std::ptrdiff_t>(first), count, band.covered.begin());
    return;
  }
  std::fill(band.indexes.begin(), band.indexes.end(), 0);
  std::fill(band.covered.begin(), band.covered.end(), 0);
  for (const PlacedPatch& placed : texture.patches) drawPlaced(placed, firstRow, band);
}

std::vector<std::uint8_t> encodeTexture(const TextureDrawing& texture, const Palette& palette) {
  const RgbaPalette colours(palette);
  const std::uint32_t bandRows =
      std::clamp<std::uint32_t>(static_cast<std::uint32_t>(bandPixels / std::max<std::uint32_t>(1, texture.width)), 1,
                                std::max<std::uint32_t>(1, texture.height));
  IndexedImage band;
  std::uint32_t bandStart = 0;
  std::vector<std::uint8_t> coloured(4 * std::size_t{texture.width});
  const std::uint64_t pixels = std::uint64_t{texture.width} * texture.height;
  return encodePng(ImageRows{.width = texture.width,
                             .height = texture.height,
                             .alpha = true,
                             .offsets = std::nullopt,
                             .expectedBytes = static_cast<std::size_t>(2 * texture.coveredAtMost + pixels / 128),
                             .row = [&](std::uint32_t row) {
                               if (row >= bandStart + band.height) {
                                 bandStart = row;
                                 const std::uint32_t rows = std::min(bandRows, texture.height - row);
                                 if (band.height != rows) band = IndexedImage(texture.width, rows);
                                 drawTextureRows(texture, row, band);
                               }
                               const std::size_t first = std::size_t{row - bandStart} * texture.width;
                               colours.colour(band.indexes.data() + first, band.covered.data() + first, texture.width,
                                              coloured.data());
                               return coloured.data();
                             }});
}

}  // namespace lumpwright::graphics

#include "driver/image_export.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "foundation/escape.hpp"
#include "foundation/job_pool.hpp"
#include "foundation/number_text.hpp"
#include "foundation/output_folder.hpp"
#include "foundation/string.hpp"
#include "graphics/flat_pixels.hpp"
#include "graphics/palettes.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/picture.hpp"
#include "graphics/pixels.hpp"
#include "graphics/png_encoder.hpp"
#include "graphics/textures.hpp"
#include "identify/context.hpp"
#include "identify/image_kind.hpp"
#include "wad/directory.hpp"
#include "wad/lump_view.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

namespace {

using graphics::Image;
using graphics::IndexedImage;
using graphics::Palette;
using graphics::TextureDefinition;
using identify::ImageIdentity;
using identify::ImageKind;

// A name from the WAD as the dump shows it: bytes outside blank..tilde escaped.
std::string shown(std::string_view name) { return std::string(foundation::EscapedName(name).view()); }
// A path, a name from the command line or a line holding a path, as the dump
// shows a file name: valid UTF-8 kept, controls and other bytes escaped.
std::string shownWord(std::string_view word) { return foundation::escapedWord(word); }

// The key of a name for lookups without regard to case; none for a name that
// no entry can bear.
std::optional<std::uint64_t> nameKey(std::string_view name) {
  if (name.size() > 8) return std::nullopt;
  return identify::caselessKey(name);
}

// An open WAD for images: its directory and the context of each entry, the last
// entry of each name, and its textures and drawn patches once asked for.
class ImageWad {
 public:
  explicit ImageWad(const std::string& path) : file_(foundation::String(path)) {}

  // False when the file cannot be opened.
  bool open() {
    try {
      file_.open();
    } catch (const wad::OpenFailed&) {
      return false;
    }
    entries_ = wad::readDirectory(file_);
    context_ = identify::DirectoryContext::read(file_);
    for (std::uint32_t index = 0; index < count(); ++index) {
      const std::uint64_t key = identify::caselessKey(entries_[index].name.view());
      lastByName_[key] = index;
      if (context_.entry(index).space == identify::Namespace::Patches) lastPatchByName_[key] = index;
    }
    return true;
  }

  std::string path() const { return shownWord(file_.path().view()); }
  std::uint32_t count() const { return static_cast<std::uint32_t>(entries_.size()); }
  const wad::DirEntry& entry(std::uint32_t index) const { return entries_[index]; }
  const identify::EntryContext& context(std::uint32_t index) { return context_.entry(index); }

  std::optional<std::uint32_t> lastNamed(std::string_view name) const {
    const auto key = nameKey(name);
    if (!key) return std::nullopt;
    const auto found = lastByName_.find(*key);
    if (found == lastByName_.end()) return std::nullopt;
    return found->second;
  }
  // Every entry of the name, in directory order.
  std::vector<std::uint32_t> allNamed(std::string_view name) const {
    std::vector<std::uint32_t> found;
    const auto key = nameKey(name);
    if (!key) return found;
    for (std::uint32_t index = 0; index < count(); ++index) {
      if (identify::caselessKey(entries_[index].name.view()) == *key) found.push_back(index);
    }
    return found;
  }

  ImageIdentity identify(std::uint32_t index) {
    return identify::identifyImage(file_, entries_[index], index, context_);
  }
  std::vector<std::uint8_t> bytes(std::uint32_t index) { return wad::LumpView(file_, entries_[index]).readWhole(); }
  std::uint64_t bytesInside(std::uint32_t index) { return wad::LumpView(file_, entries_[index]).bytesInside(); }
  bool heldWhole(std::uint32_t index) { return bytesInside(index) == entries_[index].diskLength; }

  // Palette 0 of the last PLAYPAL; none without one that holds a whole
  // palette, and then `missing` says what the file has instead, after its path.
  std::optional<Palette> palette(std::string& missing) {
    const auto index = lastNamed("PLAYPAL");
    if (!index) {
      missing = " has no PLAYPAL";
      return std::nullopt;
    }
    std::optional<Palette> palette = Palette::fromBytes(bytes(*index));
    if (palette) return palette;
    const std::string held = foundation::decimalText(bytesInside(*index));
    missing = heldWhole(*index) ? " has a PLAYPAL of " + held + " bytes, too short for a palette of 768 bytes"
                                : " has a PLAYPAL that the file cuts to " + held + " bytes, too short for a palette";
    return std::nullopt;
  }

  // The textures of the last TEXTURE1 and the last TEXTURE2, in that order; of
  // several of one name the last, in the place of the first.
  const std::vector<const TextureDefinition*>& textures() {
    loadTextures();
    return textures_;
  }
  std::size_t shadowedTextures() {
    loadTextures();
    return shadowedTextures_;
  }
  const TextureDefinition* texture(std::string_view name) {
    loadTextures();
    const auto key = nameKey(name);
    if (!key) return nullptr;
    const auto found = textureByName_.find(*key);
    return found == textureByName_.end() ? nullptr : textures_[found->second];
  }

  // The entry of the texture's one patch when that patch lies at the
  // texture's origin and is an entry of this file; none for a texture of
  // other patches.
  std::optional<std::uint32_t> solePatchAtOrigin(const TextureDefinition& texture) {
    loadTextures();
    if (texture.patches.size() != 1) return std::nullopt;
    const graphics::PatchPlacement& placement = texture.patches.front();
    if (placement.originX != 0 || placement.originY != 0 || placement.patchNumber >= patchEntries_.size()) {
      return std::nullopt;
    }
    const std::optional<PatchEntry>& patch = patchEntries_[placement.patchNumber];
    if (!patch || patch->wad != this) return std::nullopt;
    return patch->index;
  }

  // Takes the patches that the file's textures name and the file lacks, and
  // PNAMES when it has none, from `base`: the IWAD its textures were made for.
  void takeMissingPatchesFrom(ImageWad& base) { base_ = &base; }

  // The texture ready to be drawn, or the line that refuses it.
  struct Composed {
    std::optional<graphics::TextureDrawing> drawing;
    std::string refusal;
  };
  Composed compose(const TextureDefinition& texture) {
    loadTextures();
    // The patches drawn for this texture, kept while it is drawn up to the
    // budget, so that what the drawing takes depends on the texture alone,
    // never on which patches other textures left in memory.
    std::unordered_map<std::uint64_t, std::shared_ptr<const IndexedImage>> kept;
    std::size_t keptBytes = 0;
    bool withheld = false;
    Composed composed;
    composed.drawing = graphics::drawTexture(texture, [&](std::uint16_t number) -> graphics::FetchedPatch {
      if (number >= patchEntries_.size() || !patchEntries_[number]) return {};
      const PatchEntry entry = *patchEntries_[number];
      const std::uint64_t key = (entry.wad == this ? 0 : std::uint64_t{1} << 32) | entry.index;
      if (const auto found = kept.find(key); found != kept.end()) return {found->second, 0};
      const std::optional<std::shared_ptr<const IndexedImage>> image = drawnPatch(entry, key);
      if (!image) {
        withheld = true;
        return {nullptr, 0, true};
      }
      const std::size_t bytes = *image ? (*image)->indexes.size() + (*image)->covered.size() : 0;
      if (keptBytes + bytes > drawnPatchBudget) {
        kept.clear();
        keptBytes = 0;
      }
      kept.emplace(key, *image);
      keptBytes += bytes;
      return {*image, *image ? std::uint64_t{(*image)->width} * (*image)->height : 0};
    });
    if (composed.drawing) return composed;
    const std::string name = shown(texture.name.view());
    composed.refusal = withheld ? name + " is not drawn: the patches drawn again for the textures before it passed " +
                                      foundation::decimalText(redrawLimit) + " pixels"
                                : name + " takes more drawing than " +
                                      foundation::decimalText(graphics::textureDrawingLimit(texture)) + " patch pixels";
    return composed;
  }

  // The line that names the patches a texture is drawn without, or nothing.
  std::string lackedPatches(const TextureDefinition& texture, const std::vector<std::uint16_t>& missing) const {
    if (missing.empty()) return {};
    std::string line = shown(texture.name.view()) + (missing.size() == 1 ? " lacks patch " : " lacks patches ");
    // A few are named; a texture may name thousands.
    constexpr std::size_t named = 4;
    for (std::size_t at = 0; at < missing.size() && at < named; ++at) {
      if (at > 0) line += at + 1 == missing.size() ? " and " : ", ";
      const std::uint16_t number = missing[at];
      line += number < patchNames_.size() ? shown(patchNames_[number].view())
                                          : "number " + foundation::decimalText(number) + " of PNAMES";
    }
    if (missing.size() > named) line += " and " + foundation::decimalText(missing.size() - named) + " more";
    return line + (missing.size() == 1 ? "; written without it" : "; written without them");
  }

 private:
  // Where a patch is: an entry of this file or of its base.
  struct PatchEntry {
    ImageWad* wad;
    std::uint32_t index;
  };

  // The entry of the name, in a patch namespace first, else anywhere.
  std::optional<std::uint32_t> patchNamed(std::uint64_t key) const {
    auto found = lastPatchByName_.find(key);
    if (found == lastPatchByName_.end()) found = lastByName_.find(key);
    if (found == lastByName_.end()) return std::nullopt;
    return found->second;
  }

  void loadTextures() {
    if (texturesLoaded_) return;
    texturesLoaded_ = true;
    for (const char* table : {"TEXTURE1", "TEXTURE2"}) {
      if (const auto index = lastNamed(table)) {
        std::vector<TextureDefinition> read = graphics::decodeTextureDefinitions(bytes(*index));
        for (TextureDefinition& texture : read) definitions_.push_back(std::move(texture));
      }
    }
    for (const TextureDefinition& texture : definitions_) {
      const auto [place, added] =
          textureByName_.try_emplace(identify::caselessKey(texture.name.view()), textures_.size());
      if (added) {
        textures_.push_back(&texture);
      } else {
        textures_[place->second] = &texture;
        ++shadowedTextures_;
      }
    }
    // Each PNAMES number to its entry, the file's own before its base's.
    ImageWad* namesFrom = this;
    std::optional<std::uint32_t> names = lastNamed("PNAMES");
    if (!names && base_ != nullptr) {
      namesFrom = base_;
      names = base_->lastNamed("PNAMES");
    }
    if (names) patchNames_ = graphics::decodePatchNames(namesFrom->bytes(*names));
    for (const foundation::String& name : patchNames_) {
      const std::uint64_t key = identify::caselessKey(name.view());
      std::optional<PatchEntry> entry;
      if (const auto own = patchNamed(key)) {
        entry = PatchEntry{this, *own};
      } else if (base_ != nullptr) {
        if (const auto based = base_->patchNamed(key)) entry = PatchEntry{base_, *based};
      }
      patchEntries_.push_back(entry);
    }
  }

  // The drawn patch of an entry, null when it is no picture; drawn once while
  // the patches fit the budget. A patch drawn again counts against
  // redrawLimit, past which it is withheld: none.
  std::optional<std::shared_ptr<const IndexedImage>> drawnPatch(const PatchEntry& entry, std::uint64_t key) {
    if (const auto found = drawnPatches_.find(key); found != drawnPatches_.end()) return found->second;
    const bool again = !drawnOnce_.insert(key).second;
    if (again && redrawnPixels_ >= redrawLimit) return std::nullopt;
    std::optional<IndexedImage> drawn = graphics::drawPicture(entry.wad->file_, entry.wad->entries_[entry.index]);
    if (again && drawn) redrawnPixels_ += std::uint64_t{drawn->width} * drawn->height;
    const std::size_t bytes = drawn ? drawn->indexes.size() + drawn->covered.size() : 0;
    // The patches drawn so far are dropped when they would hold too much; the
    // texture being drawn keeps those it uses.
    if (drawnPatchBytes_ + bytes > drawnPatchBudget) {
      drawnPatches_.clear();
      drawnPatchBytes_ = 0;
    }
    drawnPatchBytes_ += bytes;
    std::shared_ptr<const IndexedImage> image;
    if (drawn) image = std::make_shared<const IndexedImage>(std::move(*drawn));
    drawnPatches_.emplace(key, image);
    return image;
  }

  wad::WadFile file_;
  std::vector<wad::DirEntry> entries_;
  identify::DirectoryContext context_;
  std::unordered_map<std::uint64_t, std::uint32_t> lastByName_;
  std::unordered_map<std::uint64_t, std::uint32_t> lastPatchByName_;
  ImageWad* base_ = nullptr;
  bool texturesLoaded_ = false;
  std::vector<TextureDefinition> definitions_;
  std::vector<const TextureDefinition*> textures_;
  std::unordered_map<std::uint64_t, std::size_t> textureByName_;
  std::size_t shadowedTextures_ = 0;
  std::vector<foundation::String> patchNames_;
  std::vector<std::optional<PatchEntry>> patchEntries_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const IndexedImage>> drawnPatches_;
  std::size_t drawnPatchBytes_ = 0;
  // Far more than the patches of an IWAD hold (freedoom2's take 18 MiB).
  static constexpr std::size_t drawnPatchBudget = std::size_t{256} << 20;
  std::unordered_set<std::uint64_t> drawnOnce_;
  std::uint64_t redrawnPixels_ = 0;
  // The pixels of patches drawn again after they were dropped, over all the
  // textures: none for the patches of an IWAD, and a few seconds of drawing.
  // Only --png-all meets it: one texture draws again less than its limit.
  static constexpr std::uint64_t redrawLimit = std::uint64_t{1} << 32;
};

// The colours to draw with, or the line that says why there are none, and the
// WAD of --palette, open while the images are made for the patches it lends.
struct Colours {
  std::optional<Palette> palette;
  std::string missing;
  std::unique_ptr<ImageWad> paletteWad;
};

// What an image is made of: an image to encode, one drawn in palette indexes or
// a texture ready to be drawn, each coloured as it is encoded (by the pool's
// threads under --png-all), the bytes of a PNG lump, or the line that refuses
// it; and the line that names the patches a texture is written without.
struct Made {
  std::optional<Image> image;
  std::optional<IndexedImage> drawn;
  std::optional<graphics::TextureDrawing> texture;
  const Palette* palette = nullptr;
  bool withOffsets = false;
  std::vector<std::uint8_t> png;
  std::string refusal;
  std::string lacking;

  std::uint32_t width() const { return drawn ? drawn->width : image ? image->width : 0; }
  std::uint32_t height() const { return drawn ? drawn->height : image ? image->height : 0; }
  // What it holds until its PNG is written: its pixels, or the texture's
  // patches and the bands it is drawn in (a full one and the last), and the
  // PNG, which takes about 4 bytes for each covered pixel at most.
  std::size_t heldBytes() const {
    if (drawn) return drawn->indexes.size() + drawn->covered.size() + std::size_t{4} * drawn->indexes.size();
    if (texture) {
      const std::uint64_t pixels = std::uint64_t{texture->width} * texture->height;
      const std::uint64_t band = std::min<std::uint64_t>(pixels, std::uint64_t{1} << 19);
      return texture->heldBytes + static_cast<std::size_t>(4 * band + 4 * texture->coveredAtMost + pixels / 64);
    }
    return 2 * (image ? image->bytes.size() : png.size());
  }
};

Made refused(std::string line) {
  Made made;
  made.refusal = std::move(line);
  return made;
}

Made made(Image image) {
  Made made;
  made.image = std::move(image);
  return made;
}

Made made(IndexedImage drawn, const Palette& palette, bool withOffsets) {
  Made made;
  made.drawn = std::move(drawn);
  made.palette = &palette;
  made.withOffsets = withOffsets;
  return made;
}

// The refusal of an image of this size, or nothing.
std::string sizeRefusal(std::string_view name, std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) {
    return shown(name) + " is " + foundation::decimalText(width) + " x " + foundation::decimalText(height) +
           " pixels, an empty image";
  }
  if (width > graphics::largestImageSide || height > graphics::largestImageSide) {
    return shown(name) + " is " + foundation::decimalText(width) + " x " + foundation::decimalText(height) +
           " pixels, more than the largest image of 8192 x 8192";
  }
  return {};
}

Made makeTexture(ImageWad& wad, const TextureDefinition& texture, const Colours& colours) {
  if (std::string refusal = sizeRefusal(texture.name.view(), texture.width, texture.height); !refusal.empty()) {
    return refused(std::move(refusal));
  }
  if (!colours.palette) return refused(colours.missing);
  ImageWad::Composed composed = wad.compose(texture);
  if (!composed.drawing) return refused(std::move(composed.refusal));
  Made made;
  made.lacking = wad.lackedPatches(texture, composed.drawing->missing);
  made.texture = std::move(composed.drawing);
  made.palette = &*colours.palette;
  return made;
}

Made makeEntry(ImageWad& wad, std::uint32_t index, const ImageIdentity& identity, const Colours& colours) {
  const std::string_view name = wad.entry(index).name.view();
  const std::uint64_t length = wad.entry(index).diskLength;
  const bool whole = wad.heldWhole(index);
  switch (identity.kind) {
    case ImageKind::Picture: {
      const std::vector<std::uint8_t> bytes = wad.bytes(index);
      std::optional<IndexedImage> picture = graphics::drawPicture(bytes);
      // The picture check passed; then only the posts can run out, as the dump says.
      if (!picture && !whole) return refused(shown(name) + " runs past the end of the file");
      if (!picture && graphics::passesPictureCheck(bytes, bytes.size())) {
        return refused(shown(name) + " is not a valid picture: its posts run past the end of the lump");
      }
      if (!picture) return refused(shown(name) + " is not a valid picture");
      if (!colours.palette) return refused(colours.missing);
      return made(std::move(*picture), *colours.palette, true);
    }
    case ImageKind::NotAPicture:
      return refused(shown(name) + " is not a valid picture");
    case ImageKind::Flat: {
      const auto size = graphics::flatSize(length);
      if (!size) {
        return refused(shown(name) + " is a flat of " + foundation::decimalText(length) +
                       " bytes; flats are 4096, 8192, 16384 or 65536 bytes");
      }
      if (!whole) return refused(shown(name) + " runs past the end of the file");
      if (!colours.palette) return refused(colours.missing);
      IndexedImage flat(size->width, size->height);
      flat.indexes = wad.bytes(index);
      std::fill(flat.covered.begin(), flat.covered.end(), 1);
      return made(std::move(flat), *colours.palette, false);
    }
    case ImageKind::Palettes: {
      const std::uint32_t height = graphics::paletteSheetHeight(wad.bytesInside(index));
      if (std::string refusal = sizeRefusal(name, 128, height); !refusal.empty()) return refused(std::move(refusal));
      return made(graphics::paletteSheet(wad.bytes(index)));
    }
    case ImageKind::Colormaps: {
      const std::uint32_t height = graphics::colormapSheetHeight(length);
      if (std::string refusal = sizeRefusal(name, 256, height); !refusal.empty()) return refused(std::move(refusal));
      if (!colours.palette) return refused(colours.missing);
      return made(graphics::colormapSheet(wad.bytes(index), *colours.palette));
    }
    case ImageKind::Png: {
      if (!whole) return refused(shown(name) + " runs past the end of the file");
      Made png;
      png.png = wad.bytes(index);
      return png;
    }
    case ImageKind::None:
      break;
  }
  return refused(shown(name) + " is " + std::string(identity.what) + ", not a picture");
}

// The colours of --palette, else of the WAD itself; a --palette WAD that
// cannot give them refuses the command.
Colours coloursFor(ImageWad& wad, const ImageOptions& options) {
  Colours colours;
  std::string missing;
  if (options.paletteWad) {
    colours.paletteWad = std::make_unique<ImageWad>(*options.paletteWad);
    if (!colours.paletteWad->open())
      throw foundation::ImageRefused("error opening palette file " + shownWord(*options.paletteWad));
    colours.palette = colours.paletteWad->palette(missing);
    if (!colours.palette)
      throw foundation::ImageRefused(colours.paletteWad->path() + missing + " to take the colours from");
    wad.takeMissingPatchesFrom(*colours.paletteWad);
    return colours;
  }
  colours.palette = wad.palette(missing);
  if (!colours.palette) colours.missing = wad.path() + missing + "; give the colours with --palette WAD";
  return colours;
}

// The rows of a texture that are drawn at a time for its indexed PNG: a
// megabyte of indexes and coverage.
constexpr std::size_t texturePixelsAtATime = std::size_t{1} << 19;

// The texture as an indexed PNG, drawn a band of rows at a time twice: once to
// learn the indexes it uses, once to encode it; none when it uses every index
// and some pixel is not covered.
std::optional<std::vector<std::uint8_t>> encodeIndexedTexture(const graphics::TextureDrawing& texture,
                                                              const Palette& palette) {
  if (texture.whole) return graphics::encodeIndexedPng(*texture.whole, palette, false);
  const std::uint32_t bandRows = std::clamp<std::uint32_t>(
      static_cast<std::uint32_t>(texturePixelsAtATime / std::max<std::uint32_t>(1, texture.width)), 1,
      std::max<std::uint32_t>(1, texture.height));
  // Every band is bandRows high but the last, which takes what is left.
  IndexedImage band(texture.width, bandRows);
  IndexedImage lastBand(texture.width, texture.height % bandRows);
  const auto draw = [&](std::uint32_t firstRow) -> IndexedImage& {
    IndexedImage& drawn = texture.height - firstRow < bandRows ? lastBand : band;
    graphics::drawTextureRows(texture, firstRow, drawn);
    return drawn;
  };
  graphics::IndexUse use;
  for (std::uint32_t row = 0; row < texture.height; row += bandRows) {
    const IndexedImage& drawn = draw(row);
    use.add(drawn.indexes.data(), drawn.covered.data(), drawn.indexes.size());
  }
  if (!use.fitsIndexed()) return std::nullopt;
  const std::optional<std::uint8_t> transparent = use.transparentIndex();
  IndexedImage* current = nullptr;
  std::uint32_t bandStart = 0;
  const std::uint64_t pixels = std::uint64_t{texture.width} * texture.height;
  return graphics::encodeIndexedPng(
      graphics::IndexedRows{.width = texture.width,
                            .height = texture.height,
                            .offsets = std::nullopt,
                            .transparent = transparent,
                            .expectedBytes = static_cast<std::size_t>(texture.coveredAtMost + pixels / 128),
                            .row =
                                [&](std::uint32_t row) {
                                  if (current == nullptr || row >= bandStart + current->height) {
                                    bandStart = row;
                                    current = &draw(row);
                                    // The rows of the band are written over with the transparent
                                    // index where nothing covers, as they are encoded.
                                    if (transparent) {
                                      for (std::size_t pixel = 0; pixel < current->indexes.size(); ++pixel) {
                                        if (current->covered[pixel] == 0) current->indexes[pixel] = *transparent;
                                      }
                                    }
                                  }
                                  return static_cast<const std::uint8_t*>(current->indexes.data() +
                                                                          std::size_t{row - bandStart} * texture.width);
                                }},
      palette);
}

// The PNG of the image: indexed where the image is drawn in palette indexes
// and an indexed PNG holds it, else RGB or RGBA.
std::vector<std::uint8_t> encoded(Made&& image) {
  if (image.texture) {
    if (auto indexed = encodeIndexedTexture(*image.texture, *image.palette)) return std::move(*indexed);
    return graphics::encodeTexture(*image.texture, *image.palette);
  }
  if (image.drawn) {
    if (auto indexed = graphics::encodeIndexedPng(*image.drawn, *image.palette, image.withOffsets)) {
      return std::move(*indexed);
    }
    return graphics::encodePng(*image.drawn, *image.palette, image.withOffsets);
  }
  return image.image ? graphics::encodePng(*image.image) : std::move(image.png);
}

bool isImage(ImageKind kind) {
  return kind == ImageKind::Picture || kind == ImageKind::Flat || kind == ImageKind::Palettes ||
         kind == ImageKind::Colormaps || kind == ImageKind::Png;
}

}  // namespace

PngOutcome imageAsPng(const std::string& wadPath, std::string_view name, const ImageOptions& options) {
  ImageWad wad(wadPath);
  if (!wad.open()) throw foundation::ImageRefused("error opening input file " + shownWord(wadPath));
  const Colours colours = coloursFor(wad, options);

  Made image;
  const TextureDefinition* texture = wad.texture(name);
  if (options.texture) {
    image = texture != nullptr ? makeTexture(wad, *texture, colours)
                               : refused(shownWord(name) + " is not a texture of TEXTURE1 or TEXTURE2");
  } else {
    const std::vector<std::uint32_t> entries = wad.allNamed(name);
    std::vector<ImageIdentity> identities;
    identities.reserve(entries.size());
    for (const std::uint32_t index : entries) identities.push_back(wad.identify(index));
    const bool anyImage = std::any_of(identities.begin(), identities.end(),
                                      [](const ImageIdentity& found) { return isImage(found.kind); });
    if (texture != nullptr && !anyImage) {
      image = makeTexture(wad, *texture, colours);
    } else if (entries.empty()) {
      image = refused(shownWord(name) + " is not in " + wad.path());
    } else {
      image = makeEntry(wad, entries.back(), identities.back(), colours);
    }
  }
  if (!image.refusal.empty()) throw foundation::ImageRefused(std::move(image.refusal));
  PngOutcome outcome;
  outcome.lacking = std::move(image.lacking);
  outcome.png = encoded(std::move(image));
  return outcome;
}

ExportCounts exportImages(const std::string& wadPath, const std::string& folder, const ImageOptions& options,
                          const ExportReports& reports) {
  ExportCounts counts;
  ImageWad wad(wadPath);
  if (!wad.open()) throw foundation::ImageRefused("error opening input file " + shownWord(wadPath));
  Colours colours = coloursFor(wad, options);

  // Pictures and flats by name, the last entry of each name in each kind.
  struct Job {
    std::uint32_t index;
    ImageIdentity identity;
  };
  std::vector<Job> pictures;
  std::vector<Job> flats;
  std::unordered_map<std::uint64_t, std::size_t> pictureByName;
  std::unordered_map<std::uint64_t, std::size_t> flatByName;
  for (std::uint32_t index = 0; index < wad.count(); ++index) {
    const ImageIdentity identity = wad.identify(index);
    const bool flatPlace = wad.context(index).space == identify::Namespace::Flats;
    const bool flat = identity.kind == ImageKind::Flat || (identity.kind == ImageKind::Png && flatPlace);
    const bool picture = !flat && (identity.kind == ImageKind::Picture || identity.kind == ImageKind::NotAPicture ||
                                   identity.kind == ImageKind::Png);
    if (!flat && !picture) continue;
    std::vector<Job>& jobs = flat ? flats : pictures;
    auto& byName = flat ? flatByName : pictureByName;
    const auto [place, added] = byName.try_emplace(identify::caselessKey(wad.entry(index).name.view()), jobs.size());
    if (added) {
      jobs.push_back({index, identity});
    } else {
      jobs[place->second] = {index, identity};
      ++counts.shadowed;
    }
  }
  const std::vector<const TextureDefinition*>& textures = wad.textures();
  counts.shadowed += wad.shadowedTextures();

  const std::size_t total = pictures.size() + flats.size() + textures.size();
  if (total != 0 && !colours.palette) throw foundation::ImageRefused(colours.missing);

  foundation::OutputFolder top;
  foundation::OutputFolder pictureFolder;
  foundation::OutputFolder flatFolder;
  foundation::OutputFolder textureFolder;
  for (const std::string& refusal : {top.open(folder), pictureFolder.openInside(top, "pictures"),
                                     flatFolder.openInside(top, "flats"), textureFolder.openInside(top, "textures")}) {
    if (!refusal.empty()) throw foundation::ImageRefused(shownWord(refusal));
  }

  // Pictures of the same bytes are one image under several names, encoded once
  // for all of them: 240 of freedoom2's pictures repeat another's bytes.
  std::unordered_map<std::size_t, std::vector<std::size_t>> laterSame;
  {
    std::unordered_map<std::size_t, std::size_t> firstByHash;
    for (std::size_t place = 0; place < pictures.size(); ++place) {
      if (pictures[place].identity.kind != ImageKind::Picture) continue;
      const std::vector<std::uint8_t> bytes = wad.bytes(pictures[place].index);
      const std::size_t hash =
          std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      const auto [first, added] = firstByHash.try_emplace(hash, place);
      if (!added && wad.bytes(pictures[first->second].index) == bytes) laterSame[first->second].push_back(place);
    }
  }
  std::vector<bool> writtenWithFirst(pictures.size(), false);
  // A texture that is one patch at its origin, of the patch's size, is that
  // picture without its offsets, pixel for pixel, and is written from the
  // picture's PNG less its grAb chunk: 529 of freedoom2's 903 textures.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> texturesOfPicture;
  for (std::size_t place = 0; place < textures.size(); ++place) {
    if (const auto entry = wad.solePatchAtOrigin(*textures[place])) texturesOfPicture[*entry].push_back(place);
  }
  std::vector<bool> writtenWithPicture(textures.size(), false);

  // Images are made here, one after another, and encoded and written by the
  // pool's threads meanwhile; the first file that cannot be written ends it.
  struct Written {
    std::atomic<std::size_t> pictures{0};
    std::atomic<std::size_t> flats{0};
    std::atomic<std::size_t> textures{0};
    std::mutex mutex;
    std::string failure;
    bool outOfMemory = false;
    std::atomic<bool> failed{false};
  } done;
  // A file of an image, and whether it keeps the image's offsets.
  struct ImageFile {
    const foundation::OutputFolder* folder;
    std::string name;
    std::atomic<std::size_t>* count;
    bool offsets = true;
  };
  std::size_t made = 0;
  // The file name of the next image, told to the progress report.
  const auto announce = [&](std::string_view subfolder, std::string_view name) {
    std::string file = foundation::fileNameOf(name) + ".png";
    if (reports.progress) reports.progress(made, total, subfolder, file);
    ++made;
    return file;
  };
  foundation::JobPool pool;
  // Encodes the image and writes it as each of `files`.
  const auto write = [&](std::vector<ImageFile> files, Made&& image) {
    if (!image.refusal.empty()) {
      ++counts.skipped;
      if (reports.skipped) reports.skipped(image.refusal + "; not written");
      return;
    }
    if (!image.lacking.empty()) {
      ++counts.lacking;
      if (reports.lacking) reports.lacking(image.lacking);
    }
    const std::size_t bytes = image.heldBytes();
    pool.run(
        [&done, files = std::move(files), image = std::move(image)]() mutable {
          std::string failure;
          bool outOfMemory = false;
          try {
            const std::vector<std::uint8_t> png = encoded(std::move(image));
            std::vector<std::uint8_t> withoutOffsets;
            for (const ImageFile& file : files) {
              if (!file.offsets && withoutOffsets.empty()) withoutOffsets = graphics::withoutOffsets(png);
              failure = file.folder->writeFile(file.name, file.offsets ? png : withoutOffsets);
              if (!failure.empty()) break;
              ++*file.count;
            }
          } catch (const std::bad_alloc&) {
            outOfMemory = true;
          }
          if (failure.empty() && !outOfMemory) return;
          const std::lock_guard lock(done.mutex);
          if (!done.failed) done.failure = shownWord(failure);
          done.outOfMemory = done.outOfMemory || outOfMemory;
          done.failed = true;
        },
        bytes);
  };
  for (std::size_t place = 0; place < pictures.size(); ++place) {
    if (done.failed) break;
    const Job& job = pictures[place];
    std::vector<ImageFile> files{
        {&pictureFolder, announce("pictures", wad.entry(job.index).name.view()), &done.pictures}};
    if (writtenWithFirst[place]) continue;
    Made image = makeEntry(wad, job.index, job.identity, colours);
    if (image.drawn && job.identity.kind == ImageKind::Picture) {
      std::vector<std::size_t> same{place};
      if (const auto later = laterSame.find(place); later != laterSame.end()) {
        same.insert(same.end(), later->second.begin(), later->second.end());
      }
      for (const std::size_t other : same) {
        if (other != place) {
          files.push_back({&pictureFolder,
                           foundation::fileNameOf(wad.entry(pictures[other].index).name.view()) + ".png",
                           &done.pictures});
          writtenWithFirst[other] = true;
        }
        const auto sameTextures = texturesOfPicture.find(pictures[other].index);
        if (sameTextures == texturesOfPicture.end()) continue;
        for (const std::size_t texture : sameTextures->second) {
          if (textures[texture]->width != image.width() || textures[texture]->height != image.height()) {
            continue;
          }
          files.push_back(
              {&textureFolder, foundation::fileNameOf(textures[texture]->name.view()) + ".png", &done.textures, false});
          writtenWithPicture[texture] = true;
        }
      }
    }
    write(std::move(files), std::move(image));
  }
  for (const Job& job : flats) {
    if (done.failed) break;
    std::string file = announce("flats", wad.entry(job.index).name.view());
    write({{&flatFolder, std::move(file), &done.flats}}, makeEntry(wad, job.index, job.identity, colours));
  }
  for (std::size_t place = 0; place < textures.size(); ++place) {
    if (done.failed) break;
    std::string file = announce("textures", textures[place]->name.view());
    if (writtenWithPicture[place]) continue;
    write({{&textureFolder, std::move(file), &done.textures}}, makeTexture(wad, *textures[place], colours));
  }
  pool.wait();
  if (done.outOfMemory) throw std::bad_alloc();
  if (!done.failure.empty()) throw foundation::ImageRefused(done.failure);
  counts.pictures = done.pictures;
  counts.flats = done.flats;
  counts.textures = done.textures;
  return counts;
}

}  // namespace lumpwright::driver

namespace lumpwright::driver {

std::optional<graphics::Palette> wadPalette(const std::string& wadPath, std::string& missing) {
  ImageWad wad(wadPath);
  if (!wad.open()) throw foundation::ImageRefused("error opening palette file " + shownWord(wadPath));
  std::optional<graphics::Palette> palette = wad.palette(missing);
  if (!palette) missing = wad.path() + missing;
  return palette;
}

}  // namespace lumpwright::driver

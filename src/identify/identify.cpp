#include "identify/identify.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "catalogue/resource_type.hpp"
#include "graphics/picture.hpp"
#include "identify/map_renderings.hpp"
#include "identify/signatures.hpp"
#include "identify/text_check.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::identify {

namespace {

using catalogue::ResourceType;

// Whether the name ends in `suffix` (upper case), in any case.
bool endsWithCaseless(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() && caselessKey(name.substr(name.size() - suffix.size())) == caselessKey(suffix);
}

// Whether the entry marks a place in the directory rather than holding data: a
// map's marker, ENDMAP or GL marker, a namespace marker, a catalogued marker, or
// any empty entry whose name ends in _START or _END.
bool isMarker(const wad::DirEntry& entry, const EntryContext& context, ResourceType type) {
  switch (context.mapPart) {
    case MapPart::Marker:
    case MapPart::TextMapEnd:
    case MapPart::GlMarker:
      return true;
    case MapPart::Lump:
    case MapPart::GlLump:
    case MapPart::None:
      break;
  }
  if (context.namespaceMarker || catalogueRendering(type) == Rendering::Nothing) return true;
  const std::string_view name = entry.name.view();
  return entry.diskLength == 0 && (endsWithCaseless(name, "_START") || endsWithCaseless(name, "_END"));
}

// The lump's own bytes, read as far as each question needs.
class Content {
 public:
  Content(wad::WadFile& file, const wad::DirEntry& entry) : file_(file), entry_(entry) {}

  // The signature the lump begins with, of those asked for, or NotKnown.
  Rendering signature(Signatures which) {
    if (!headRead_) readHead();
    return findSignature(std::span(head_.data(), headSize_), entry_.diskLength, which);
  }
  bool picture() { return graphics::isPicture(file_, entry_); }
  bool text() { return isText(file_, entry_); }

  // For what context calls a picture: the picture, else its signature, else
  // the notice that it is none.
  Rendering pictureOrWhatItIs() {
    if (picture()) return Rendering(Rendering::Picture).withSharedPostsNamed();
    const Rendering found = signature(Signatures::MagicAndSoundHeaders);
    return found != Rendering::NotKnown ? found : Rendering::NotAPicture;
  }
  // For a lump named as a demo: the demo line when its first byte is a game version.
  bool demo() {
    if (!headRead_) readHead();
    return headSize_ != 0 && isDemoVersion(head_[0]);
  }
  // For bytes that neither name nor context explain: their signature, a
  // picture, text, else `otherwise`.
  Rendering whatItIs(Rendering otherwise) {
    const Rendering found = signature(Signatures::All);
    if (found != Rendering::NotKnown) return found;
    if (picture()) return Rendering(Rendering::Picture).withSharedPostsNamed();
    if (text()) return Rendering::Text;
    return otherwise;
  }
  // For what is hex-dumped: the signature line above the dump when there is one.
  Rendering hexOrSignature(Signatures which) {
    const Rendering found = signature(which);
    return found != Rendering::NotKnown ? found : Rendering::Hex;
  }

 private:
  void readHead() {
    headRead_ = true;
    headSize_ = wad::LumpView(file_, entry_).read(0, head_.data(), head_.size());
  }

  wad::WadFile& file_;
  const wad::DirEntry& entry_;
  bool headRead_ = false;
  std::array<std::uint8_t, signatureHeadSize> head_{};
  std::size_t headSize_ = 0;
};

// DEMO and a number, in any case: the name the games give a demo lump.
bool demoName(std::string_view name) {
  if (name.size() <= 4 || caselessKey(name.substr(0, 4)) != caselessKey("DEMO")) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char character) { return character >= '0' && character <= '9'; });
}

// Catalogued kinds whose lumps are sound or music, where a bare MPEG frame is at home.
bool holdsAudio(ResourceType type) {
  return type == ResourceType::Music || type == ResourceType::Sound || type == ResourceType::SpeakerSound;
}

}  // namespace

Rendering identifyEntry(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index,
                        DirectoryContext& context) {
  const EntryContext entryContext = context.entry(index);
  const ResourceType type = catalogue::lookupResourceType(entry.name);
  if (isMarker(entry, entryContext, type)) {
    // Bytes that a marker holds all the same (glbsp's notes in its GL marker)
    // are shown as what they are.
    return entry.diskLength == 0 ? Rendering::Nothing : Content(file, entry).whatItIs(Rendering::Hex);
  }
  if (entry.diskLength == 0) return Rendering::Empty;
  if (entryContext.mapPart == MapPart::GlLump && entry.name == "GL_PVS") return Rendering::GlPvs;
  Rendering rendering = Rendering::NotKnown;
  if (mapLumpRendering(file, entry, entryContext, context.mapOf(index), rendering)) return rendering;
  if (boomTableRendering(entry, rendering)) return rendering;

  Content content(file, entry);
  switch (entryContext.space) {
    case Namespace::Flats:
      return content.hexOrSignature(Signatures::MagicAndSoundHeaders);
    case Namespace::Colormaps:
      return identifiedVariant(Rendering::Colormaps);
    case Namespace::Sprites:
    case Namespace::Patches:
    case Namespace::Graphics:
      return content.pictureOrWhatItIs();
    case Namespace::None:
      break;
  }

  if ((type == ResourceType::Demo || (type == ResourceType::Unrecognised && demoName(entry.name.view()))) &&
      content.demo()) {
    return Rendering::Demo;
  }
  if (type != ResourceType::Unrecognised) {
    const Rendering catalogued = catalogueRendering(type);
    if (catalogued == Rendering::Picture) return content.pictureOrWhatItIs();
    if (catalogued == Rendering::Hex) {
      return content.hexOrSignature(holdsAudio(type) ? Signatures::All : Signatures::MagicAndSoundHeaders);
    }
    // A table, a palette or a text under its catalogued name, unless it holds
    // a file format of its own.
    const Rendering found = content.signature(Signatures::Magic);
    return found != Rendering::NotKnown ? found : identifiedVariant(catalogued);
  }
  if (entryContext.patchName) return content.pictureOrWhatItIs();

  return content.whatItIs(Rendering::NotKnown);
}

}  // namespace lumpwright::identify

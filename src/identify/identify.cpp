#include "identify/identify.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "catalogue/resource_type.hpp"
#include "graphics/picture.hpp"
#include "identify/signatures.hpp"
#include "identify/text_check.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::identify {

namespace {

using catalogue::ResourceType;

// The rendering that an entry's place in a map decides, if it decides one.
// Rules for the lumps of a map go here: mapOf(index) tells which map the entry
// belongs to, whether that map holds BEHAVIOR and where its GL group stands.
std::optional<Rendering> fromMap(const wad::DirEntry& entry, std::uint32_t index, const DirectoryContext& context) {
  switch (context.entry(index).mapPart) {
    case MapPart::Marker:
    case MapPart::TextMapEnd:
    case MapPart::GlMarker:
      return Rendering::Nothing;
    case MapPart::GlLump:
      if (entry.name == "GL_PVS") return Rendering::GlPvs;
      break;
    case MapPart::Lump:
    case MapPart::None:
      break;
  }
  return std::nullopt;
}

// The lump's own bytes, read as far as each question needs.
class Content {
 public:
  Content(wad::WadFile& file, const wad::DirEntry& entry) : file_(file), entry_(entry) {}

  // The signature the lump begins with, or NotKnown. A bare MPEG frame header
  // counts only where `mpegFrames` allows it: image bytes hold one by chance.
  Rendering signature(bool mpegFrames) {
    if (!headRead_) readHead();
    const Rendering found = findSignature(std::span(head_.data(), headSize_), entry_.diskLength);
    if (found == Rendering::Mp3Audio && !mpegFrames && headSize_ >= 3 &&
        !(head_[0] == 'I' && head_[1] == 'D' && head_[2] == '3')) {
      return Rendering::NotKnown;
    }
    return found;
  }
  bool picture() { return graphics::isPicture(file_, entry_); }
  bool text() { return isText(file_, entry_); }

  // For what context calls a picture: the picture, else its signature, else
  // the notice that it is none.
  Rendering pictureOrWhatItIs() {
    if (picture()) return Rendering::Picture;
    const Rendering found = signature(false);
    return found != Rendering::NotKnown ? found : Rendering::NotAPicture;
  }
  // For what is hex-dumped: the signature line above the dump when there is one.
  Rendering hexOrSignature(bool mpegFrames) {
    const Rendering found = signature(mpegFrames);
    return found != Rendering::NotKnown ? found : Rendering::Hex;
  }

 private:
  void readHead() {
    headRead_ = true;
    const auto size =
        static_cast<std::size_t>(std::min<std::uint64_t>(wad::lumpBytesInside(file_, entry_), head_.size()));
    const wad::KeepPosition keep(file_);
    file_.seek(entry_.diskStart);
    headSize_ = file_.readSome(head_.data(), size);
  }

  wad::WadFile& file_;
  const wad::DirEntry& entry_;
  bool headRead_ = false;
  std::array<std::uint8_t, signatureHeadSize> head_{};
  std::size_t headSize_ = 0;
};

// Catalogued kinds whose lumps are sound or music, where an MPEG frame is at home.
bool holdsAudio(ResourceType type) {
  return type == ResourceType::Music || type == ResourceType::Sound || type == ResourceType::SpeakerSound;
}

}  // namespace

Rendering identifyEntry(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index,
                        const DirectoryContext& context) {
  if (const auto byMap = fromMap(entry, index, context)) return *byMap;
  const EntryContext& entryContext = context.entry(index);
  if (entryContext.namespaceMarker) return Rendering::Nothing;

  Content content(file, entry);
  switch (entryContext.space) {
    case Namespace::Flats:
      return content.hexOrSignature(false);
    case Namespace::Colormaps:
      return Rendering::Colormaps;
    case Namespace::Sprites:
    case Namespace::Patches:
    case Namespace::Graphics:
      return content.pictureOrWhatItIs();
    case Namespace::None:
      break;
  }

  const ResourceType type = catalogue::lookupResourceType(entry.name);
  if (type != ResourceType::Unrecognised) {
    const Rendering catalogued = catalogueRendering(type);
    if (catalogued == Rendering::Picture) return content.pictureOrWhatItIs();
    if (catalogued == Rendering::Hex) return content.hexOrSignature(holdsAudio(type));
    return catalogued;
  }
  if (entryContext.patchName) return content.pictureOrWhatItIs();

  const Rendering found = content.signature(true);
  if (found != Rendering::NotKnown) return found;
  if (content.picture()) return Rendering::Picture;
  if (content.text()) return Rendering::Text;
  return Rendering::NotKnown;
}

}  // namespace lumpwright::identify

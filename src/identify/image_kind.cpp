/*
 * Decides whether a directory entry can be drawn as an image and, when it cannot, says in words
 * what it is instead. identifyImage has the entry identified, passes the rendering to imageKindOf
 * and calls describe when no image kind comes back. The format table answers first; the entry's
 * place in the directory matters just for formats that leave the question open.
 */
#include "identify/image_kind.hpp"

#include "catalogue/resource_type.hpp"
#include "identify/identify.hpp"

namespace lumpwright::identify {

namespace {

using catalogue::ResourceType;

// What a lump that is no image is, for the message that refuses it.
std::string_view describe(Rendering rendering, ResourceType type) {
  // The format's own words win; the catalogued type of the name is asked when the format has none.
  if (const std::string_view what = formatOf(rendering.kind).what; !what.empty()) return what;
  switch (type) {
    case ResourceType::EndScreen:
      return "an end screen";
    case ResourceType::MidiInstruments:
      return "an instrument bank";
    case ResourceType::Demo:
      return "a demo";
    case ResourceType::Music:
      return "music";
    case ResourceType::SpeakerSound:
      return "a PC speaker sound";
    case ResourceType::Sound:
      return "a sound";
    default:
      return "raw data";
  }
}

// Flats stand in a flat namespace, or outside every namespace under a catalogued flat name.
bool inFlatPlace(const wad::DirEntry& entry, const EntryContext& context) {
  // A map's lump or a namespace marker is no flat, even under a catalogued flat's name.
  if (context.namespaceMarker || context.mapPart != MapPart::None) return false;
  if (context.space == Namespace::Flats) return true;
  return context.space == Namespace::None && catalogue::lookupResourceType(entry.name) == ResourceType::Flat;
}

}  // namespace

ImageKind imageKindOf(const wad::Rendering& rendering, const wad::DirEntry& entry, const EntryContext& context) {
  const Format& format = formatOf(rendering.kind);
  // The place cannot override an image kind that the format states itself.
  if (format.image != ImageKind::None) return format.image;
  if (format.flatWhereFlatsStand && inFlatPlace(entry, context)) return ImageKind::Flat;
  return ImageKind::None;
}

ImageIdentity identifyImage(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index,
                            DirectoryContext& context) {
  const Rendering rendering = identifyEntry(file, entry, index, context);
  const ImageKind kind = imageKindOf(rendering, entry, context.entry(index));
  if (kind != ImageKind::None) return {kind, {}};
  return {ImageKind::None, describe(rendering, catalogue::lookupResourceType(entry.name))};
}

}  // namespace lumpwright::identify

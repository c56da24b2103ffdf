#include "identify/identify.hpp"

#include "catalogue/resource_type.hpp"

namespace lumpwright::identify {

namespace {

// The rendering of an entry that its map decides.
bool fromMap(const wad::DirEntry& entry, const EntryContext& context, Rendering& rendering) {
  switch (context.mapPart) {
    case MapPart::None:
      return false;
    case MapPart::Marker:
    case MapPart::TextMapEnd:
    case MapPart::GlMarker:
      rendering = Rendering::Nothing;
      return true;
    case MapPart::GlLump:
      if (entry.name == "GL_PVS") {
        rendering = Rendering::GlPvs;
        return true;
      }
      return false;
    case MapPart::Lump:
      return false;
  }
  return false;
}

}  // namespace

Rendering identifyEntry(wad::WadFile&, const wad::DirEntry& entry, std::uint32_t index,
                        const DirectoryContext& context) {
  const EntryContext& entryContext = context.entry(index);
  Rendering rendering = Rendering::NotKnown;
  if (fromMap(entry, entryContext, rendering)) return rendering;
  if (entryContext.namespaceMarker) return Rendering::Nothing;
  return catalogueRendering(catalogue::lookupResourceType(entry.name));
}

}  // namespace lumpwright::identify

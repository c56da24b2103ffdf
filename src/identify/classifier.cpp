/*
 * Decides which directory entries a dump takes and how each is rendered, by name alone or with the
 * directory's context. Both forms of selection remember the last map marker passed and never reset
 * it, so entries must come in directory order.
 */
#include "identify/classifier.hpp"

#include "catalogue/resource_type.hpp"
#include "identify/identify.hpp"

namespace lumpwright::identify {

using catalogue::isMapLump;
using catalogue::isMapMarker;
using catalogue::lookupResourceType;
using catalogue::ResourceType;
using foundation::CaselessString;
using foundation::String;

bool CatalogueClassifier::knows(const String& name) { return lookupResourceType(name) != ResourceType::Unrecognised; }

bool CatalogueClassifier::selects(const Selection& selection, std::uint32_t, const wad::DirEntry& entry) {
  // Noted even when the marker is not selected; otherwise its lumps would still count as the
  // earlier map's.
  if (isMapMarker(entry.name)) currentMap_ = entry.name;
  if (selection.isEverything()) return true;
  return entry.name == selection.name() || (isMapLump(entry.name) && currentMap_ == selection.name());
}

Rendering CatalogueClassifier::classify(wad::WadFile&, const wad::DirEntry& entry, std::uint32_t) {
  return catalogueRendering(lookupResourceType(entry.name));
}

bool ContextClassifier::knows(const String& name) {
  // The catalogue answers first, which spares known names the pass over the directory.
  return lookupResourceType(name) != ResourceType::Unrecognised || context_.holdsName(name);
}

bool ContextClassifier::selects(const Selection& selection, std::uint32_t index, const wad::DirEntry& entry) {
  // A marker found by structure is a map marker too.
  const bool structuralMarker = context_.entry(index).mapPart == MapPart::Marker;
  if (isMapMarker(entry.name) || structuralMarker) currentMap_ = entry.name;
  if (selection.isEverything()) return true;
  const String& name = selection.name();
  // The last test takes map lumps outside any structural map: LINEDEFS directly after MAP01, with
  // no THINGS between, still follows MAP01.
  return CaselessString(entry.name) == name || context_.inMapNamed(index, name) ||
         (isMapLump(entry.name) && CaselessString(currentMap_) == name);
}

Rendering ContextClassifier::classify(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index) {
  return identifyEntry(file, entry, index, context_);
}

}  // namespace lumpwright::identify

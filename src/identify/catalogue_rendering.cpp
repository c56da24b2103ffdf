/*
 * Maps each catalogued resource type to a rendering with one switch that reads no lump bytes and
 * keeps no state, so the answer depends on the type alone.
 */
#include "identify/catalogue_rendering.hpp"

namespace lumpwright::identify {

using catalogue::ResourceType;

Rendering catalogueRendering(ResourceType type) {
  // A switch rather than a table, so that a type without a case draws a warning.
  switch (type) {
    // The same answer as the return after the switch, but the case has to stand here, or the
    // warning for a missing case would fire for this type.
    case ResourceType::Unrecognised:
      return Rendering::NotKnown;
    case ResourceType::Palettes:
      return Rendering::Palettes;
    case ResourceType::Colormaps:
      return Rendering::Colormaps;
    case ResourceType::Things:
      return Rendering::Things;
    case ResourceType::Linedefs:
      return Rendering::Linedefs;
    case ResourceType::Sidedefs:
      return Rendering::Sidedefs;
    case ResourceType::Vertexes:
      return Rendering::Vertexes;
    case ResourceType::Segs:
      return Rendering::Segs;
    case ResourceType::Ssectors:
      return Rendering::Ssectors;
    case ResourceType::Nodes:
      return Rendering::Nodes;
    case ResourceType::Sectors:
      return Rendering::Sectors;
    case ResourceType::Reject:
      return Rendering::Reject;
    case ResourceType::Blockmap:
      return Rendering::Blockmap;
    case ResourceType::TextureLump:
      return Rendering::TextureTable;
    case ResourceType::PatchNames:
      return Rendering::PatchNames;
    case ResourceType::PictureLump:
      return Rendering::Picture;
    case ResourceType::GusInstruments:
      return Rendering::Characters;
    // Kinds that are recognised but get no rendering of their own here share the hex one.
    case ResourceType::EndScreen:
    case ResourceType::MidiInstruments:
    case ResourceType::Demo:
    case ResourceType::Music:
    case ResourceType::SpeakerSound:
    case ResourceType::Sound:
    case ResourceType::Flat:
      return Rendering::Hex;
    // Markers are known kinds, so they get Nothing rather than NotKnown, which is kept for types
    // that are not recognised.
    case ResourceType::MapMarker:
    case ResourceType::SpritesStart:
    case ResourceType::SpritesEnd:
    case ResourceType::PatchesStart:
    case ResourceType::PatchesEnd:
    case ResourceType::Patches1Start:
    case ResourceType::Patches1End:
    case ResourceType::Patches2Start:
    case ResourceType::Patches2End:
    case ResourceType::FlatsStart:
    case ResourceType::FlatsEnd:
    case ResourceType::Flats1Start:
    case ResourceType::Flats1End:
    case ResourceType::Flats2Start:
    case ResourceType::Flats2End:
      return Rendering::Nothing;
  }
  // Reached only by a value that matches no case, such as an integer cast to the type. As a
  // default label inside the switch it would silence the warning for a missing case.
  return Rendering::NotKnown;
}

}  // namespace lumpwright::identify

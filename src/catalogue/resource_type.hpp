#pragma once

#include <cstdint>

#include "foundation/string.hpp"

namespace lumpwright::catalogue {

// What a lump holds, known from its name alone. 0 is a name outside the catalogue.
enum class ResourceType : std::uint16_t {
  Unrecognised = 0,
  Palettes,
  Colormaps,
  EndScreen,
  MapMarker,
  Things,
  Linedefs,
  Sidedefs,
  Vertexes,
  Segs,
  Ssectors,
  Nodes,
  Sectors,
  Reject,
  Blockmap,
  TextureLump,
  PatchNames,
  MidiInstruments,
  PictureLump,
  Demo,
  GusInstruments,
  Music,
  SpeakerSound,
  Sound,
  SpritesStart,
  SpritesEnd,
  PatchesStart,
  PatchesEnd,
  Patches1Start,
  Patches1End,
  Patches2Start,
  Patches2End,
  FlatsStart,
  FlatsEnd,
  Flats1Start,
  Flats1End,
  Flats2Start,
  Flats2End,
  Flat,
};

// The type of the first catalogue row whose name equals `name` exactly, with
// case; Unrecognised when there is none.
ResourceType lookupResourceType(const foundation::String& name);

// E1M1 to E3M9, the letters E and M in either case.
bool isMapMarker(const foundation::String& name);

// One of the ten map lump names, in any case.
bool isMapLump(const foundation::String& name);

}  // namespace lumpwright::catalogue

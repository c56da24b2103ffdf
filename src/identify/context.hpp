#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/string.hpp"
#include "map/node_formats.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// The namespace an entry stands in, between its start and end markers.
enum class Namespace : std::uint8_t { None, Sprites, Patches, Flats, Graphics, Colormaps };

// An entry's part in a map found by structure.
enum class MapPart : std::uint8_t {
  None,
  // The entry directly before THINGS or TEXTMAP.
  Marker,
  // THINGS, LINEDEFS ... BEHAVIOR, SCRIPTS after a marker; every entry of a text map.
  Lump,
  // The ENDMAP that closes a text map.
  TextMapEnd,
  // GL_ and the map's name, after the map's lumps.
  GlMarker,
  // GL_VERT, GL_SEGS, GL_SSECT, GL_NODES, GL_PVS after the GL marker.
  GlLump,
};

// One map: its marker and the run of entries that belong to it.
struct MapContext {
  foundation::String name;
  // Directory index of the marker; of the GL marker for a GL group without a map.
  std::uint32_t marker = 0;
  // One past the last entry of the map, its GL group included.
  std::uint32_t end = 0;
  bool textMap = false;
  bool hasBehavior = false;
  bool hasGlNodes = false;
  // Directory index of the GL marker, when hasGlNodes.
  std::uint32_t glMarker = 0;
  // The signature at the start of the map's GL_VERT (gNd2 to gNd5), which gives
  // the version of its other GL lumps; none for the first version.
  map::NodeSignature glVertexSignature;
};

// What the directory tells about one entry before its bytes are read.
struct EntryContext {
  Namespace space = Namespace::None;
  MapPart mapPart = MapPart::None;
  // S_START, P1_END, FF_START and the other namespace markers.
  bool namespaceMarker = false;
  // The name (any case) is listed in a PNAMES lump of the file.
  bool patchName = false;
  // Index into maps() when mapPart is not None.
  std::uint32_t map = 0;
};

// The context of every entry, from one pass over the directory before the dump:
// map markers by structure, namespaces and the names of the PNAMES lumps. Only
// entries that the file holds whole are read, so memory is bounded by the file.
class DirectoryContext {
 public:
  // Reads the directory of the open file; leaves the file position anywhere.
  static DirectoryContext read(wad::WadFile& file);

  std::uint32_t entryCount() const { return static_cast<std::uint32_t>(entries_.size()); }
  // The context of entry `index`; an empty one past the entries read.
  const EntryContext& entry(std::uint32_t index) const;
  std::span<const MapContext> maps() const { return maps_; }
  // The map that entry `index` belongs to, or none.
  const MapContext* mapOf(std::uint32_t index) const;

  // Whether the directory holds an entry of this name, in any case.
  bool holdsName(const foundation::String& name) const;
  // Whether entry `index` belongs to a map (marker, lumps, GL group) whose
  // marker bears this name, in any case.
  bool inMapNamed(std::uint32_t index, const foundation::String& name) const;

 private:
  std::vector<EntryContext> entries_;
  std::vector<MapContext> maps_;
  // The entries' names folded to upper case, packed into one number each, sorted.
  std::vector<std::uint64_t> nameKeys_;
};

// A name of up to 8 bytes folded to upper case and packed into one number, so
// that names compare without regard to case in one step. Longer names give 0.
std::uint64_t caselessKey(std::string_view name);

}  // namespace lumpwright::identify

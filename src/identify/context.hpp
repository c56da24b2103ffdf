#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/string.hpp"
#include "map/node_formats.hpp"
#include "wad/directory.hpp"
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
};

// The context of every entry: map markers by structure, namespaces and the
// names of the PNAMES lumps. The names are gathered once before the dump; the
// rest is worked out while the dump walks the directory, reading ahead in the
// file as far as a map reaches. So time is linear in the directory, and memory
// holds the patch names, one map and the open namespaces, never the directory.
class DirectoryContext {
 public:
  // Reads the header and the PNAMES lumps of the open file, which must stay
  // open while the context is used.
  static DirectoryContext read(wad::WadFile& file);

  // How many entries the file holds whole.
  std::uint32_t entryCount() const { return count_; }
  // The context of entry `index`; an empty one past the entries read. Asked in
  // directory order, as the dump asks, each entry costs constant time; an
  // earlier index walks again from the start.
  const EntryContext& entry(std::uint32_t index);
  // The map that entry `index` belongs to, or none; valid until the context is
  // asked about another entry.
  const MapContext* mapOf(std::uint32_t index);

  // Whether the directory holds an entry of this name, in any case: one pass
  // over the directory.
  bool holdsName(const foundation::String& name);
  // Whether entry `index` belongs to a map (marker, lumps, GL group) whose
  // marker bears this name, in any case.
  bool inMapNamed(std::uint32_t index, const foundation::String& name);

 private:
  // A stretch of the directory read in one piece.
  struct Block {
    std::vector<std::uint8_t> bytes;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };

  wad::DirEntry entryAt(std::uint32_t index);
  std::uint64_t keyAt(std::uint32_t index);
  const std::uint8_t* bytesAt(std::uint32_t index);
  void gatherPatchNames();
  void walkTo(std::uint32_t index);
  void restart();
  void step();
  Namespace innermost() const;
  void openNamespace(Namespace space, std::uint32_t index);
  void closeNamespace(Namespace space);
  void startMap(std::uint32_t index);
  void startGlGroup(std::uint32_t index);
  MapPart mapPartOf(std::uint32_t index);

  wad::WadFile* file_ = nullptr;
  std::uint64_t directoryStart_ = 0;
  std::uint32_t count_ = 0;
  std::array<Block, 2> blocks_;
  std::size_t lastBlock_ = 0;
  // The keys of the names that the PNAMES lumps list, sorted.
  std::vector<std::uint64_t> patchKeys_;

  // The walk: the next entry to walk and the context of the one before it.
  std::uint32_t next_ = 0;
  EntryContext current_;
  const MapContext* currentMap_ = nullptr;
  // For each namespace, the indexes of its open start markers, the innermost
  // last; the innermost namespace is the one whose last start is the latest.
  std::array<std::vector<std::uint32_t>, 6> openStarts_;
  // Start markers past the most that are kept, each closed by the next end of
  // its namespace.
  std::array<std::uint32_t, 6> untracked_{};
  std::size_t tracked_ = 0;
  // The map whose range the walk is in, its lumps' end, and a GL group of its
  // own (as a separate GL nodes file holds it).
  bool inMap_ = false;
  MapContext map_;
  std::uint32_t lumpsEnd_ = 0;
  bool inGlGroup_ = false;
  MapContext glGroup_;
};

// A name of up to 8 bytes folded to upper case and packed into one number, so
// that names compare without regard to case in one step. Longer names give 0.
std::uint64_t caselessKey(std::string_view name);

}  // namespace lumpwright::identify

#pragma once

#include <cstdint>

#include "catalogue/resource_type.hpp"

namespace lumpwright::identify {

// How one directory entry is rendered at the full level. The first group is
// what the catalogued kinds get; the rest comes from identification by context
// and content. The driver turns each into one formatter call.
enum class Rendering : std::uint16_t {
  // The not-known notice, then the hex dump.
  NotKnown,
  // The listing line alone: map and namespace markers.
  Nothing,
  Hex,
  Characters,
  Palettes,
  Colormaps,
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
  TextureTable,
  PatchNames,
  Picture,

  // A lump of length 0 that is no marker: one line that says so.
  Empty,
  // A lump that context calls a picture but that is none.
  NotAPicture,
  // Text lumps, written with the character dump.
  Text,
  // A comment line naming the format, then the hex dump.
  PngImage,
  JpegImage,
  MusMusic,
  MidiMusic,
  OggAudio,
  FlacAudio,
  Mp3Audio,
  WaveAudio,
  DmxSound,
  SpeakerSound,
  AcsBytecode,
  BmpImage,
  PcxImage,
  Fon1Font,
  Fon2Font,
  // A lump named as a demo whose first byte is a game version the
  // demo was recorded with.
  Demo,
  // A map's GL_PVS: a comment line, then the hex dump.
  GlPvs,

  // The fixed-record tables followed by the bytes after their last whole record.
  ThingsWithLeftover,
  LinedefsWithLeftover,
  SidedefsWithLeftover,
  VertexesWithLeftover,
  SegsWithLeftover,
  SsectorsWithLeftover,
  NodesWithLeftover,
  SectorsWithLeftover,
  PalettesWithLeftover,
  ColormapsWithLeftover,
  // THINGS and LINEDEFS of a map whose map lumps include BEHAVIOR.
  HexenThings,
  HexenLinedefs,
  // A node lump with an extended or GL nodes signature: a comment line, then hex.
  NodeSignature,
  // GL_SEGS, GL_SSECT and GL_NODES of a map whose GL_VERT has this signature.
  GlNodesGnd2,
  GlNodesGnd3,
  GlNodesGnd4,
  GlNodesGnd5,
  // GL_VERT and GL_SEGS of the first GL nodes version.
  GlVertexes,
  GlSegs,
  // Each block's list read at its own offset, inside the lump.
  BlockmapByOffsets,
  // Boom's tables of animations and switches.
  Animated,
  Switches,
};

// The rendering that a catalogued kind gets without identification.
Rendering catalogueRendering(catalogue::ResourceType type);

}  // namespace lumpwright::identify

#include "identify/map_renderings.hpp"

#include "map/node_formats.hpp"

namespace lumpwright::identify {

namespace {

bool named(const wad::DirEntry& entry, std::string_view upper) {
  return caselessKey(entry.name.view()) == caselessKey(upper);
}

// GL_SEGS, GL_SSECT and GL_NODES of a map whose GL_VERT has a signature: a
// lump that begins with a signature of its own (gNd3 in GL_SEGS, say) is named
// by it, the others by the map's.
Rendering glNodesOfVersion(wad::WadFile& file, const wad::DirEntry& entry, const map::NodeSignature& mapSignature) {
  if (map::readNodeSignature(file, entry).format == map::NodeFormat::Gl) return Rendering::NodeSignature;
  const std::string_view text = mapSignature.view();
  if (text == "gNd2") return Rendering::GlNodesGnd2;
  if (text == "gNd3") return Rendering::GlNodesGnd3;
  if (text == "gNd4") return Rendering::GlNodesGnd4;
  return Rendering::GlNodesGnd5;
}

}  // namespace

bool mapLumpRendering(wad::WadFile& file, const wad::DirEntry& entry, const EntryContext& context,
                      const MapContext* map, Rendering& rendering) {
  if (map == nullptr) return false;
  if (context.mapPart == MapPart::Lump) {
    if (named(entry, "THINGS")) {
      rendering = map->hasBehavior ? Rendering::HexenThings : Rendering::ThingsWithLeftover;
      return true;
    }
    if (named(entry, "LINEDEFS")) {
      rendering = map->hasBehavior ? Rendering::HexenLinedefs : Rendering::LinedefsWithLeftover;
      return true;
    }
    if (named(entry, "NODES") || named(entry, "SSECTORS") || named(entry, "SEGS") || named(entry, "ZNODES")) {
      if (map::readNodeSignature(file, entry).format != map::NodeFormat::None) {
        rendering = Rendering::NodeSignature;
        return true;
      }
      return false;
    }
    return false;
  }
  if (context.mapPart == MapPart::GlLump) {
    const bool signedMap = map->glVertexSignature.format != map::NodeFormat::None;
    if (named(entry, "GL_VERT")) {
      rendering = signedMap ? Rendering::NodeSignature : Rendering::GlVertexes;
      return true;
    }
    if (named(entry, "GL_SEGS")) {
      rendering = signedMap ? glNodesOfVersion(file, entry, map->glVertexSignature) : Rendering::GlSegs;
      return true;
    }
    if (named(entry, "GL_SSECT")) {
      rendering = signedMap ? glNodesOfVersion(file, entry, map->glVertexSignature) : Rendering::SsectorsWithLeftover;
      return true;
    }
    if (named(entry, "GL_NODES")) {
      rendering = signedMap ? glNodesOfVersion(file, entry, map->glVertexSignature) : Rendering::NodesWithLeftover;
      return true;
    }
  }
  return false;
}

bool boomTableRendering(const wad::DirEntry& entry, Rendering& rendering) {
  if (named(entry, "ANIMATED")) {
    rendering = Rendering::Animated;
    return true;
  }
  if (named(entry, "SWITCHES")) {
    rendering = Rendering::Switches;
    return true;
  }
  return false;
}

Rendering identifiedVariant(Rendering rendering) {
  switch (rendering) {
    case Rendering::Things:
      return Rendering::ThingsWithLeftover;
    case Rendering::Linedefs:
      return Rendering::LinedefsWithLeftover;
    case Rendering::Sidedefs:
      return Rendering::SidedefsWithLeftover;
    case Rendering::Vertexes:
      return Rendering::VertexesWithLeftover;
    case Rendering::Segs:
      return Rendering::SegsWithLeftover;
    case Rendering::Ssectors:
      return Rendering::SsectorsWithLeftover;
    case Rendering::Nodes:
      return Rendering::NodesWithLeftover;
    case Rendering::Sectors:
      return Rendering::SectorsWithLeftover;
    case Rendering::Palettes:
      return Rendering::PalettesWithLeftover;
    case Rendering::Colormaps:
      return Rendering::ColormapsWithLeftover;
    case Rendering::Blockmap:
      return Rendering::BlockmapByOffsets;
    default:
      return rendering;
  }
}

}  // namespace lumpwright::identify

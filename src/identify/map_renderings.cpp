/*
 * Chooses renderings that a name alone cannot settle, because they depend on the map around a
 * lump, on a signature or on the wish to see leftover bytes. mapLumpRendering and
 * boomTableRendering write `rendering` just when they return true, so a caller can try them in
 * turn and go on with other tests after a false. identifiedVariant instead adapts a rendering that
 * has already been chosen.
 */
#include "identify/map_renderings.hpp"

#include "identify/formats.hpp"
#include "map/node_formats.hpp"

namespace lumpwright::identify {

namespace {

bool named(const wad::DirEntry& entry, std::string_view upper) {
  return caselessKey(entry.name.view()) == caselessKey(upper);
}

// The rendering of a node lump in a later node builder's format, which names
// its signature.
Rendering nodeFormatRendering(const map::NodeSignature& signature) {
  // Whatever is not Extended becomes GlNodes, so callers must rule out a signature of format None
  // first.
  const Rendering kind = signature.format == map::NodeFormat::Extended ? Rendering::ExtendedNodes : Rendering::GlNodes;
  return kind.withSignature(signature.view());
}

// GL_SEGS, GL_SSECT and GL_NODES of a map whose GL_VERT has a signature: a
// lump that begins with a signature of its own (gNd3 in GL_SEGS, say) is named
// by it, the others by the map's.
Rendering glNodesOfVersion(wad::WadFile& file, const wad::DirEntry& entry, const map::NodeSignature& mapSignature) {
  const map::NodeSignature own = map::readNodeSignature(file, entry);
  // A lump with no signature, or with an Extended one, takes the map's.
  return nodeFormatRendering(own.format == map::NodeFormat::Gl ? own : mapSignature);
}

}  // namespace

bool mapLumpRendering(wad::WadFile& file, const wad::DirEntry& entry, const EntryContext& context,
                      const MapContext* map, Rendering& rendering) {
  if (map == nullptr) return false;
  if (context.mapPart == MapPart::Lump) {
    if (named(entry, "THINGS")) {
      // BEHAVIOR marks the Hexen record layout, which the lump's own name does not show.
      rendering = map->hasBehavior ? Rendering::HexenThings : Rendering(Rendering::Things).withLeftoverShown();
      return true;
    }
    if (named(entry, "LINEDEFS")) {
      rendering = map->hasBehavior ? Rendering::HexenLinedefs : Rendering(Rendering::Linedefs).withLeftoverShown();
      return true;
    }
    if (named(entry, "NODES") || named(entry, "SSECTORS") || named(entry, "SEGS") || named(entry, "ZNODES")) {
      const map::NodeSignature signature = map::readNodeSignature(file, entry);
      // Ordinary nodes have no signature: the false sends them on to the caller's later tests.
      if (signature.format == map::NodeFormat::None) return false;
      rendering = nodeFormatRendering(signature);
      return true;
    }
    return false;
  }
  if (context.mapPart == MapPart::GlLump) {
    // GL_VERT speaks for the whole group. Without a signature there, the map has the first GL
    // version, whose GL_SSECT and GL_NODES are rendered like SSECTORS and NODES.
    const bool signedMap = map->glVertexSignature.format != map::NodeFormat::None;
    if (named(entry, "GL_VERT")) {
      rendering = signedMap ? nodeFormatRendering(map->glVertexSignature) : Rendering::GlVertexes;
      return true;
    }
    if (named(entry, "GL_SEGS")) {
      rendering = signedMap ? glNodesOfVersion(file, entry, map->glVertexSignature) : Rendering::GlSegs;
      return true;
    }
    if (named(entry, "GL_SSECT")) {
      rendering = signedMap ? glNodesOfVersion(file, entry, map->glVertexSignature)
                            : Rendering(Rendering::Ssectors).withLeftoverShown();
      return true;
    }
    if (named(entry, "GL_NODES")) {
      rendering = signedMap ? glNodesOfVersion(file, entry, map->glVertexSignature)
                            : Rendering(Rendering::Nodes).withLeftoverShown();
      return true;
    }
  }
  return false;
}

// The name alone decides here, and identifyEntry asks before it looks at namespaces, so the name
// wins inside one too.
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
  switch (formatOf(rendering.kind).identified) {
    case Identified::AsItIs:
      return rendering;
    case Identified::WithLeftover:
      return rendering.withLeftoverShown();
    case Identified::ByOffsets:
      // This replaces the rendering passed in, so nothing set on that one is carried over.
      return Rendering::BlockmapByOffsets;
  }
  // Reached by no named enumerator. With no default in the switch, a compiler can warn when a new
  // one lacks its case.
  return rendering;
}

}  // namespace lumpwright::identify

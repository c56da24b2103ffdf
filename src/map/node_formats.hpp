#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "wad/formatter.hpp"

namespace lumpwright::map {

// Node builders of later engines write their own formats into the node lumps
// and mark them with a four-byte signature at the lump's start.
enum class NodeFormat {
  None,      // no signature: the DOOM tables (or GL nodes of the first version)
  Extended,  // XNOD or ZNOD, in NODES, SSECTORS, SEGS or ZNODES
  Gl,        // XGLN, XGL2, XGL3, ZGLN, ZGL2, ZGL3 in those lumps; gNd2 to gNd5 in GL_ lumps
};

struct NodeSignature {
  NodeFormat format = NodeFormat::None;
  std::array<char, 4> text{};
  std::string_view view() const { return {text.data(), text.size()}; }
};

// The signature at the start of a lump named `lumpName` (any case), given its
// first bytes: only the signatures that lump can carry count.
NodeSignature nodeSignatureOf(std::string_view lumpName, std::span<const std::uint8_t> firstBytes);
// The same, read from the lump (at most four bytes).
NodeSignature readNodeSignature(wad::WadFile& file, const wad::DirEntry& entry);

// For a node lump in a later node builder's format (the kinds ExtendedNodes and
// GlNodes): "// extended nodes " or "// GL nodes " and the signature the
// rendering names, then the hex dump of the whole lump. Never fake records.
void dumpNodeSignature(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                       const wad::Rendering& rendering);

// GL nodes of the first version, whose GL_VERT has no signature: tables in the
// style of the DOOM tables, each followed by the bytes after its last whole
// record, if any. GL_SSECT and GL_NODES have the layout of SSECTORS and NODES
// and take their tables (dumpSsectors, dumpNodes, with the leftover shown).
void dumpGlVertexes(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                    const wad::Rendering& rendering);
void dumpGlSegs(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                const wad::Rendering& rendering);

}  // namespace lumpwright::map

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lumpwright::wad {

// How one directory entry is rendered at the full level: its kind, which names
// the format module, and the facts that the kind's variants differ in. The
// first group of kinds is what the catalogued names get; the rest comes from
// identification by context and content.
enum class RenderingKind : std::uint16_t {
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

  // THINGS and LINEDEFS of a map whose map lumps include BEHAVIOR.
  HexenThings,
  HexenLinedefs,
  // A node lump in a later node builder's format: a comment line naming the
  // signature (extended nodes XNOD, ZNOD; GL nodes XGLN ... gNd5), then hex.
  ExtendedNodes,
  GlNodes,
  // GL_VERT and GL_SEGS of the first GL nodes version.
  GlVertexes,
  GlSegs,
  // Each block's list read at its own offset, inside the lump.
  BlockmapByOffsets,
  // Boom's tables of animations and switches.
  Animated,
  Switches,
  // A kind added here moves renderingKindCount to after it.
};

// How many kinds there are: the last one's number and one.
inline constexpr std::size_t renderingKindCount = static_cast<std::size_t>(RenderingKind::Switches) + 1;

struct Rendering {
  using enum RenderingKind;

  Rendering() = default;
  // A kind without facts; kinds convert freely, as most renderings need none.
  Rendering(RenderingKind of) : kind(of) {}  // NOLINT(google-explicit-constructor)

  // The same kind with the bytes after the last whole record shown.
  Rendering withLeftoverShown() const {
    Rendering shown = *this;
    shown.leftoverShown = true;
    return shown;
  }
  // The same kind naming `text` (four characters) as its signature.
  Rendering withSignature(std::string_view text) const {
    Rendering named = *this;
    for (std::size_t i = 0; i < named.signature.size() && i < text.size(); ++i) named.signature[i] = text[i];
    return named;
  }
  std::string_view signatureText() const { return {signature.data(), signature.size()}; }
  // The same kind with a picture column at an earlier column's offset naming
  // that column instead of showing the same posts again.
  Rendering withSharedPostsNamed() const {
    Rendering named = *this;
    named.sharedPostsNamed = true;
    return named;
  }

  bool operator==(const Rendering&) const = default;

  RenderingKind kind = NotKnown;
  // Fixed-record tables, palettes and colour maps: the bytes after the last
  // whole record follow, counted and hex-dumped (--identify).
  bool leftoverShown = false;
  // Extended and GL nodes: the signature the comment line names.
  std::array<char, 4> signature{};
  // Pictures that passed the picture check (--identify): a column that shares
  // an earlier column's posts names it.
  bool sharedPostsNamed = false;
};

}  // namespace lumpwright::wad

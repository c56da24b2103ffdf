#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "wad/formatter.hpp"
#include "wad/lump_reading.hpp"
#include "wad/lump_view.hpp"
#include "wad/rendering.hpp"

// The one table of lump formats: for each rendering kind, what the dump, the
// source, the builder, the images and identification need of the module that
// handles it. Every job looks the kind up here; adding a format is a module
// and one row.
namespace lumpwright::identify {

// What an entry can be shown as as an image, by the identification of --identify.
enum class ImageKind : std::uint8_t {
  Picture,
  // Context calls it a picture, but it fails the picture check.
  NotAPicture,
  // A flat namespace entry or a catalogued flat; its length decides its size.
  Flat,
  Palettes,
  Colormaps,
  // A lump that is a PNG file already.
  Png,
  // Anything else.
  None,
};

// How --identify renders a lump that its name alone renders as a kind.
enum class Identified : std::uint8_t {
  AsItIs,
  // The bytes after the last whole record follow, counted and hex-dumped.
  WithLeftover,
  // A BLOCKMAP's lists each read at their own offsets.
  ByOffsets,
};

// How the folder form (--unpack) holds a lump as a file of its own: a picture
// or a flat as an indexed PNG, a DMX sound as a WAV file, or a copy of its
// bytes; None keeps it rendered in the folder's text.
enum class FolderForm : std::uint8_t { None, Picture, Flat, Sound, Copy };

struct FolderFile {
  FolderForm form = FolderForm::None;
  // The subfolder and the file name's extension.
  std::string_view folder = {};
  std::string_view extension = {};
};

// How --diff compares two renderings of a kind, for the lines that differ.
enum class Comparison : std::uint8_t {
  // Row by row: a row begins with its number or offset, and the lines after
  // it that begin with a blank go with it (a picture column's posts, a block's
  // long list); a comment or a line of words heads the rows under it. A row's
  // number counts for nothing when rows are matched, so that a row put in or
  // taken out does not change the rows after it.
  Rows,
  // The same, where a line that begins with a name is a row too: a texture,
  // with its patches on the lines after it.
  NamedRows,
  // A line diff under the numbers of the lines.
  Text,
  // The pairs of sectors of a REJECT whose bit differs.
  Pairs,
};

// Reads a rendering back into the lump's bytes (--build). Matched only by the
// lines of the format's own heading; a lump of more than `largest` bytes is
// refused before it takes the memory.
using Reader = wad::LumpReading (*)(std::span<const std::string_view> lines, std::uint64_t largest);

struct Format {
  wad::RenderingKind kind;
  // What the lump is, for a message that refuses it as an image ("a map
  // lump", "text"); empty where its resource type says it.
  std::string_view what;
  // The rendering after the listing line, at the full level.
  wad::Formatter render;
  // The rendering read back; none for a hex dump or a text, which the builder
  // reads as such, and for a rendering that does not give the bytes back,
  // which the source carries as hex after it.
  Reader read = nullptr;
  // What --png and --png-all can draw of it.
  ImageKind image = ImageKind::None;
  // A raw lump that is a flat where flats stand (its bytes may begin like a
  // sound's header by chance).
  bool flatWhereFlatsStand = false;
  Identified identified = Identified::AsItIs;
  // The rendering with the lines a source adds to it for a lump whose plain
  // rendering does not read back; empty when that does not help.
  std::string (*sourceText)(std::string_view rendering, std::span<const std::uint8_t> bytes) = nullptr;
  Comparison compared = Comparison::Rows;
  // Whether the dump ends the program at this lump; a source then renders it
  // as nothing and carries its bytes.
  bool (*stopsTheDump)(const wad::LumpView& lump) = nullptr;
  // Whether the rendering of a lump whose bytes the file holds whole reads
  // back, known from its bytes; none where only reading it back tells.
  wad::Exactness (*exactness)(std::span<const std::uint8_t> bytes) = nullptr;
  // Whether its rendering may need more memory than there is (a REJECT's
  // analysis of scattered bits): a source then renders it apart, in memory,
  // and carries its bytes where it runs out.
  bool rendersApart = false;
  // The file of the folder form, where it has one.
  FolderFile file = {};
};

// The file of the folder form of a lump of this rendering, its image kind
// told: a flat where flats stand is one, whatever its rendering.
FolderFile folderFileOf(wad::RenderingKind kind, ImageKind image);

// The module of a kind.
const Format& formatOf(wad::RenderingKind kind);

// Every format, in the order of their kinds: the builder tries their readers
// in turn.
std::span<const Format> formats();

}  // namespace lumpwright::identify

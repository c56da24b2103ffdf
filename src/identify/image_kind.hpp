#pragma once

#include <cstdint>
#include <string_view>

#include "identify/context.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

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

struct ImageIdentity {
  ImageKind kind = ImageKind::None;
  // For None, what the entry is instead: "a map lump", "text", "a DMX sound".
  std::string_view what;
};

// The image kind of entry `index` of the directory. Leaves the file position as
// it found it.
ImageIdentity identifyImage(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index,
                            DirectoryContext& context);

}  // namespace lumpwright::identify

#pragma once

#include <cstdint>
#include <string_view>

#include "identify/context.hpp"
#include "identify/formats.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

struct ImageIdentity {
  ImageKind kind = ImageKind::None;
  // For None, what the entry is instead: "a map lump", "text", "a DMX sound".
  std::string_view what;
};

// The image kind of an entry that is rendered so, in its place.
ImageKind imageKindOf(const wad::Rendering& rendering, const wad::DirEntry& entry, const EntryContext& context);

// The image kind of entry `index` of the directory. Leaves the file position as
// it found it.
ImageIdentity identifyImage(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index,
                            DirectoryContext& context);

}  // namespace lumpwright::identify

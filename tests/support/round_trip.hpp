#pragma once

#include <cstdint>
#include <string>

#include "driver/build_wad.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {

// The source text of the WAD file at `path`, as --source writes it.
std::string sourceOf(const std::string& path);

// The WAD that --build writes from `text`, holding lumps of at most
// `heldInMemory` bytes in all in memory; a text that cannot be built throws
// driver::SourceError.
Bytes buildFrom(const std::string& text, std::uint64_t heldInMemory = driver::BuildOptions{}.heldInMemory);

// The WAD that --build DIR writes from the folder that --unpack FILE DIR
// writes of the WAD file at `path`, with no lump held in memory; a folder that cannot be built throws
// driver::SourceError or driver::FolderFileError.
Bytes folderRoundTrip(const std::string& path);

// The bytes of a file.
Bytes fileBytes(const std::string& path);

}  // namespace lumpwright::testing

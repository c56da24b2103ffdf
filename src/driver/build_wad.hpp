#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/errors.hpp"
#include "foundation/progress.hpp"
#include "graphics/pixels.hpp"

namespace lumpwright::driver {

using foundation::FolderFileError;
using foundation::OutputFileError;
using foundation::SourceError;

// Reads the source text at `textPath` ("-" for standard input) and writes the
// WAD it describes to `outPath`, through a temporary file in the same folder
// renamed into place; on an error `outPath` is left as it was. Throws
// SourceError for a text that cannot be built, OutputFileError when the output
// cannot be written.
//
struct BuildOptions {
  // The text is this folder's (--build DIR) and its references read the
  // folder's files, throwing FolderFileError for a file that cannot be read
  // or is no lump.
  const std::string* folder = nullptr;
  // The colours of an image in colours where the text has no PLAYPAL.
  std::optional<graphics::Palette> palette;
  // Told the bytes of the text read so far after each entry, of its size
  // (0 for standard input).
  foundation::Progress progress;
  // The bytes of lumps held in memory until the WAD is written; the rest wait
  // in a temporary file.
  std::uint64_t heldInMemory = std::uint64_t{16} << 20;
};
void buildWad(const std::string& textPath, const std::string& outPath, const BuildOptions& options = {});

}  // namespace lumpwright::driver

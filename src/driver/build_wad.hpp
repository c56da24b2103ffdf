#pragma once

#include <optional>
#include <string>

#include "foundation/errors.hpp"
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
// With `folderPath`, the text is a folder's (--build DIR) and its references
// read the folder's files, throwing FolderFileError for a file that cannot be
// read or is no lump; an image in colours takes the colours of the text's own
// PLAYPAL, else `palette`.
void buildWad(const std::string& textPath, const std::string& outPath, const std::string* folderPath = nullptr,
              std::optional<graphics::Palette> palette = std::nullopt);

}  // namespace lumpwright::driver

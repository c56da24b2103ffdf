#pragma once

#include <string>

#include "foundation/errors.hpp"

namespace lumpwright::driver {

using foundation::OutputFileError;
using foundation::SourceError;

// Reads the source text at `textPath` ("-" for standard input) and writes the
// WAD it describes to `outPath`, through a temporary file in the same folder
// renamed into place; on an error `outPath` is left as it was. Throws
// SourceError for a text that cannot be built, OutputFileError when the output
// cannot be written.
void buildWad(const std::string& textPath, const std::string& outPath);

}  // namespace lumpwright::driver

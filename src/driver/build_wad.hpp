#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumpwright::driver {

// A source text that cannot be built: the line it was found on (from 1) and
// what is wrong there.
struct SourceError {
  std::uint64_t line;
  std::string message;
};

// The output file that cannot be written, and why.
struct OutputFileError {
  std::string message;
};

// Reads the source text at `textPath` ("-" for standard input) and writes the
// WAD it describes to `outPath`, through a temporary file in the same folder
// renamed into place; on an error `outPath` is left as it was. Throws
// SourceError for a text that cannot be built, OutputFileError when the output
// cannot be written.
void buildWad(const std::string& textPath, const std::string& outPath);

}  // namespace lumpwright::driver

#pragma once

#include <string_view>

namespace lumpwright::cli {

// Whether a first argument begins the image command line: --png, --png-all,
// --palette or --texture.
bool isImageOption(std::string_view argument);

// --png [--palette WAD] [--texture] FILE NAME writes one image as a PNG on
// standard output; --png-all [--palette WAD] FILE DIR writes every picture,
// flat and texture into DIR. The options come before FILE, in any order. A
// refusal is one line on standard error and status 1. Returns the status.
int runImageCommand(int argc, char** argv);

}  // namespace lumpwright::cli

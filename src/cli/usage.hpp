#pragma once

namespace lumpwright::cli {

// The usage text: how to call the program, 16 lines.
void printUsage();

}  // namespace lumpwright::cli

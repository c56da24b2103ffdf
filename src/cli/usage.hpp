#pragma once

namespace lumpwright::cli {

// The usage text: how to call the program, 16 lines.
void printUsage();

// The options, after the usage text of --help.
void printOptions();

}  // namespace lumpwright::cli

#pragma once

namespace lumpwright::cli {

// Whether the command line is --unpack or --build, with --palette WAD before
// or after the command word.
bool isFolderCommand(int argc, char** argv);

// --unpack [--palette WAD] FILE DIR writes the folder form of FILE into DIR;
// --build [--palette WAD] TEXT OUT, or DIR OUT, builds a source text or a
// folder back into a WAD. A text or folder that cannot be built is told as
// "TEXT:LINE: what is wrong" or "DIR/FILE: what is wrong" with status 2, an
// output that cannot be written with status 6. Returns the status.
int runFolderCommand(int argc, char** argv);

}  // namespace lumpwright::cli

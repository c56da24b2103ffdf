#pragma once

namespace lumpwright::cli {

// Whether the command line is a comparison: --diff or --layout among the
// options before the first argument that is none.
bool isDiffCommand(int argc, char** argv);

// [-i] --diff [--layout] OLD NEW writes how NEW differs from OLD. The options
// may stand anywhere, up to a "--" after which every argument is a file; -i
// changes nothing, as the comparison always identifies. Returns 0 when the
// files do not differ, 1 when they do, and 2 for any trouble (a wrong command
// line, a file that cannot be opened, standard output that cannot be written,
// memory run out), after one line on standard error.
int runDiffCommand(int argc, char** argv);

}  // namespace lumpwright::cli

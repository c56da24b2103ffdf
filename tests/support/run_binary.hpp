#pragma once

#include <string>
#include <vector>

namespace lumpwright::testing {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the built lumpwright binary with `args`; `prefix` goes before it on the
// shell line (an environment setting, setpriv ...). Standard input is empty.
RunResult runLumpwright(const std::vector<std::string>& args, const std::string& prefix = "");

// Runs `command` with sh, standard input empty; gives its status and what it
// wrote to standard output and standard error.
RunResult runShell(const std::string& command);

// Runs the binary with standard output and standard error on a new terminal,
// whose text is `out`; status -1 where no pseudo-terminal can be opened.
RunResult runOnTerminal(const std::vector<std::string>& args);

// Whether `program` is found on the PATH.
bool haveProgram(const std::string& program);

// A new empty folder of the test's own, removed with the test's temporary files.
std::string newTempFolder();

// The whole content of a file, empty when it cannot be read.
std::string readFile(const std::string& path);

// Single-quotes `text` for the shell.
std::string shellQuote(const std::string& text);

// The real WADs of Debian's freedoom and freedm packages that are installed.
std::vector<std::string> installedFreedoomWads();

// A WAD's file name without its folder and extension, to name the test cases
// of each installed WAD.
std::string wadStem(const std::string& path);

}  // namespace lumpwright::testing

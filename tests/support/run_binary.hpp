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

// Single-quotes `text` for the shell.
std::string shellQuote(const std::string& text);

// The real WADs of Debian's freedoom and freedm packages that are installed.
std::vector<std::string> installedFreedoomWads();

}  // namespace lumpwright::testing

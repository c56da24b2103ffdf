/*
 * Runs commands through the shell with both outputs sent to temporary files, which are read back
 * once the command has ended, and builds the tests' small folder, file and program checks around
 * that.
 */
#include "cli/shell_command.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

RunResult runShell(const std::string& command) {
  const std::string outPath = writeTempFile({}, "stdout");
  const std::string errPath = writeTempFile({}, "stderr");
  // The line end before the closing brace ends the group even after a trailing comment, and the
  // group puts the redirections around a whole pipeline.
  const std::string line = "{ " + command + "\n} </dev/null >" + shellQuote(outPath) + " 2>" + shellQuote(errPath);
  const int raw = std::system(line.c_str());
  // A command ended by a signal has no exit status and gives -1.
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, readFile(outPath), readFile(errPath)};
}

bool haveProgram(const std::string& program) { return runShell("command -v " + shellQuote(program)).status == 0; }

std::string newTempFolder() {
  const std::filesystem::path marker = writeTempFile({}, "folder");
  std::filesystem::remove(marker);
  return marker.parent_path().string();
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace lumpwright::testing

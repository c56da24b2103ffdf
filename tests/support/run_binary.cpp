/*
 * Runs shell commands and the built binary for the tests and collects status and output.
 * runLumpwright quotes its arguments into one command and hands it to runShell, which sends both
 * output streams to temporary files and reads them back after the command ends.
 */
#include "support/run_binary.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'') {
      // Nothing can be escaped inside single quotes, so this closes them, adds an escaped quote
      // and reopens them: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  quoted.push_back('\'');
  return quoted;
}

RunResult runShell(const std::string& command) {
  const std::string outPath = writeTempFile({}, "stdout");
  const std::string errPath = writeTempFile({}, "stderr");
  std::string line = "{ ";
  // The braces make the redirections apply to the whole command, even a list or pipeline. The
  // newline ends its last part, which the closing brace needs.
  line.append(command).append("\n} </dev/null >").append(shellQuote(outPath)).append(" 2>").append(shellQuote(errPath));
  const int raw = std::system(line.c_str());
  // -1 stands for a shell that did not exit normally or could not be started.
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, readFile(outPath), readFile(errPath)};
}

RunResult runLumpwright(const std::vector<std::string>& args, const std::string& prefix) {
  // The prefix stays unquoted so that the shell can read it as settings or a program with
  // arguments.
  std::string command = prefix;
  command.append(" ").append(shellQuote(LUMPWRIGHT_BINARY));
  for (const auto& arg : args) command.append(" ").append(shellQuote(arg));
  return runShell(command);
}

bool haveProgram(const std::string& program) { return runShell("command -v " + shellQuote(program)).status == 0; }

std::string newTempFolder() {
  const std::filesystem::path marker = writeTempFile({}, "folder");
  // Only the marker goes; its folder stays and is the result.
  std::filesystem::remove(marker);
  return marker.parent_path().string();
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> installedFreedoomWads() {
  std::vector<std::string> found;
  for (const char* name : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    std::string path = "/usr/share/games/doom/";
    path.append(name);
    if (std::filesystem::exists(path)) found.push_back(path);
  }
  return found;
}

std::string wadStem(const std::string& path) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is kept.
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

}  // namespace lumpwright::testing

/*
 * Runs the built binary and other commands as child processes and gathers their status and text.
 * Shell runs send both outputs to temporary files that are read after the command ends; the
 * terminal run forks onto a pseudo-terminal instead, where both outputs arrive mixed in one
 * stream. In both, a child that did not exit normally has status -1.
 */
#include "support/run_binary.hpp"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds \'
// and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'') {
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
  // The braces make the redirections cover a whole list such as "a; b", and the newline before the
  // closing one ends the command.
  std::string line = "{ ";
  line.append(command).append("\n} </dev/null >").append(shellQuote(outPath)).append(" 2>").append(shellQuote(errPath));
  const int raw = std::system(line.c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, readFile(outPath), readFile(errPath)};
}

RunResult runLumpwright(const std::vector<std::string>& args, const std::string& prefix) {
  std::string command = prefix;
  command.append(" ").append(shellQuote(LUMPWRIGHT_BINARY));
  for (const auto& arg : args) command.append(" ").append(shellQuote(arg));
  return runShell(command);
}

bool haveProgram(const std::string& program) { return runShell("command -v " + shellQuote(program)).status == 0; }

std::string newTempFolder() {
  // The empty file is written only to get its folder, which is left empty once the file is
  // removed.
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
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

RunResult runOnTerminal(const std::vector<std::string>& args) {
  // execv takes pointers to mutable characters, so the arguments are copied, and the copies must
  // outlive the call.
  std::vector<std::string> copies = args;
  std::string binary = LUMPWRIGHT_BINARY;
  std::vector<char*> argv{binary.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return {-1, "", ""};
  if (child == 0) {
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit keeps the child from running the test process's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  RunResult run{-1, "", ""};
  char block[4096];
  // A terminal whose other side has closed answers EIO rather than 0.
  for (ssize_t got; (got = read(terminal, block, sizeof block)) > 0;)
    run.out.append(block, static_cast<std::size_t>(got));
  close(terminal);
  int status = 0;
  // Waiting comes after reading, since a child with more text than the terminal holds would block
  // and not exit.
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace lumpwright::testing

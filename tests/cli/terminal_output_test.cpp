// On a terminal the writer sends each line out as soon as it ends; into a pipe
// it gathers large blocks. The count of write calls the binary made (from
// /proc, read while the ended process waits to be reaped) tells the two apart.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/text_checks.hpp"

namespace lumpwright::testing {
namespace {

struct Outcome {
  bool started = false;  // false when no terminal or pipe could be made
  std::string out;
  long writes = -1;  // write calls of the binary
  int status = -1;
};

// Runs the binary with `args`, its standard output a terminal or a pipe.
Outcome runOnto(bool terminal, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = LUMPWRIGHT_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int output = -1;
  pid_t child = -1;
  if (terminal) {
    child = forkpty(&output, nullptr, nullptr, nullptr);
  } else {
    int ends[2];
    if (pipe(ends) != 0) return {};
    child = fork();
    if (child == 0) dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    output = ends[0];
  }
  if (child < 0) return {};
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome run;
  run.started = true;
  char block[4096];
  // A terminal whose other side has closed answers EIO rather than 0.
  for (ssize_t got; (got = read(output, block, sizeof block)) > 0;)
    run.out.append(block, static_cast<std::size_t>(got));
  close(output);
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) == 0) {
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    for (std::string word; io >> word;) {
      if (word == "syscw:") io >> run.writes;
    }
  }
  waitpid(child, &run.status, 0);
  return run;
}

TEST(TerminalOutput, LinesReachATerminalAsTheyEndAndAPipeInBlocks) {
  const std::string sample = std::string(LUMPWRIGHT_SOURCE_DIR) + "/examples/sample.wad";
  for (const char* level : {"brief", "full"}) {
    SCOPED_TRACE(level);
    const Outcome piped = runOnto(false, {sample, level});
    const Outcome shown = runOnto(true, {sample, level});
    // A chroot without /dev/pts mounted has no pseudo-terminals to give.
    if (!shown.started) GTEST_SKIP() << "no pseudo-terminal can be opened here";
    ASSERT_EQ(piped.status, 0);
    ASSERT_EQ(shown.status, 0);
    const auto lines = static_cast<long>(countOf(piped.out, "\n"));
    // The terminal turns each line end into "\r\n" and shows the same lines.
    EXPECT_EQ(static_cast<long>(countOf(shown.out, "\r\n")), lines);
    // The whole dump fits one block of the writer (the sanitizers' runtime makes
    // a write call or two of its own).
    EXPECT_LE(piped.writes, 3);
    // A line at a time, apart from the few texts of several lines printed in one
    // piece (the dump header, table headings).
    EXPECT_GE(4 * shown.writes, 3 * lines) << shown.writes << " writes for " << lines << " lines";
  }
}

}  // namespace
}  // namespace lumpwright::testing

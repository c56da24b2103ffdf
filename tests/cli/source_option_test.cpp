// --source and --build through the program: a round trip through a pipe, and
// the form of an error.

#include <gtest/gtest.h>

#include <string>

#include "support/round_trip.hpp"
#include "support/run_binary.hpp"

namespace lumpwright::testing {
namespace {

const std::string sampleWad = std::string(LUMPWRIGHT_SOURCE_DIR) + "/examples/sample.wad";

// The sample's source text, written into `folder`; its path.
std::string sampleSource(const std::string& folder) {
  // The shell's redirection creates the file, so run.out stays empty and only run.err can tell why
  // a dump failed. EXPECT is used because gtest's ASSERT macros return without a value and do not
  // compile in a function that returns one.
  const std::string path = folder + "/sample.txt";
  const RunResult run = runShell(shellQuote(LUMPWRIGHT_BINARY) + " --source " + sampleWad + " > " + path);
  EXPECT_EQ(run.status, 0) << run.err;
  return path;
}

TEST(SourceOption, TheSourceBuiltFromStandardInputGivesTheFileBack) {
  const std::string out = newTempFolder() + "/built.wad";
  // The second argument of runLumpwright is shell text put in front of the command. Here it ends
  // in a pipe, so the dump of the sample becomes the standard input that "-" stands for.
  const RunResult run =
      runLumpwright({"--build", "-", out}, "\"" + std::string(LUMPWRIGHT_BINARY) + "\" --source " + sampleWad + " |");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(fileBytes(out) == fileBytes(sampleWad));
}

TEST(SourceOption, AnErrorNamesTheTextAndTheLine) {
  const std::string out = newTempFolder() + "/built.wad";
  const RunResult run = runLumpwright({"--build", "-", out}, "printf '// one\\nhello\\n' |");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "-:2: not a source text: this line is no comment\n");
  EXPECT_EQ(run.out, "");
}

TEST(SourceOption, MessagesEscapeTheControlBytesOfTheTextAndItsPath) {
  const std::string folder = newTempFolder();
  const std::string text = folder + "/bad\x1b[2J.txt";
  runShell("printf '// one\\n\\033]0;pwned\\007\\n' > " + shellQuote(text));
  const RunResult run = runLumpwright({"--build", text, folder + "/out.wad"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, folder + "/bad\\x1b[2J.txt:2: not a source text: this line is no comment\n");
  const RunResult unwritable = runLumpwright({"--build", sampleSource(folder), folder + "/no\x07dir/out.wad"});
  EXPECT_EQ(unwritable.status, 6);
  EXPECT_EQ(unwritable.err.find('\x07'), std::string::npos) << unwritable.err;
}

TEST(SourceOption, AnOutputThatIsNoRegularFileIsWrittenInPlaceAndAFileKeepsItsMode) {
  const std::string folder = newTempFolder();
  const std::string text = sampleSource(folder);
  // A pipe's reader gets the WAD, and the pipe stays a pipe.
  const std::string fifo = folder + "/pipe";
  // Opening a FIFO for writing blocks until it has a reader, so cat starts first, in the
  // background. The wait lets cat finish read.wad before it is compared, and test -p comes last so
  // that a pipe replaced by a regular file fails the status.
  const RunResult piped =
      runShell("mkfifo " + fifo + " && { cat " + fifo + " > " + folder + "/read.wad & " +
               shellQuote(LUMPWRIGHT_BINARY) + " --build " + text + " " + fifo + " && wait; } && test -p " + fifo);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(fileBytes(folder + "/read.wad") == fileBytes(sampleWad));
  const std::string kept = folder + "/kept.wad";
  runShell("printf x > " + kept + " && chmod 640 " + kept);
  ASSERT_EQ(runLumpwright({"--build", text, kept}).status, 0);
  EXPECT_EQ(runShell("stat -c %a " + kept).out, "640\n");
  EXPECT_TRUE(fileBytes(kept) == fileBytes(sampleWad));
}

TEST(SourceOption, AFileSizeLimitFailsTheWriteAndLeavesNoFileBehind) {
  const std::string folder = newTempFolder();
  const std::string text = sampleSource(folder);
  // The limit holds for this one shell and what it starts. A write past it raises SIGXFSZ, which
  // ends a process by default, so the message and status 6 also show that the program outlives the
  // signal and gets the error from the write.
  const RunResult build = runLumpwright({"--build", text, folder + "/out.wad"}, "ulimit -f 2;");
  EXPECT_EQ(build.status, 6);
  EXPECT_EQ(build.err, "cannot write " + folder + "/out.wad: File too large\n");
  // With -A, names that begin with a dot are listed too, so a leftover temporary file would show
  // as well as a partial out.wad.
  EXPECT_EQ(runShell("ls -A " + folder).out, "sample.txt\n");
  const RunResult dump =
      runShell("ulimit -f 2; " + shellQuote(LUMPWRIGHT_BINARY) + " " + sampleWad + " full > " + folder + "/dump.txt");
  EXPECT_EQ(dump.status, 4);
  EXPECT_EQ(dump.err, "error writing standard output\n");
}

TEST(SourceOption, ATextSavedWithCrLfLineEndsBuildsAsItsLfText) {
  const std::string folder = newTempFolder();
  const std::string text = sampleSource(folder);
  ASSERT_EQ(runShell("sed 's/$/\\r/' " + text + " > " + folder + "/crlf.txt").status, 0);
  const RunResult run = runLumpwright({"--build", folder + "/crlf.txt", folder + "/out.wad"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fileBytes(folder + "/out.wad") == fileBytes(sampleWad));
  // A line of LF alone among CR LF ones is refused, as it is not known which
  // line ends the text meant.
  ASSERT_EQ(runShell("sed '5s/\\r$//' " + folder + "/crlf.txt > " + folder + "/mixed.txt").status, 0);
  const RunResult mixed = runLumpwright({"--build", folder + "/mixed.txt", folder + "/out.wad"});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.err, folder + "/mixed.txt:5: this line ends with LF alone, where the text's lines end with CR LF\n");
}

}  // namespace
}  // namespace lumpwright::testing

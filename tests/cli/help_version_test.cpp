// -h, --help and --version as the one argument, and the command lines around
// them that must keep their old meaning.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// The usage text as a run without arguments prints it.
std::string usageText() {
  static const std::string text = runLumpwright({}).out;
  return text;
}

// What -h and --help print: the usage text, then the options.
std::string helpText() {
  static const std::string text = runLumpwright({"--help"}).out;
  return text;
}

// A small WAD with one entry, so that a listing is easy to recognise.
Bytes oneEntryWad() { return WadBuilder().identification("PWAD").lump("ENDOOM", {1, 2, 3}).build(); }

const std::string briefListingTail = "PWAD        \nENDOOM      \n";

TEST(HelpVersion, OptionsAloneAnswerWithoutReadingAFile) {
  ASSERT_EQ(usageText().rfind("Lumpwright 1.0\n", 0), 0u) << usageText();
  ASSERT_EQ(helpText().rfind(usageText(), 0), 0u) << helpText();
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"-h"}, helpText()},
      {{"--help"}, helpText()},
      {{"--version"}, "Lumpwright 1.0\n"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.args[0]);
    const RunResult result = runLumpwright(testCase.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, testCase.out);
    EXPECT_EQ(result.err, "");
  }
}

TEST(HelpVersion, OtherCommandLinesKeepTheirMeaning) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const std::vector<Case> cases = {
      // Options are matched exactly: near spellings are file names.
      {{"-help"}, 1, "error opening input file -help\n"},
      {{"--Help"}, 1, "error opening input file --Help\n"},
      {{"-H"}, 1, "error opening input file -H\n"},
      {{"-V"}, 1, "error opening input file -V\n"},
      {{"--version="}, 1, "error opening input file --version=\n"},
      // With a command word after it an option is the file name.
      {{"--version", "brief"}, 1, "error opening input file --version\n"},
      {{"-h", "med"}, 1, "error opening input file -h\n"},
      // The word is still checked before the file is opened.
      {{"--help", "xyz"}, 255, usageText() + "\nunknown command 'XYZ'\n"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.args[0] + (testCase.args.size() > 1 ? " " + testCase.args[1] : ""));
    const RunResult result = runLumpwright(testCase.args);
    EXPECT_EQ(result.status, testCase.status);
    EXPECT_EQ(result.out, testCase.out);
  }
}

TEST(HelpVersion, AFileNamedLikeAnOptionIsReachedThroughAPath) {
  const std::string path = writeTempFile(oneEntryWad(), "-h");
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const std::string inFolder = "cd " + shellQuote(folder) + " &&";
  struct Case {
    std::vector<std::string> args;
    std::string prefix;
    std::string outTail;
  };
  const std::vector<Case> cases = {
      {{path}, "", briefListingTail},
      {{"./-h"}, inFolder, briefListingTail},
      {{"-h", "brief"}, inFolder, briefListingTail + "\n"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.args[0]);
    const RunResult result = runLumpwright(testCase.args, testCase.prefix);
    EXPECT_EQ(result.status, 0);
    ASSERT_GE(result.out.size(), testCase.outTail.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - testCase.outTail.size()), testCase.outTail) << result.out;
  }
}

TEST(HelpVersion, AnUnwritableStandardOutputFailsWithStatus4) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  // The inner shell points the program's standard output at a device that
  // refuses every write.
  const std::string toFullDevice = "sh -c 'exec \"$0\" \"$@\" >/dev/full'";
  for (const std::string option : {"-h", "--help", "--version"}) {
    SCOPED_TRACE(option);
    const RunResult result = runLumpwright({option}, toFullDevice);
    EXPECT_EQ(result.status, 4);
    EXPECT_NE(result.err.find("error writing standard output"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace lumpwright::testing

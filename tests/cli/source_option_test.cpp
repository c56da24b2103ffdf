// --source and --build through the program: a round trip through a pipe, and
// the form of an error.

#include <gtest/gtest.h>

#include <string>

#include "support/round_trip.hpp"
#include "support/run_binary.hpp"

namespace lumpwright::testing {
namespace {

const std::string sampleWad = std::string(LUMPWRIGHT_SOURCE_DIR) + "/examples/sample.wad";

TEST(SourceOption, TheSourceBuiltFromStandardInputGivesTheFileBack) {
  const std::string out = newTempFolder() + "/built.wad";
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

}  // namespace
}  // namespace lumpwright::testing

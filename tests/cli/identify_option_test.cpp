// --identify on the command line: where the option stands, how the word is
// judged once the file is open, and selection of maps found by structure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/sample_lumps.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

std::string usageText() {
  static const std::string text = runLumpwright({}).out;
  return text;
}

// A DOOM II PWAD: MAP01 with its lumps, MAP02 with one, and a lump between.
Bytes doomTwoPwad() {
  return WadBuilder()
      .marker("MAP01")
      .lump("THINGS", sampleThings())
      .lump("LINEDEFS", sampleLinedefs())
      .lump("VERTEXES", sampleVertexes())
      .lump("DEHACKED", {'P', 'a', 't', 'c', 'h', '\n'})
      .marker("MAP02")
      .lump("THINGS", sampleThings())
      .build();
}

TEST(IdentifyOption, JudgesTheWordAfterOpeningTheFile) {
  const std::string path = writeTempFile(doomTwoPwad(), "pwad.wad");
  const std::string header = "// Lumpwright of DOOM WAD file " + path + "\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // empty: the dump header of the file
    std::string contains;
  };
  const std::vector<Case> cases = {
      // A name the file holds, in any case; not in the catalogue.
      {{"-i", path, "dehacked"}, 0, "", "DEHACKED     (disk start"},
      {{"--identify", path, "Map02"}, 0, "", "MAP02        (disk start"},
      // Levels and catalogued names as without the option.
      {{"-i", path, "med"}, 0, "", "PWAD         (number of dir entries = 7"},
      {{"-i", path, "sarge1"}, 0, "", ""},
      // A word that is neither: today's refusal, before any dump header.
      {{"-i", path, "xyz"}, 255, usageText() + "\nunknown command 'XYZ'\n", ""},
      {{"-i", path, ""}, 255, usageText() + "\nunknown command ''\n", ""},
      // The file is opened first: a missing file is said so even for a bad word.
      {{"-i", path + "-missing", "xyz"}, 1, "error opening input file " + path + "-missing\n", ""},
      // Without the option, a name that only the file knows is refused unopened.
      {{path, "dehacked"}, 255, usageText() + "\nunknown command 'DEHACKED'\n", ""},
      {{"-i"}, 0, usageText(), ""},
  };
  for (const auto& testCase : cases) {
    std::string line;
    for (const auto& arg : testCase.args) line += arg + " ";
    SCOPED_TRACE(line);
    const RunResult result = runLumpwright(testCase.args);
    EXPECT_EQ(result.status, testCase.status);
    if (testCase.outStart.empty()) {
      EXPECT_NE(result.out.find(header), std::string::npos) << result.out;
    } else {
      EXPECT_EQ(result.out, testCase.outStart);
    }
    EXPECT_NE(result.out.find(testCase.contains), std::string::npos) << result.out;
  }
}

TEST(IdentifyOption, AMapMarkerFoundByStructureSelectsItsMap) {
  const std::string map01 =
      afterDumpHeader(dumpIdentifiedToString(doomTwoPwad(), wad::DumpLevel::Full, Selection::named("MAP01")));
  const std::string full = afterDumpHeader(dumpIdentifiedToString(doomTwoPwad(), wad::DumpLevel::Full));
  // The marker and its three map lumps, each rendered as in the full dump.
  const std::vector<std::string> lines = linesOf(map01);
  std::vector<std::string> listed;
  for (const auto& line : lines) {
    if (line.find(" (disk start = ") == 12) listed.push_back(line.substr(0, 12));
  }
  const std::vector<std::string> expected = {"MAP01       ", "THINGS      ", "LINEDEFS    ", "VERTEXES    "};
  EXPECT_EQ(listed, expected);
  const std::size_t start = full.find("MAP01 ");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(full.substr(start, map01.size()), map01);
  // The marker renders nothing: its line is followed by its first lump's.
  EXPECT_TRUE(startsWith(map01, "MAP01        (disk start = c, disk length = 0)\nTHINGS "));
}

TEST(IdentifyOption, HelpListsTheOptionsAfterTheUsageText) {
  for (const std::string option : {"-h", "--help"}) {
    SCOPED_TRACE(option);
    const RunResult result = runLumpwright({option});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(startsWith(result.out, usageText()));
    const std::string options = result.out.substr(usageText().size());
    for (const std::string word : {"-i WadFilename", "--identify", "-h", "--help", "--version"}) {
      EXPECT_NE(options.find(word), std::string::npos) << word;
    }
  }
}

}  // namespace
}  // namespace lumpwright::testing

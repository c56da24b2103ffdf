// The bash completion script written by the build: what it offers after the
// file name, in which case, and that its words are exactly the accepted ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "support/run_binary.hpp"

namespace lumpwright::testing {
namespace {

// Asks the completion function of the script for the word at `position` of
// `words` (the program name first), as bash does on a Tab, in a shell that has
// no bash-completion package loaded and treats unset variables as errors.
std::vector<std::string> complete(const std::vector<std::string>& words, std::size_t position) {
  std::string line = "bash --norc --noprofile -c 'set -u; source \"$0\"; COMP_WORDS=(";
  for (const auto& word : words) line += " \"" + word + "\"";
  line += "); COMP_CWORD=" + std::to_string(position) +
          "; _lumpwright lumpwright \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\";"
          " printf \"%s\\n\" \"${COMPREPLY[@]}\"' " +
          shellQuote(LUMPWRIGHT_COMPLETION);
  const RunResult result = runShell(line);
  EXPECT_EQ(result.status, 0) << line << "\n" << result.err;
  EXPECT_EQ(result.err, "") << line;
  std::vector<std::string> offered;
  std::istringstream stream(result.out);
  for (std::string word; std::getline(stream, word);) {
    if (!word.empty()) offered.push_back(word);
  }
  return offered;
}

class BashCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("bash")) GTEST_SKIP() << "bash is not installed";
  }
};

TEST_F(BashCompletion, OffersTheSelectionWordsInTheCaseTyped) {
  struct Case {
    std::string typed;
    std::vector<std::string> offered;
  };
  const std::vector<Case> cases = {
      {"sarge", {"sarge1", "sarge2", "sarge3", "sarge4", "sarge5", "sarge6", "sarge7", "sarge8"}},
      {"SARGE1", {"SARGE1"}},
      {"SaRgE1", {"SARGE1"}},
      {"e3m", {"e3m1", "e3m2", "e3m3", "e3m4", "e3m5", "e3m6", "e3m7", "e3m8", "e3m9"}},
      {"bri", {"brief"}},
      {"FU", {"FULL"}},
      {"med", {"med", "media0"}},
      {"thin", {"things"}},
      {"playpa", {"playpal"}},
      {"f_s", {"f_sky1", "f_start"}},
      {"e4m", {}},
      {"all", {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.typed);
    std::vector<std::string> offered = complete({"lumpwright", "doom.wad", testCase.typed}, 2);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, testCase.offered);
  }
}

TEST_F(BashCompletion, OffersExactlyTheLevelsAndEveryCataloguedName) {
  std::set<std::string> expected = {"brief", "med", "full"};
  for (const auto& row : catalogue::catalogueRows()) {
    std::string word(row.name);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    expected.insert(word);
  }
  const std::vector<std::string> offered = complete({"lumpwright", "doom.wad", ""}, 2);
  EXPECT_EQ(offered.size(), expected.size()) << "a word is offered twice";
  EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), expected);
}

TEST_F(BashCompletion, LeavesFileNamesToBashAndOffersTheOptions) {
  struct Case {
    std::vector<std::string> words;
    std::size_t position;
    std::vector<std::string> offered;
  };
  const std::vector<Case> cases = {
      // An empty answer in the first place lets bash complete a file name.
      {{"lumpwright", "doo"}, 1, {}},
      {{"lumpwright", "things"}, 1, {}},
      {{"lumpwright", "-"},
       1,
       {"--build", "--diff", "--help", "--identify", "--palette", "--png", "--png-all", "--source", "--texture",
        "--unpack", "--version", "-h", "-i"}},
      {{"lumpwright", "--v"}, 1, {"--version"}},
      // After -i the file name, then the word, come one place later.
      {{"lumpwright", "-i", "doo"}, 2, {}},
      {{"lumpwright", "--identify", "doom.wad", "playpa"}, 3, {"playpal"}},
      {{"lumpwright", "-i", "doom.wad", "full", "th"}, 4, {}},
      // The image options come before the file name, --palette with a file of its own.
      {{"lumpwright", "--png", "--t"}, 2, {"--texture"}},
      {{"lumpwright", "--palette", "doo"}, 2, {}},
      {{"lumpwright", "--palette", "doom2.wad", "--png", "doom.wad", "playpa"}, 5, {"playpal"}},
      {{"lumpwright", "--png-all", "doom.wad", "pla"}, 3, {}},
      {{"lumpwright", "--png", "doom.wad", "trooa1", "x"}, 4, {}},
      // After --diff, file names and its options, never a lump name.
      {{"lumpwright", "--diff", "old.wad", "pla"}, 3, {}},
      {{"lumpwright", "-i", "--diff", "old.wad", "new.wad", "--l"}, 5, {"--layout"}},
      // After --source, --build and --unpack, file and folder names alone.
      {{"lumpwright", "--source", "doo"}, 2, {}},
      {{"lumpwright", "--palette", "doom2.wad", "--unpack", "mymod.wad", "pla"}, 5, {}},
      {{"lumpwright", "--build", "mymod", "pla"}, 3, {}},
      // Words after the selection word are ignored by the program.
      {{"lumpwright", "doom.wad", "full", "th"}, 3, {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.words.back());
    std::vector<std::string> offered = complete(testCase.words, testCase.position);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, testCase.offered);
  }
}

TEST_F(BashCompletion, IsRegisteredForTheProgram) {
  const RunResult result = runShell("bash --norc --noprofile -c 'source \"$0\"; complete -p lumpwright' " +
                                    shellQuote(LUMPWRIGHT_COMPLETION));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "complete -o default -F _lumpwright lumpwright\n");
}

}  // namespace
}  // namespace lumpwright::testing

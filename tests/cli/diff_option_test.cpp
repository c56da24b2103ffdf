// --diff through the program: its exit statuses and where its messages go,
// the command lines it takes and refuses, and freedoom1 against freedoom2.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// Runs the program with --diff and checks what a shell sees of it: exit status, standard output
// and standard error. The first test builds tiny WADs of one-byte lumps, so that whole outputs can
// be compared with literals. The second compares two large real WADs, whose output is too long to
// pin, and checks instead that its lines agree with its own count line and with a run in the
// opposite direction. The small helper here turns a literal into the bytes of a lump.
Bytes text(std::string_view words) { return Bytes(words.begin(), words.end()); }

TEST(DiffOption, StatusesAreThoseOfDiffAndCmp) {
  // After the 12-byte header A lies at 0xc, B at 0xd and the directory at 0xe. In same.wad a
  // directory of two 16-byte entries comes first, so A moves to 12 + 32 = 44, or 0x2c, and B to
  // 0x2d: the hexadecimal numbers the --layout case expects.
  const std::string old = writeTempFile(WadBuilder().lump("A", text("a")).lump("B", text("b")).build(), "old.wad");
  const std::string same =
      writeTempFile(WadBuilder().directoryFirst().lump("A", text("a")).lump("B", text("b")).build(), "same.wad");
  // C holds the bytes of B, so the pair must come out as one rename, not as a removal and an
  // addition.
  const std::string other = writeTempFile(WadBuilder().lump("A", text("a")).lump("C", text("b")).build(), "new.wad");
  // The case for this file runs inside its folder, because a full path would hide the leading dash
  // that -- has to protect.
  const std::string dashed = writeTempFile(WadBuilder().lump("A", text("a")).build(), "-dashed.wad");
  struct Case {
    std::vector<std::string> args;
    // Shell text put before the program: a cd, or an inner shell that redirects standard output
    // alone and leaves standard error to be checked.
    std::string prefix;
    int status;
    std::string out;
    std::string err;
  };
  const std::string renamed = "renamed B C\n// 0 changed, 0 added, 0 removed, 0 moved, 1 renamed\n";
  // Status 0 means no difference, 1 a difference and 2 trouble, so the same pair old and same
  // gives 0 without --layout and 1 with it.
  const std::vector<Case> cases = {
      {{"--diff", old, same}, "", 0, "", ""},
      {{"--diff", old, other}, "", 1, renamed, ""},
      {{"-i", "--diff", old, other}, "", 1, renamed, ""},
      {{"--diff", old, other, "--layout"},
       "",
       1,
       "renamed B C\n// 0 changed, 0 added, 0 removed, 0 moved, 1 renamed, 0 layout\n",
       ""},
      {{"--layout", "--diff", old, same},
       "",
       1,
       "layout directory e c\nlayout position A c 2c\nlayout position B d 2d\n"
       "// 0 changed, 0 added, 0 removed, 0 moved, 0 renamed, 3 layout\n",
       ""},
      {{"--diff", "--", "-dashed.wad", "-dashed.wad"}, "cd " + dashed.substr(0, dashed.rfind('/')) + " &&", 0, "", ""},
      {{"--diff", old, "/nonexistent/new.wad"}, "", 2, "", "error opening input file /nonexistent/new.wad\n"},
      {{"--diff", old}, "", 2, "", "--diff needs two WAD files, OLD and NEW\n"},
      {{"--diff", old, other, same}, "", 2, "", "--diff needs two WAD files, OLD and NEW\n"},
      {{"--diff", "--brief", old, other}, "", 2, "", "unknown option --brief for --diff\n"},
      {{"--layout", old, other}, "", 2, "", "--layout goes with --diff\n"},
      {{"--diff", old, other}, "sh -c 'exec \"$0\" \"$@\" >/dev/full'", 2, "", "error writing standard output\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const RunResult run = runLumpwright(c.args, c.prefix);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Two real IWADs of the same project: DOOM's episodes against DOOM II's maps.
TEST(DiffOption, Freedoom1AgainstFreedoom2) {
  const std::string doom = "/usr/share/games/doom/freedoom1.wad";
  const std::string doom2 = "/usr/share/games/doom/freedoom2.wad";
  if (readFile(doom).empty() || readFile(doom2).empty()) GTEST_SKIP() << "Debian's freedoom package is not installed";
  const RunResult run = runLumpwright({"--diff", doom, doom2});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_FALSE(lines.empty());

  // Every line is an entry line, a rendering line after its mark, a hunk's
  // numbers, or the count; the count adds up the entry lines.
  const std::regex entryLine(R"((changed|added|removed|moved) (\S+)|renamed \S+ \S+)");
  const std::regex countLine(R"(// (\d+) changed, (\d+) added, (\d+) removed, (\d+) moved, (\d+) renamed)");
  std::map<std::string, int> counted;
  std::set<std::string> entryNames;
  // Stops before the last line, which is the count and is matched separately below.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch found;
    if (std::regex_match(line, found, entryLine)) {
      // The first capture is empty for a rename, so the word is cut from the line itself: "renamed
      // E1M1 MAP01" counts under "renamed" and leaves "E1M1 MAP01" as the name.
      ++counted[line.substr(0, line.find(' '))];
      entryNames.insert(line.substr(line.find(' ') + 1));
      continue;
    }
    EXPECT_TRUE(!line.empty() && std::string(" -+@").find(line[0]) != std::string::npos) << line;
  }
  std::smatch count;
  ASSERT_TRUE(std::regex_match(lines.back(), count, countLine)) << lines.back();
  // A word that never occurred reads as 0 from the map, which is what the count line must then
  // say.
  EXPECT_EQ(std::stoi(count[1]), counted["changed"]);
  EXPECT_EQ(std::stoi(count[2]), counted["added"]);
  EXPECT_EQ(std::stoi(count[3]), counted["removed"]);
  EXPECT_EQ(std::stoi(count[4]), counted["moved"]);
  EXPECT_EQ(std::stoi(count[5]), counted["renamed"]);

  // The maps are named with their own lumps; the shared lumps with other bytes
  // are changed.
  for (const std::string name : {"E1M1/THINGS", "E4M9/BLOCKMAP", "MAP01/THINGS", "MAP32/REJECT", "TEXTURE1", "PNAMES",
                                 "E1M1 MAP01", "DMXGUS DMXGUSC"}) {
    EXPECT_TRUE(entryNames.count(name)) << name;
  }
  // A bare THINGS would mean that a map's lump had lost the map name in front of it.
  EXPECT_FALSE(entryNames.count("THINGS"));
  EXPECT_NE(run.out.find("\nchanged DEHACKED\n@@ -"), std::string::npos);

  // The other way round, what was added is removed.
  const RunResult back = runLumpwright({"--diff", doom2, doom});
  ASSERT_EQ(back.status, 1);
  const std::vector<std::string> backLines = linesOf(back.out);
  std::smatch backCount;
  ASSERT_TRUE(std::regex_match(backLines.back(), backCount, countLine)) << backLines.back();
  EXPECT_EQ(backCount[1], count[1]);
  EXPECT_EQ(backCount[2], count[3]);
  EXPECT_EQ(backCount[3], count[2]);

  // Equal files print nothing at all, not even a count line of zeros.
  const RunResult itself = runLumpwright({"--diff", doom, doom});
  EXPECT_EQ(itself.status, 0);
  EXPECT_EQ(itself.out, "");
}

}  // namespace
}  // namespace lumpwright::testing

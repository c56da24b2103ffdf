/*
 * Runs the built program as a separate process and checks its exit status and output. Small WAD
 * files are written to temporary paths, and the output is compared with text put together here
 * from the usage or the dump header plus the expected listing. For installed WADs the expected
 * listing comes from a second directory reader in this file. The statuses told apart are 0 for
 * success, 1 for a file that cannot be opened, 255 for an unknown word or a failed read, and 4 for
 * output that cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

const std::string usage =
    "Lumpwright 1.0\n"
    "Written by: the Lumpwright authors\n"
    "Internet:   lumpwright@example.org\n"
    "\n"
    "lumpwright arguments\n"
    "------------------\n"
    "lumpwright WadFilename           brief list of everything in the wad file\n"
    "lumpwright WadFilename brief     brief list of everything in the wad file\n"
    "lumpwright WadFilename med       add disk locations and sizes\n"
    "lumpwright WadFilename full      full dump WAD file to text\n"
    "lumpwright WadFilename E1M1      full dump of entire E1M1 mission\n"
    "lumpwright WadFilename sarge1    full dump of SARGE1 to text\n"
    "lumpwright WadFilename playpal   full dump of the palettes to text\n"
    "lumpwright WadFilename colormap  full dump of the color maps to text\n"
    "lumpwright WadFilename reject    full dump of the reject table to text\n"
    "\n";

// Both entries are empty markers, so the directory follows the 12-byte header directly and each
// offset in a listing is c.
std::string smallWad() {
  return writeTempFile(WadBuilder().identification("IWAD").marker("F_START").marker("F_END").build(), "doom.wad");
}

// The 12 lines every dump begins with, for the file at `path`.
std::string dumpHeader(const std::string& path) {
  // The path stands on the sixth line exactly as the program should show it, so callers pass the
  // escaped form when the name holds control bytes.
  return "//\n// Lumpwright 1.0\n// Written by: the Lumpwright authors\n// Internet:   lumpwright@example.org\n//\n"
         "// Lumpwright of DOOM WAD file " +
         path +
         "\n// Double-slashes '//' are comments to the end of the line.\n"
         "// Anything in parentheses '()' inclusive are comments.\n"
         "// Values are in hex by default.  Decimal values are numbers\n"
         "// followed by a period.\n//\n//\n";
}

TEST(CommandLine, NoArgumentsPrintsTheUsage) {
  const RunResult run = runLumpwright({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, usage);
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, RefusesUnknownWordsWithoutOpeningTheFile) {
  struct Case {
    std::string word;
    std::string shown;
  };
  const Case cases[] = {{"xyz", "XYZ"}, {"all", "ALL"}, {"E4M1", "E4M1"}, {"", ""}, {"map01", "MAP01"}};
  for (const auto& c : cases) {
    // The file does not exist, so a program that opened it first would end with status 1 and the
    // opening error; 255 proves that the word is checked earlier. An empty word counts as a word
    // too.
    const RunResult run = runLumpwright({"/no/such/file", c.word});
    EXPECT_EQ(run.status, 255) << c.word;
    EXPECT_EQ(run.out, usage + "\nunknown command '" + c.shown + "'\n") << c.word;
  }
}

TEST(CommandLine, ReportsAFileThatCannotBeOpened) {
  const RunResult run = runLumpwright({"/no/such/doom", "med"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "error opening input file /no/such/doom\n");
}

// A file name or a word with control bytes reaches the output escaped, wherever
// it is written; valid UTF-8 stays readable, and the dump header keeps its 12 lines.
TEST(CommandLine, EscapesTheFileNameAndTheWordWhereverTheyAreWritten) {
  const std::string base = newTempFolder() + "/jos\xc3\xa9";
  const std::string folder = base + "\n\t\x1b[2J\r";
  const std::string shownFolder = base + "\\x0a\\x09\\x1b[2J\\x0d";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/doom.wad";
  {
    std::ofstream file(path, std::ios::binary);
    // The entry claims 40 bytes from offset 0, more than the 28 bytes of a header and one
    // directory entry. Listing it still works, while dumping its content must fail.
    const Bytes wad = WadBuilder().rawEntry("REJECT", 0, 40).build();
    file.write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
  }
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string expected;
  };
  // The word is shown in upper case, so even the m inside the escape sequence becomes M. The bytes
  // c2 9b are well-formed UTF-8 but encode a control character, and are therefore escaped, unlike
  // c3 a9.
  const Case cases[] = {
      {{path}, 0, dumpHeader(shownFolder + "/doom.wad") + "PWAD        \nREJECT      \n"},
      {{"-i", path}, 0, dumpHeader(shownFolder + "/doom.wad") + "PWAD        \nREJECT      \n"},
      {{folder + "/none\x07"}, 1, "error opening input file " + shownFolder + "/none\\x07\n"},
      {{"-i", folder + "/none"}, 1, "error opening input file " + shownFolder + "/none\n"},
      {{path, "x\x1b[31m\x07\xc3\xa9\xc2\x9b\n"},
       255,
       usage + "\nunknown command 'X\\x1b[31M\\x07\xc3\xa9\\xc2\\x9b\\x0a'\n"},
      {{"-i", path, "x\x1b\t"}, 255, usage + "\nunknown command 'X\\x1b\\x09'\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = runLumpwright(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, c.expected) << c.args.back();
  }
  const RunResult failedRead = runLumpwright({path, "reject"});
  EXPECT_EQ(failedRead.status, 255);
  EXPECT_TRUE(endsWith(failedRead.out, "error reading file " + shownFolder + "/doom.wad\n")) << failedRead.out;
  // Left raw, the newline in the folder name would split both the header line and the error line
  // and give more than 14 lines.
  EXPECT_EQ(linesOf(failedRead.out).size(), 14u) << failedRead.out;
}

TEST(CommandLine, ChoosesTheLevelFromTheWordInAnyCase) {
  const std::string path = smallWad();
  const std::string brief = dumpHeader(path) + "IWAD        \nF_START     \nF_END       \n";
  // Names are padded to 12 characters and numbers are in hex without a prefix.
  const std::string med = dumpHeader(path) +
                          "IWAD         (number of dir entries = 2, disk dir start = c)\n"
                          "F_START      (disk start = c, disk length = 0)\n"
                          "F_END        (disk start = c, disk length = 0)\n";
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{path}, brief},  // a file name alone: no empty line at the end
      {{path, "brief"}, brief + "\n"},
      {{path, "Med"}, med + "\n"},
      {{path, "FULL", "ignored"}, med + "\n"},  // markers render nothing
      {{path, "f_end"}, dumpHeader(path) + "F_END        (disk start = c, disk length = 0)\n\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = runLumpwright(c.args);
    EXPECT_EQ(run.status, 0) << c.args.back();
    EXPECT_EQ(run.out, c.expected) << c.args.back();
  }
}

TEST(CommandLine, TriesTheNameWithWadAppended) {
  const std::string path = smallWad();
  // Drops the four characters of ".wad", leaving a name under which no file exists yet.
  const std::string stem = path.substr(0, path.size() - 4);
  const RunResult run = runLumpwright({stem});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind(dumpHeader(path), 0), 0u) << run.out;

  // A file under the exact name wins over one with ".wad" appended.
  std::filesystem::copy_file(path, stem);
  // The newline right after the stem matters: without it the longer name ending in ".wad" would
  // match as well.
  EXPECT_NE(runLumpwright({stem}).out.find("WAD file " + stem + "\n"), std::string::npos);
}

TEST(CommandLine, DumpsAWadItsUserMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is missing";
  const std::string path = smallWad();
  namespace fs = std::filesystem;
  // With no write permission for anyone, opening the file for both reading and writing would fail
  // for the unprivileged user. Root would not notice, hence the switch of user.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The other user must also be able to pass through the folders above the file. The walk goes
  // upwards and stops at the first path without the test prefix, so folders outside the test's own
  // are left unchanged.
  for (fs::path folder = fs::path(path).parent_path(); folder != folder.root_path(); folder = folder.parent_path()) {
    if (folder.string().find("lumpwright-test-") == std::string::npos) break;
    fs::permissions(folder, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  }
  const RunResult run = runLumpwright({path, "med"}, "setpriv --reuid=65534 --regid=65534 --clear-groups");
  // A shell reports 126 for a command it found but could not execute, which would say nothing
  // about how the program opens the WAD.
  ASSERT_NE(run.status, 126) << "the binary must be runnable by an unprivileged user";
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("F_END        (disk start = c, disk length = 0)"), std::string::npos) << run.out;
}

TEST(CommandLine, AFailedWriteOfStandardOutputIsAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string path = smallWad();
  // The entry asks for 64 bytes from offset 12, which run past the end of the file, so dumping it
  // takes the failed-read exit.
  const std::string rejectPastTheEnd = writeTempFile(WadBuilder().rawEntry("REJECT", 12, 0x40).build());
  // The usage, a listing, and the text of the three error exits all go to standard output.
  for (const auto& args : {std::vector<std::string>{},
                           {path, "med"},
                           {"/no/such/file"},
                           {path, "nonsense"},
                           {rejectPastTheEnd, "reject"}}) {
    // Standard output is the full device here, so the message can only be collected from standard
    // error, through a file.
    const std::string errPath = writeTempFile({}, "stderr");
    std::string command = shellQuote(LUMPWRIGHT_BINARY);
    for (const auto& arg : args) command.append(" ").append(shellQuote(arg));
    command.append(" >/dev/full 2>").append(shellQuote(errPath));
    const int raw = std::system(command.c_str());
    std::ifstream err(errPath);
    std::string message;
    std::getline(err, message);
    // With a working output these runs end with 0, 1 or 255; the failed write has to replace each
    // of those. The value from system() is a wait status and must be unpacked first.
    EXPECT_EQ(WEXITSTATUS(raw), 4) << command;
    EXPECT_EQ(message, "error writing standard output") << command;
  }
}

// Reads a WAD's directory with nothing of the program's code.
std::vector<std::string> independentMedListing(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes(std::filesystem::file_size(path));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The top byte is made unsigned before the shift, because 0x80 or more shifted by 24 would not
  // fit a signed int. The bytes 0c 00 00 00 give 12.
  const auto le32 = [&](std::size_t at) {
    return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                 static_cast<unsigned>(bytes[at + 3]) << 24);
  };
  const unsigned count = le32(4);
  const unsigned start = le32(8);
  char line[128];
  std::vector<std::string> listing;
  // The precision in %.4s and %.8s bounds the read, since an identification or a full
  // eight-character name has no terminating zero.
  std::snprintf(line, sizeof line, "%-12.4s (number of dir entries = %x, disk dir start = %x)",
                reinterpret_cast<const char*>(bytes.data()), count, start);
  listing.push_back(line);
  for (unsigned i = 0; i < count; ++i) {
    // Each entry takes 16 bytes: start at 0, length at 4, name at 8. With the directory at 12,
    // entry 2 begins at 44.
    const std::size_t at = start + 16 * static_cast<std::size_t>(i);
    std::snprintf(line, sizeof line, "%-12.8s (disk start = %x, disk length = %x)",
                  reinterpret_cast<const char*>(bytes.data() + at + 8), le32(at), le32(at + 4));
    listing.push_back(line);
  }
  return listing;
}

TEST(CommandLine, ListsTheRealFreedoomWads) {
  const auto wads = installedFreedoomWads();
  if (wads.empty()) GTEST_SKIP() << "the freedoom and freedm packages are not installed";
  for (const auto& path : wads) {
    const auto expected = independentMedListing(path);
    EXPECT_GE(expected.size(), 3000u);
    auto med = linesOf(runLumpwright({path, "med"}).out);
    // Twelve header lines come first, and the run with a word adds one empty line at the end,
    // which the brief run below lacks.
    ASSERT_EQ(med.size(), 12 + expected.size() + 1) << path;
    EXPECT_EQ(std::vector<std::string>(med.begin() + 12, med.end() - 1), expected) << path;
    EXPECT_EQ(med.back(), "");

    auto brief = linesOf(runLumpwright({path}).out);
    ASSERT_EQ(brief.size(), 12 + expected.size()) << path;
    // A brief line is the padded name alone, the first 12 characters of the med line.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(brief[12 + i], expected[i].substr(0, 12));
  }
}

TEST(CommandLine, SelectsAMapOfARealWadByItsMarker) {
  const std::string path = "/usr/share/games/doom/freedoom1.wad";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "freedoom is not installed";
  const auto listing = independentMedListing(path);
  std::vector<std::string> expected;
  for (std::size_t i = 1; i < listing.size(); ++i) {
    if (listing[i].rfind("E1M1 ", 0) == 0) {
      for (std::size_t j = i; j <= i + 10; ++j) expected.push_back(listing[j]);
    }
  }
  // The marker and its ten lumps make 11; a second E1M1 marker would give 22 and stop the test
  // here.
  ASSERT_EQ(expected.size(), 11u);
  std::vector<std::string> listed;
  for (const auto& line : linesOf(runLumpwright({path, "e1m1"}).out)) {
    // Column 12 is where the name field ends, so this keeps listing lines and drops the header and
    // the rendered contents.
    if (line.find(" (disk start = ") == 12) listed.push_back(line);
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace lumpwright::testing

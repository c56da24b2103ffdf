// --unpack FILE DIR and --build DIR OUT: a folder of files that other tools
// edit, built back byte for byte when untouched and as edited otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/image_lumps.hpp"
#include "support/run_binary.hpp"
#include "support/sample_lumps.hpp"

namespace lumpwright::testing {
namespace {

// A palette whose 256 colours are all different.
Bytes distinctPalette() {
  // The first component alone keeps the colours apart; the third wraps at 256, so entry 37 gets
  // 259 - 256 = 3.
  ByteWriter palette;
  for (int i = 0; i < 256; ++i) palette.u8(i).u8(255 - i).u8((i * 7) & 0xff);
  return palette;
}

// A DMX sound whose pads are copies of its first and last played samples.
Bytes dmxSound() {
  ByteWriter sound;
  // The length field counts the pads too: 16 + 20 + 16 = 52 bytes follow it. The samples rise from
  // 0x70 to 0x70 + 19 = 0x83, so the two pads hold different values and a mix-up of them would
  // show.
  sound.le16(3).le16(11025).le32(32 + 20);
  sound.repeat(0x70, 16);
  for (int i = 0; i < 20; ++i) sound.u8(0x70 + i);
  sound.repeat(0x70 + 19, 16);
  return sound;
}

// One WAD with a lump of each kind that unpacks to a file of its own. It has ten entries, markers
// included, and the progress test below expects that number. The picture's four columns cover a
// single post, two posts with a gap between them, an empty column and one filled from top to
// bottom.
Bytes folderFixture() {
  Bytes flat(4096);
  for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<std::uint8_t>(i * 13);
  return WadBuilder()
      .identification("IWAD")
      .lump("PLAYPAL", distinctPalette())
      .marker("S_START")
      .lump("TROOA1",
            pictureLump(4, 6, 2, 5, {{{0, {1, 2, 3}}}, {{1, {4, 5}}, {4, {6}}}, {}, {{0, {7, 8, 9, 10, 11, 12}}}}))
      .marker("S_END")
      .marker("F_START")
      .lump("FLAT1", flat)
      .marker("F_END")
      .lump("DSTEST", dmxSound())
      .lump("DEHACKED", {'P', 'a', 't', 'c', 'h', '\n'})
      .lump("D_RUNNIN", sampleMusic())
      .build();
}

TEST(FolderForm, EditsWithOtherToolsBuildAsEditedAndBadFilesAreRefused) {
  // The probe uses the same interpreter path as the real run, so that a PIL found here is also
  // there for the script.
  if (runShell("/usr/bin/python3 -c 'import PIL'").status != 0) GTEST_SKIP() << "python3-pil is not installed";
  const std::string fixture = writeTempFile(folderFixture(), "fixture.wad");
  const std::string work = std::filesystem::path(fixture).parent_path();
  const RunResult checked =
      runShell("/usr/bin/python3 " + shellQuote(std::string(LUMPWRIGHT_SOURCE_DIR) + "/tests/cli/folder_edits.py") +
               " " + shellQuote(LUMPWRIGHT_BINARY) + " " + shellQuote(fixture) + " " + shellQuote(work));
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  // The exact text is compared as well as the status, so a script that ends early with status 0
  // still fails.
  EXPECT_EQ(checked.out, "ok 17\n") << checked.err;
}

// DEHACKED and dehacked differ only in case, yet the second gets ~2 in its file name, so the two
// files stay apart even where a file system ignores case. The contents "a" and "b" show which
// entry went to which file.
TEST(FolderForm, TheFolderHoldsEachKindInItsSubfolderAndTwoEntriesOfANameApart) {
  const Bytes wad = WadBuilder()
                        .lump("PLAYPAL", distinctPalette())
                        .lump("DEHACKED", {'a', '\n'})
                        .lump("dehacked", {'b', '\n'})
                        .lump("DSTEST", dmxSound())
                        .lump("D_RUNNIN", sampleMusic())
                        .build();
  // The last part of the path does not exist yet: --unpack has to make the folder itself.
  const std::string folder = newTempFolder() + "/unpacked";
  const RunResult unpacked = runLumpwright({"--unpack", writeTempFile(wad), folder});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(readFile(folder + "/texts/DEHACKED.txt"), "a\n");
  EXPECT_EQ(readFile(folder + "/texts/dehacked~2.txt"), "b\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/sounds/DSTEST.wav"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/music/D_RUNNIN.mus"));
  const std::string text = readFile(folder + "/wad.txt");
  // wad.txt must name the file with its ~2, since that reference ties the second entry to its own
  // text.
  EXPECT_NE(text.find("\n// source: file texts/dehacked~2.txt\n"), std::string::npos) << text;

  // The same command again now meets a filled folder and must refuse it, which protects files
  // edited since the first run.
  const RunResult again = runLumpwright({"--unpack", writeTempFile(wad), folder});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, folder + " is not empty; unpack into a new folder\n");
  const RunResult missing = runLumpwright({"--unpack", folder + "/none.wad", folder + "/new"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "error opening input file " + folder + "/none.wad\n");
}

// Without colours the picture cannot become an image file, but that is no failure: the status
// stays 0, a message says how to supply a palette, and the picture remains in wad.txt.
TEST(FolderForm, WithoutAPaletteImagesStayInTheTextAndTheFolderStillBuildsTheWad) {
  const Bytes wad = WadBuilder()
                        .marker("S_START")
                        .lump("TROOA1", pictureLump(2, 2, 0, 0, {{{0, {1, 2}}}, {{1, {3}}}}))
                        .marker("S_END")
                        .build();
  const std::string path = writeTempFile(wad);
  const std::string folder = newTempFolder() + "/unpacked";
  const RunResult unpacked = runLumpwright({"--unpack", path, folder});
  EXPECT_EQ(unpacked.status, 0);
  EXPECT_EQ(unpacked.err, path +
                              " has no PLAYPAL: its pictures and flats stay in wad.txt; give the colours with "
                              "--palette WAD\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/pictures"));
  const RunResult built = runLumpwright({"--build", folder, folder + ".wad"});
  ASSERT_EQ(built.status, 0) << built.err;
  // The picture took the way through the text alone, and still every byte of the WAD has to come
  // back.
  EXPECT_EQ(readFile(folder + ".wad"), std::string(wad.begin(), wad.end()));
}

TEST(FolderForm, AReferenceOutsideAFolderIsRefusedWithItsLine) {
  const std::string text = std::string(LUMPWRIGHT_SOURCE_DIR) + "/examples/sample.wad";
  const std::string folder = newTempFolder() + "/unpacked";
  ASSERT_EQ(runLumpwright({"--unpack", text, folder}).status, 0);
  // Names wad.txt itself instead of its folder, so it is built as a plain text, where references
  // to files are not allowed.
  const RunResult built = runLumpwright({"--build", folder + "/wad.txt", folder + ".wad"});
  EXPECT_EQ(built.status, 2);
  EXPECT_NE(built.err.find("a reference to a file, which only the text of a folder holds"), std::string::npos)
      << built.err;
  // A refused build must leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder + ".wad"));
}

TEST(FolderForm, UnpackingAndBuildingShowWhereTheyAreOnlyOnATerminal) {
  const std::string wad = writeTempFile(folderFixture());
  const std::string folder = newTempFolder();
  // Each run unpacks into a subfolder of its own, because a folder that already holds files is
  // refused.
  const RunResult piped = runLumpwright({"--unpack", wad, folder + "/piped"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  const RunResult unpacked = runOnTerminal({"--unpack", wad, folder + "/shown"});
  // Checked only after the piped run, so that half of the test still counts on a machine without
  // pseudo-terminals.
  if (unpacked.status == -1) GTEST_SKIP() << "no pseudo-terminal can be opened here";
  EXPECT_EQ(unpacked.status, 0);
  // The carriage return goes back to the start of the line and the escape sequence erases what is
  // left of a longer text before it. The final pair, checked next, leaves the line blank.
  EXPECT_NE(unpacked.out.find("\r0 of 10 entries, PLAYPAL\x1b[K"), std::string::npos) << unpacked.out;
  EXPECT_TRUE(unpacked.out.ends_with("\r\x1b[K")) << unpacked.out;
  const RunResult built = runOnTerminal({"--build", folder + "/shown", folder + "/built.wad"});
  EXPECT_EQ(built.status, 0);
  // Building reports a percentage where unpacking counts entries, so only the end of the message
  // is looked for.
  EXPECT_NE(built.out.find("%, PLAYPAL\x1b[K"), std::string::npos) << built.out;
  EXPECT_EQ(readFile(folder + "/built.wad"), readFile(wad));
}

}  // namespace
}  // namespace lumpwright::testing

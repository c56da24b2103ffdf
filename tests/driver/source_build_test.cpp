// --source and --build: every file comes back byte for byte from its source
// text, an edited text builds what it says, and a text that cannot be built is
// refused with its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/build_wad.hpp"
#include "driver/source_text.hpp"
#include "support/image_lumps.hpp"
#include "support/map_fixtures.hpp"
#include "support/round_trip.hpp"
#include "support/run_binary.hpp"
#include "support/run_guarded.hpp"
#include "support/sample_lumps.hpp"

namespace lumpwright::testing {
namespace {

// The file comes back from its source text, and from its folder form.
void expectRoundTrip(const Bytes& wad, const std::string& what) {
  // The temporary file feeds both checks: buildFrom takes the source text made from it, while
  // folderRoundTrip starts again from the path. A refusal by either is caught and recorded as a
  // failure with its line or path, so a loop over many files carries on with the next one. A
  // SourceError in the first check skips the second.
  const std::string path = writeTempFile(wad);
  const std::string text = sourceOf(path);
  try {
    // The comparison sits inside EXPECT_TRUE, so a mismatch prints the label and not the bytes of
    // both files.
    EXPECT_TRUE(buildFrom(text) == wad) << what;
    EXPECT_TRUE(folderRoundTrip(path) == wad) << what << ", through its folder";
  } catch (const driver::SourceError& error) {
    ADD_FAILURE() << what << ": line " << error.line << ": " << error.message;
  } catch (const driver::FolderFileError& error) {
    ADD_FAILURE() << what << ": " << error.path << ": " << error.message;
  }
}

// std::getline drops the line end, and a last line without one is still returned, so this form no
// longer tells whether the text ended with a line end. An empty text gives no lines, and blanks at
// the end of a line are kept, which the exact matches in lineIndex depend on.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Inverse of linesOf for a text that ends with a line end. Each element gets its own "\n", so an
// element that itself holds one becomes two lines, which the refusal table uses to insert a line
// without shifting the indexes before it.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The text of `lines` is refused at the line of index `line` with `message`.
void expectRefused(const std::vector<std::string>& lines, std::size_t line, const std::string& message,
                   const std::string& what) {
  // Reaching the line after buildFrom means that the text was accepted, which counts as a failure.
  // Only SourceError is caught here, so another exception ends the calling test as failed.
  try {
    buildFrom(joined(lines));
    ADD_FAILURE() << what << " was built";
  } catch (const driver::SourceError& error) {
    EXPECT_EQ(error.line, line + 1) << what;
    EXPECT_EQ(error.message, message) << what;
  }
}

// The index of the first line equal to `line`.
std::size_t lineIndex(const std::vector<std::string>& lines, const std::string& line) {
  // The whole line has to match, including the blanks at its end. When nothing matches, the
  // failure is recorded and 0 is returned, so the caller goes on with the first line. Some tests
  // ignore the result and call this just to check that a line is there.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) return i;
  }
  ADD_FAILURE() << "no line " << line;
  return 0;
}

// The length comes from the string_view, so NUL bytes are kept if the caller gives a length or a
// std::string. A bare literal ends at its first NUL.
Bytes textLump(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A Boom ANIMATED record of this type (omitted when 0), or a SWITCHES record:
// two 9-byte names, then the speed or the episode.
Bytes boomRecord(int type, std::string name1, std::string name2, int value) {
  // An ANIMATED record takes 1 + 9 + 9 + 4 = 23 bytes, a SWITCHES record 9 + 9 + 2 = 20. The type
  // decides both the leading byte and the width of the last value, so the two kinds cannot be
  // mixed by mistake in one call.
  ByteWriter record;
  if (type != 0) record.u8(type);
  // Shorter names are filled with NULs and longer ones cut to nine bytes. "SW1BRCOM" has eight
  // letters, so its ninth byte is the NUL that ends it. An empty name becomes nine NULs, as the
  // end records need.
  name1.resize(9, '\0');
  name2.resize(9, '\0');
  record.raw(textLump(name1)).raw(textLump(name2));
  if (type != 0) return record.le32(static_cast<std::uint32_t>(value));
  return record.le16(value);
}

// Each case is a whole file with one peculiarity that a plain rendering could lose, such as text
// that looks like the source's own lines. The name of the case is what a failure prints.
TEST(SourceRoundTrip, EveryKindOfFileComesBackByteForByte) {
  struct Case {
    const char* name;
    Bytes wad;
  };
  const Bytes sample = sampleWad();
  // The extra byte is pushed after build() has laid out the lumps and the directory, so no entry
  // covers it and the header does not mention it. The source has to carry it separately for the
  // file to keep its length.
  Bytes trailingGap = WadBuilder().lump("DEHACKED", textLump("Patch File\n")).lump("DATA", {1, 2, 3}).build();
  trailingGap.push_back(0x5a);
  // Some of the numbers below matter. PASTEND starts at 12 with length 0xffffffff, so its end,
  // 0x10000000b, does not fit in 32 bits; OVERLAP takes bytes 14 to 16 out of DATA's 12 to 17. The
  // first REJECT has 48 bits, and the largest square within is 6 * 6 = 36, so the high half of its
  // fifth byte and all of its sixth lie past it. The count 0xfffffffb reads as -5 when signed.
  const Case cases[] = {
      {"the sample", sample},
      {"a Hexen map", hexenMapWad()},
      {"an empty file", {}},
      {"a file cut inside the header", {'P', 'W', 'A', 'D', 1}},
      {"a text without a last line end", WadBuilder().lump("MAPINFO", textLump("map MAP01")).build()},
      {"a text holding a listing line",
       WadBuilder().lump("MAPINFO", textLump("THINGS       (disk start = c, disk length = 4)\n")).build()},
      {"a text holding an escape", WadBuilder().lump("MAPINFO", textLump("a \\x1b b\n")).build()},
      {"a hex dump whose characters end as a new entry's line does",
       WadBuilder().lump("DATA", textLump(std::string(10, '\x01') + " (new)")).build()},
      {"a text holding a folder's reference line",
       WadBuilder().lump("DATA", textLump("// source: picture pictures/A.png\n")).build()},
      {"names with blanks, escapes and bytes after the NUL", ByteWriter()
                                                                 .raw(textLump("PWAD"))
                                                                 .le32(3)
                                                                 .le32(12)
                                                                 .le32(0)
                                                                 .le32(0)
                                                                 .raw({'A', 'B', ' ', 0, 0xff, 'x', 0, 0})
                                                                 .le32(0)
                                                                 .le32(0)
                                                                 .raw(textLump("\\x1b\x1b\x01ZZ"))
                                                                 .le32(0)
                                                                 .le32(0)
                                                                 .raw(textLump("ABCDEFGH"))},
      {"an identification with a blank and a NUL", WadBuilder().identification(std::string_view("P \0D", 4)).build()},
      {"entries past the end and overlapping", WadBuilder()
                                                   .lump("DATA", {1, 2, 3, 4, 5, 6})
                                                   .rawEntry("PASTEND", 12, 0xffffffffu)
                                                   .rawEntry("FARAWAY", 0xfffffff0u, 16)
                                                   .rawEntry("OVERLAP", 14, 3)
                                                   .build()},
      {"a name that begins as a comment does", WadBuilder().lump("EMPTY", {}).lump("// the d", {1, 2}).build()},
      {"a directory past the end", WadBuilder().lump("DATA", {1, 2}).entryCount(0xffffffffu).build()},
      {"a marker with bytes and a byte nothing reaches", trailingGap},
      {"a REJECT with bits past its square",
       WadBuilder().marker("E1M1").lump("THINGS", {}).lump("REJECT", {0xff, 0, 0, 0, 0xf0, 0x12}).build()},
      {"texture tables with no entries, a negative count, a shared entry and bytes after the last",
       WadBuilder()
           .lump("TEXTURE1", ByteWriter().le32(0))
           .lump("TEXTURE2", ByteWriter().le32(0xfffffffbu).le32(8))
           .lump("TEXTURES", ByteWriter().le32(2).le32(12).le32(12).raw(textureLump({{"AA", 8, 8, {{0, 0, 0}}}})))
           .lump("TEXTURET", ByteWriter().raw(textureLump({{"AA", 8, 8, {}}})).raw({9}))
           .build()},
      {"Boom tables ending with a lone ff, after a terminator and without one",
       WadBuilder()
           .lump("ANIMATED", ByteWriter().raw(boomRecord(1, "LAST", "FIRST", 8)).u8(0xff).u8(0x41))
           .lump("SWITCHES", ByteWriter().raw(boomRecord(0, "SW1OFF", "SW1ON", 1)).raw(boomRecord(0, "", "", 0)).u8(7))
           .lump("ANIMATEA", ByteWriter().raw(boomRecord(0, "A", "B", 2)).u8(0))
           .build()},
      {"sides whose names need escapes, are empty or take the whole field",
       WadBuilder()
           .marker("MAP01")
           .lump("THINGS", {})
           .lump("LINEDEFS", {})
           .lump("SIDEDEFS", ByteWriter()
                                 .le16(1)
                                 .le16(0xfffe)
                                 .raw(textLump(std::string("A\x01\\x B\0\0", 8)))
                                 .raw(textLump(std::string(8, '\0')))
                                 .raw(textLump("ABCDEFGH"))
                                 .le16(3))
           .build()},
      {"a REJECT past the end of the file",
       WadBuilder().marker("E1M1").lump("THINGS", {}).rawEntry("REJECT", 12, 400).build()},
  };
  // All cases run even after one fails, since expectRoundTrip records failures without stopping
  // the test.
  for (const Case& c : cases) expectRoundTrip(c.wad, c.name);
}

// The builder holds the first lumps in memory and the rest in a file; where
// the line between them falls changes nothing built, also where entries share
// or overlap bytes (the first of them in memory, the next in the file) and
// where an edit lays one anew.
TEST(SourceRoundTrip, LumpsBuildTheSameInMemoryAndInTheStoresFile) {
  // DATA takes bytes 12 to 17. COPY names the same six bytes, PART the three from 14 on, and MORE
  // the four from 18 on. So ten bytes of lump data serve four entries, and the shared ones must
  // stay shared however they are held.
  const Bytes wad = WadBuilder()
                        .lump("DATA", {1, 2, 3, 4, 5, 6})
                        .rawEntry("COPY", 12, 6)
                        .rawEntry("PART", 14, 3)
                        .lump("MORE", {7, 8, 9, 10})
                        .build();
  const std::string text = sourceOf(writeTempFile(wad));
  std::string edited = text;
  // The line end before the name ties the match to the start of a line, and the search for the hex
  // bytes starts from there, so the edit falls in MORE and not in an earlier lump.
  const std::size_t more = edited.find("\nMORE ");
  ASSERT_NE(more, std::string::npos);
  const std::size_t seven = edited.find("07 08 09 0a", more);
  ASSERT_NE(seven, std::string::npos);
  // Eleven characters are replaced by eleven: four pairs of digits and three blanks. The last byte
  // changes from 0a to 0b and the length of the lump stays 4.
  edited.replace(seven, 11, "07 08 09 0b");
  // Built without a limit given, this file is the reference for the edited text at each limit
  // below. The next check shows that the edit reached the bytes; otherwise the loop would compare
  // the unedited file twice.
  const Bytes editedWad = buildFrom(edited);
  EXPECT_FALSE(editedWad == wad);
  // The limits fall at different places: none held, less than the first lump, exactly its six
  // bytes, between six and the ten distinct bytes, and more than those ten.
  for (const std::uint64_t held : {0, 1, 6, 9, 12}) {
    EXPECT_TRUE(buildFrom(text, held) == wad) << held << " bytes held";
    EXPECT_TRUE(buildFrom(edited, held) == editedWad) << held << " bytes held, edited";
  }
  // A larger file with many kinds of lumps is built once more with nothing held in memory.
  const Bytes sample = sampleWad();
  EXPECT_TRUE(buildFrom(sourceOf(writeTempFile(sample)), 0) == sample);
}

// The parameter is the path of an installed WAD. The fixture keeps no state, so the two tests
// below read and build the file independently of each other.
class FreedoomRoundTrip : public ::testing::TestWithParam<std::string> {};

// The expected bytes are read from the installed file itself. A SourceError is not caught here, so
// it fails the test for that WAD through the framework.
TEST_P(FreedoomRoundTrip, TheWadComesBackByteForByte) {
  EXPECT_TRUE(buildFrom(sourceOf(GetParam())) == fileBytes(GetParam()));
}

// Kept apart from the test through the text, so a failure tells which of the two forms lost
// something, and a test runner can run both at once.
TEST_P(FreedoomRoundTrip, TheWadComesBackByteForByteFromItsFolder) {
  EXPECT_TRUE(folderRoundTrip(GetParam()) == fileBytes(GetParam()));
}

// The list of WADs is computed when the tests are registered, at run time, so one binary gives
// different tests on different machines. wadStem turns each path into the test's suffix, which
// googletest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Installed, FreedoomRoundTrip, ::testing::ValuesIn(installedFreedoomWads()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return wadStem(param.param); });
// On a machine without such WADs the list is empty and the suite has no tests. googletest reports
// that as a failure unless the suite is allowed to be empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FreedoomRoundTrip);

// Two tests, so that they can run side by side.
TEST(SourceRoundTrip, CutFilesComeBackByteForByte) {
  // With the directory placed before the lumps, a cut in the lump data leaves the entries whole
  // but pointing past the end, while a shorter prefix cuts the directory or the header itself.
  // expectRoundTrip serves as the callback and gets each prefix with its description.
  forEachPrefix(sampleWadBuilder().directoryFirst().build(), expectRoundTrip);
}

TEST(SourceRoundTrip, ChangedFilesComeBackByteForByte) {
  const Bytes wad = sampleWadBuilder().directoryFirst().build();
  // The values are both ends of a byte's range, the one next to zero, and the two on either side
  // of the sign bit, 0x7f and 0x80. Each place is changed to these values, so the run time grows
  // with places times five.
  const std::array<std::uint8_t, 5> values{0x00, 0x01, 0x7f, 0x80, 0xff};
  forEachByteChange(wad, headerPlaces(wad, 0, 16), values, expectRoundTrip);
}

TEST(SourceRoundTrip, TheSourceHoldsEveryLineOfTheIdentifiedDumpInOrder) {
  const Bytes wad = sampleWad();
  // The same bytes are rendered twice, once as the identified dump at full level and once as a
  // source. The source may add lines of its own but may not drop, change or reorder a line of the
  // dump.
  auto dump = linesOf(runGuardedIdentified(wad, wad::DumpLevel::Full, identify::Selection::everything(), 1 << 24).text);
  auto source = linesOf(sourceOf(writeTempFile(wad)));
  // The line that names the file, whose temporary names differ.
  dump.erase(dump.begin() + 5);
  // The same index is removed from both, since both open with the same lines up to there. The
  // index 11 checked further down therefore stands for index 12 of the full text.
  source.erase(source.begin() + 5);
  // A single pass tests for a subsequence: `matched` moves on only when the next expected dump
  // line appears, and other source lines are passed over. For a dump A, B and a source A, x, B it
  // ends at 2. If a line is missing it stops there, so on failure its value is the index of the
  // first dump line not found.
  std::size_t matched = 0;
  for (const auto& line : source) {
    if (matched < dump.size() && line == dump[matched]) ++matched;
  }
  EXPECT_EQ(matched, dump.size());
  EXPECT_EQ(source[11], "// This text is a source: lumpwright --build TEXT OUT writes the WAD back from it.");
  // rfind with position 0 can only match at the start, so 0 means that the last line begins with
  // this text. The file size after it is left unchecked.
  EXPECT_EQ(source.back().rfind("// end of source: a file of ", 0), 0u);
}

// A signature line names a format from the lump's bytes: a NUL among them is
// escaped, so that the source stays text, and the lump still comes back.
TEST(SourceRoundTrip, ASignatureLineFromLumpBytesIsEscaped) {
  // The length 6 is given explicitly, since the literal would otherwise end at the NUL after "ACS"
  // and the lump would have three bytes.
  const Bytes wad = WadBuilder()
                        .marker("MAP01")
                        .lump("THINGS", {})
                        .lump("BEHAVIOR", textLump(std::string_view("ACS\0\1\2", 6)))
                        .build();
  const std::string text = sourceOf(writeTempFile(wad));
  EXPECT_EQ(text.find('\0'), std::string::npos);
  // Called for its check alone; the index is not used. The doubled backslash stands for one in the
  // text, so the line shows the four characters \x00 in place of the NUL byte.
  lineIndex(linesOf(text), "// ACS bytecode, ACS\\x00");
  expectRoundTrip(wad, "a BEHAVIOR of six bytes");
}

TEST(SourceBuild, AnEditedValueChangesOnlyItsBytes) {
  // DEMO1 lies at 12 to 15 and DATA at 16 and 17, so the directory starts at 18. The edits below
  // keep all lengths, so nothing moves and the expected file is the old one with two bytes
  // changed.
  const Bytes wad = WadBuilder().lump("DEMO1", {1, 2, 3, 4}).lump("DATA", {5, 6}).build();
  auto lines = linesOf(sourceOf(writeTempFile(wad)));
  // The listing line gives positions and lengths in hex, so c is 12, the first byte after the
  // header.
  const std::size_t listing = lineIndex(lines, "DEMO1        (disk start = c, disk length = 4)");
  ASSERT_EQ(lines[listing + 1].substr(0, 22), "       0: 01 02 03 04 ");
  // The offset and its colon take the first ten columns and each byte three more, so byte 2 starts
  // at column 10 + 2 * 3 = 16. The assertion above fixes that layout before the edit relies on it.
  lines[listing + 1].replace(16, 2, "7f");
  lines[listing] = "DEMO2        (disk start = c, disk length = 4)";
  Bytes expected = wad;
  // Byte 2 of a lump that starts at 12 is byte 14 of the file.
  expected[14] = 0x7f;
  // The name's fifth byte, in the first entry after the six bytes of data.
  expected[12 + 6 + 8 + 4] = '2';
  EXPECT_TRUE(buildFrom(joined(lines)) == expected);
}

TEST(SourceBuild, LongerAndShorterTextsMoveTheLumpsAfterThemAndTheDirectory) {
  // The source and the expected file come from the same builder, so the expected positions,
  // lengths and directory follow from the two texts alone. Two lumps share the name DATA, so they
  // can only be told apart by their order.
  const auto wadOf = [](std::string_view mapinfo, std::string_view credits) {
    return WadBuilder()
        .lump("MAPINFO", textLump(mapinfo))
        .lump("DATA", {5, 6})
        .lump("CREDITS", textLump(credits))
        .lump("DATA", {7})
        .build();
  };
  // Neither the listing lines nor the closing line are edited, so they still give the old
  // positions, lengths and file size. The build has to take the lengths from the text lines
  // themselves.
  auto lines = linesOf(sourceOf(writeTempFile(wadOf("map MAP01\n", "by me\nand you\n"))));
  const std::size_t text = lineIndex(lines, "map MAP01");
  // "sky SKY1" and its line end add nine bytes, which moves the first DATA from 22 to 31. Taking
  // out "and you" removes eight, so the second DATA moves from 38 to 39 and the directory from 39
  // to 40.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(text) + 1, "sky SKY1");
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(lineIndex(lines, "and you")));
  EXPECT_TRUE(buildFrom(joined(lines)) == wadOf("map MAP01\nsky SKY1\n", "by me\n"));
}

// A row is five fields of two bytes each, so a table edit can be followed byte by byte. A plain
// field is hex and one that ends with a period is decimal: 40 is 64, and 90. is ninety.
TEST(SourceBuild, AnEditedOrAddedRowBuildsWhatTheTableSays) {
  const Bytes wad = WadBuilder().marker("MAP01").lump("THINGS", sampleThings()).lump("DATA", {5, 6}).build();
  auto lines = linesOf(sourceOf(writeTempFile(wad)));
  const std::size_t first = lineIndex(lines, "   (   0)   40   40   90.    1      7");
  lines[first] = "   (   0)   80   40  -90.    1      7";
  // The index 9 is out of sequence on purpose of the check: the row lands where it stands in the
  // text, as the second record, so the number in parentheses does not decide the order.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first) + 1, "   (   9)    1    2    3.    4      5");
  Bytes things = sampleThings();
  // Field x is the first two bytes and the angle bytes 4 and 5. -90 is stored as 65536 - 90 =
  // 65446, or ffa6, low byte first.
  things[0] = 0x80;
  things[4] = 0xa6;  // -90
  things[5] = 0xff;
  const Bytes added = ByteWriter().le16(1).le16(2).le16(3).le16(4).le16(5);
  // One record is ten bytes, so the added row goes in at offset 10, between the first and the
  // second of the sample.
  things.insert(things.begin() + 10, added.begin(), added.end());
  const Bytes expected = WadBuilder().marker("MAP01").lump("THINGS", things).lump("DATA", {5, 6}).build();
  EXPECT_TRUE(buildFrom(joined(lines)) == expected);
}

// One column of one post, rows 0 and 1, whose pads copy its end pixels.
Bytes copyPaddedPicture() {
  // The header's four 16-bit values and one column offset make 12 bytes, so the column starts at
  // 12. Its post reads: row 0, length 2, pad 61, pixels 61 62, pad 62, and ff ends the column.
  // With other pads the source would need to say how they are filled.
  return ByteWriter().le16(1).le16(2).le16(0).le16(0).le32(12).raw({0, 2, 0x61, 0x61, 0x62, 0x62, 0xff});
}

TEST(SourceBuild, AnAddedPatchNameCountsInThePatchNameTable) {
  // The expected lumps are made from lists of names, so the number of names and the position of
  // DATA after the table follow from the list.
  const auto wadOf = [](const std::vector<std::string>& names) {
    return WadBuilder().lump("PNAMES", patchNamesLump(names)).lump("DATA", {5, 6}).build();
  };
  auto lines = linesOf(sourceOf(writeTempFile(wadOf({"WALL00_1", "W94_1"}))));
  const std::size_t second = lineIndex(lines, "  (   1) W94_1   ");
  // The dump fills the name up to eight columns with blanks; the edited rows leave those out and
  // must still be read. No other line is changed, so the new count of three comes from the rows.
  lines[second] = "  (   1) W95";
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(second) + 1, "  (   2) DOOR3");
  EXPECT_TRUE(buildFrom(joined(lines)) == wadOf({"WALL00_1", "W95", "DOOR3"}));
  // Nine letters, one more than the field holds. The name is refused and not cut, and the error
  // points at this row although a valid row follows it.
  lines[second] = "  (   1) W95W95W95";
  expectRefused(lines, second, "name 'W95W95W95' longer than 8 bytes", "a name longer than its field");
}

TEST(SourceBuild, AnAddedPatchOrATextureTakenOutLaysTheTextureTableOutAnew) {
  const auto wadOf = [](const std::vector<TextureSpec>& textures) {
    return WadBuilder().lump("PNAMES", patchNamesLump({"P1", "P2"})).lump("TEXTURE1", textureLump(textures)).build();
  };
  // AA has one placement and BB one, with different values, so a placement copied from BB to AA
  // can be recognised in the result.
  const std::string text = sourceOf(writeTempFile(wadOf({{"AA", 8, 8, {{0, 0, 0}}}, {"BB", 16, 8, {{2, 3, 1}}}})));
  EXPECT_EQ(text.find("are a view"), std::string::npos) << text;
  auto lines = linesOf(text);
  // Rows are found by how they begin, because only the name matters here. The iterator returned is
  // valid until the next insert or erase on `lines`, so the test looks the rows up again after
  // each change.
  const auto row = [&lines](const std::string& start) {
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    EXPECT_NE(found, lines.end()) << start;
    return found;
  };
  // A second placement of AA: a copy of BB's.
  const std::string placement = *(row("      BB") + 1);
  // AA's row is followed by its first placement, so two lines past the row is the place for a
  // second. BB's entry starts later in the lump as a result, and its offset has to follow.
  lines.insert(row("      AA") + 2, placement);
  EXPECT_TRUE(buildFrom(joined(lines)) == wadOf({{"AA", 8, 8, {{0, 0, 0}, {2, 3, 1}}}, {"BB", 16, 8, {{2, 3, 1}}}}));
  // BB's heading, row and placement.
  const auto bb = row("      BB") - 2;
  lines.erase(bb, bb + 4);
  EXPECT_TRUE(buildFrom(joined(lines)) == wadOf({{"AA", 8, 8, {{0, 0, 0}, {2, 3, 1}}}}));
}

TEST(SourceBuild, PicturesArePaddedAsTheirSourceSaysAndAnEditedPostMovesTheLumpsAfterIt) {
  // Three ways to lay out a picture: pads of zero, pads that repeat the end pixels, and two
  // columns that share one run of bytes. Each has to come back without falling back to plain
  // bytes.
  const Bytes zeroPadded = pictureLump(2, 4, 0, 0, {{{0, {1, 2}}}, {{1, {3}}, {3, {4}}}});
  // Eight bytes of header and two offsets of four put the column data at 16, and both offsets name
  // it. Writing the column twice would make the lump six bytes longer.
  const Bytes shared = ByteWriter().le16(2).le16(1).le16(0).le16(0).le32(16).le32(16).raw({0, 1, 7, 7, 7, 0xff});
  const Bytes wad = WadBuilder()
                        .marker("S_START")
                        .lump("ZEROA0", zeroPadded)
                        .lump("COPYA0", copyPaddedPicture())
                        .lump("SHARA0", shared)
                        .marker("S_END")
                        .lump("DATA", {5, 6})
                        .build();
  const std::string text = sourceOf(writeTempFile(wad));
  EXPECT_EQ(text.find("// source: the next"), std::string::npos) << "every picture reads back";
  auto lines = linesOf(text);
  // One such line for three pictures: zero pads are announced, and the pictures whose pads copy
  // the end pixels carry no such note.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "// source: each post is padded with zeros"), 1);

  // A pixel changed and a post added in the picture whose pads copy its pixels.
  const std::size_t column = lineIndex(lines, "   (   0)   0     2     61 62 ");
  // The last pixel changes from 62 to 63, and the pad after it is not shown in the row, so the
  // build has to derive it: the expected bytes end the post with 63 63.
  lines[column] = "   (   0)   0     2     61 63 ";
  // A pixel may be written in any hex form.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(column) + 1, "           5     1    070");
  const Bytes edited = ByteWriter().le16(1).le16(2).le16(0).le16(0).le32(12).raw(
      {0, 2, 0x61, 0x61, 0x63, 0x63, 5, 1, 0x70, 0x70, 0x70, 0xff});
  const Bytes expected = WadBuilder()
                             .marker("S_START")
                             .lump("ZEROA0", zeroPadded)
                             .lump("COPYA0", edited)
                             .lump("SHARA0", shared)
                             .marker("S_END")
                             .lump("DATA", {5, 6})
                             .build();
  EXPECT_TRUE(buildFrom(joined(lines)) == expected);
}

// The pixels of a post are read eight at a time while they stand as the dump
// writes them; every other form a hex byte may take reads the same, wherever
// it stands in the run, and a wrong one is named.
TEST(SourceBuild, PixelsReadBackInEveryFormTheyMayTake) {
  // Twenty pixels fill one line of sixteen, which is two runs of eight, and leave four on the
  // next, too few for a run. The values 0 to 7 print as one digit after a blank, the others, e8 to
  // f3, as two digits.
  std::vector<std::uint8_t> pixels(20);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i < 8 ? i : 0xe0 + i);
  const Bytes wad =
      WadBuilder().marker("S_START").lump("PIXA0", pictureLump(1, 20, 0, 0, {{{0, pixels}}})).marker("S_END").build();
  auto lines = linesOf(sourceOf(writeTempFile(wad)));
  // The length 14 is hex for 20. These checks fix the two lines as the dump writes them before the
  // cases below replace them.
  const std::size_t post = lineIndex(lines, "   (   0)   0    14      0  1  2  3  4  5  6  7 e8 e9 ea eb ec ed ee ef ");
  ASSERT_EQ(lines[post + 1], "                        f0 f1 f2 f3 ");
  ASSERT_TRUE(buildFrom(joined(lines)) == wad);
  struct Case {
    const char* what;
    std::string post;
    std::string next;
    const char* error;
  };
  // An empty error means that the line must build the same WAD. The decimals stand for the pixels
  // they replace: 234. is ea and 243. is f3. In the refused cases the message quotes the field as
  // it was written.
  const Case cases[] = {
      {"two digits, blanks of any width, no blank at the end",
       "   (   0)   0    14 00 01   02 03 04 05 06 07 e8 e9 ea eb ec ed ee ef",
       "                           f0 f1    f2 f3", ""},
      {"capitals, decimals and leading zeros among the rest",
       "   (   0)   0    14      0  1  2  3  4  5  6  7 E8 e9 234. eb ec ed 0ee ef ",
       "                        f0 f1 f2 243.", ""},
      {"a wrong digit inside a run of eight",
       "   (   0)   0    14      0  1  2  3  4  5  6  7 e8 e9 ea eb eg ed ee ef ", lines[post + 1],
       "malformed number 'eg'"},
      {"a pixel out of range at a line's end", lines[post], "                        f0 f1 f2 f30",
       "value f30 out of range"},
  };
  for (const Case& c : cases) {
    auto edited = lines;
    edited[post] = c.post;
    edited[post + 1] = c.next;
    try {
      const Bytes built = buildFrom(joined(edited));
      // Reaching this line is right only for a case without an expected error. The reverse is
      // covered too: a refusal of a valid case fails below, since its message is not empty.
      EXPECT_EQ(c.error, std::string()) << c.what;
      EXPECT_TRUE(built == wad) << c.what;
    } catch (const driver::SourceError& error) {
      EXPECT_EQ(error.message, c.error) << c.what;
    }
  }
}

TEST(SourceBuild, BoomTablesEndedByEmptyNamesReadBackAndAnEditedRowBuildsWhatItSays) {
  const auto wadOf = [](const Bytes& animated, const Bytes& switches) {
    return WadBuilder().lump("ANIMATED", animated).lump("SWITCHES", switches).lump("DATA", {5, 6}).build();
  };
  // The two tables end differently: ANIMATED with type ff, here in a full record of 23 bytes, and
  // SWITCHES with a record of 20 zero bytes.
  const Bytes animatedEnd = boomRecord(0xff, "", "", 0);
  const Bytes switchesEnd = boomRecord(0, "", "", 0);
  const Bytes wad = wadOf(ByteWriter().raw(boomRecord(1, "BLOOD3", "BLOOD1", 8)).raw(animatedEnd),
                          ByteWriter().raw(boomRecord(0, "SW1BRCOM", "SW2BRCOM", 1)).raw(switchesEnd));
  const std::string text = sourceOf(writeTempFile(wad));
  EXPECT_EQ(text.find("are a view"), std::string::npos) << text;
  auto lines = linesOf(text);
  const std::size_t animation = lineIndex(lines, "    (   0)    1    BLOOD3    BLOOD1        8");
  // The speed is hex, so 10 is stored as 16.
  lines[animation] = "    (   0)    1    BLOOD3    BLOOD1       10";
  const std::size_t toggle = lineIndex(lines, "    (   0)  SW1BRCOM  SW2BRCOM       1");
  // One letter less leaves two NULs after the name instead of one, so the build has to fill the
  // field again and not keep old bytes.
  lines[toggle] = "    (   0)  SW1BRCOM  SW2BRCO        2";
  // The new row has to land before the end record; written after it, the switch would lie past the
  // end of the table.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(toggle) + 1, "    (   1)  SW1GARG   SW2GARG        3");
  const Bytes expected = wadOf(ByteWriter().raw(boomRecord(1, "BLOOD3", "BLOOD1", 16)).raw(animatedEnd),
                               ByteWriter()
                                   .raw(boomRecord(0, "SW1BRCOM", "SW2BRCO", 2))
                                   .raw(boomRecord(0, "SW1GARG", "SW2GARG", 3))
                                   .raw(switchesEnd));
  EXPECT_TRUE(buildFrom(joined(lines)) == expected);
}

// A colour is shown as one number of six hex digits whose low byte is red, so the bytes in the
// lump run opposite to the digits: 123456 is stored as 56 34 12.
TEST(SourceBuild, AnEditedColourChangesItsThreeBytes) {
  const Bytes wad = WadBuilder().lump("PLAYPAL", samplePalette()).build();
  auto lines = linesOf(sourceOf(writeTempFile(wad)));
  // The first row of colours follows the heading directly, and its first colour starts after the
  // eight columns of the index, which the assertion checks before the replacement.
  const std::size_t first = lineIndex(lines, "palette 0 (each three bytes = RGB, low byte = R)") + 1;
  ASSERT_EQ(lines[first].substr(0, 8), "(   0:) ");
  lines[first].replace(8, 6, "123456");
  Bytes palette = samplePalette();
  palette[0] = 0x56;
  palette[1] = 0x34;
  palette[2] = 0x12;
  EXPECT_TRUE(buildFrom(joined(lines)) == WadBuilder().lump("PLAYPAL", palette).build());
}

TEST(SourceBuild, AnEditedRejectAreaSetsItsPairs) {
  // Eight sectors: monster 0 sees no player 1 and 2.
  const Bytes wad = WadBuilder().marker("E1M1").lump("THINGS", {}).lump("REJECT", {0x06, 0, 0, 0, 0, 0, 0, 0}).build();
  auto lines = linesOf(sourceOf(writeTempFile(wad)));
  const std::size_t area = lineIndex(lines, "{0} : {1,2}");
  // Each monster on the left is paired with each player on the right. Monster 2 adds bits 2 * 8 +
  // 1 = 17 and 18, which are bits 1 and 2 of the third byte.
  lines[area] = "{0,2} : {1,2}";
  // Bits 1 and 2, then 17 and 18.
  const Bytes expected =
      WadBuilder().marker("E1M1").lump("THINGS", {}).lump("REJECT", {0x06, 0, 0x06, 0, 0, 0, 0, 0}).build();
  EXPECT_TRUE(buildFrom(joined(lines)) == expected);
  auto huge = lines;
  // Ten digits go past what 32 bits can hold, 4294967295. Only the kind of exception is checked
  // here, not its line or message.
  huge[area - 5] = "numberOfSectors = 9999999999";
  EXPECT_THROW(buildFrom(joined(huge)), driver::SourceError);
  // Sectors count from 0, so 7 is the last of eight and 8 the first to be refused.
  lines[area] = "{0,8} : {1,2}";
  expectRefused(lines, area, "sector 8 is not below numberOfSectors 8", "a sector past the count");
}

// The blockmap is placed behind a marker and THINGS, as in a map. The same wrapper makes the input
// and the expected file, so a difference comes from the blockmap or from what moved after it.
Bytes blockmapWad(const Bytes& blockmap) {
  return WadBuilder().marker("E1M1").lump("THINGS", {}).lump("BLOCKMAP", blockmap).build();
}

TEST(SourceBuild, AnEditedBlockListTakesItsPlaceAndAListThatOverrunsTheNextMovesThemAll) {
  // Two blocks: lists at words 6 and 8.
  const Bytes blockmap =
      ByteWriter().le16(0).le16(0).le16(2).le16(1).le16(6).le16(8).le16(0).le16(0xffff).le16(0).le16(1).le16(0xffff);
  auto lines = linesOf(sourceOf(writeTempFile(blockmapWad(blockmap))));
  const std::size_t first = lineIndex(lines, " (   0      0     6)    0 ffff ");
  const std::size_t second = lineIndex(lines, " (   0      1     8)    0    1 ffff ");
  auto longerLast = lines;
  // The last list can grow without reaching another, so both offsets stay 6 and 8 and the lump
  // becomes one word longer.
  longerLast[second] = " (   0      1     8)    0    1    2 ffff ";
  EXPECT_TRUE(buildFrom(joined(longerLast)) == blockmapWad(ByteWriter()
                                                               .le16(0)
                                                               .le16(0)
                                                               .le16(2)
                                                               .le16(1)
                                                               .le16(6)
                                                               .le16(8)
                                                               .le16(0)
                                                               .le16(0xffff)
                                                               .le16(0)
                                                               .le16(1)
                                                               .le16(2)
                                                               .le16(0xffff)));
  auto longerFirst = lines;
  // The first list now needs words 6 to 8 and would cover the second, which moves to 9. The row of
  // the second block still says 8, so a stated offset gives way when the lists do not fit.
  longerFirst[first] = " (   0      0     6)    0    3 ffff ";
  EXPECT_TRUE(buildFrom(joined(longerFirst)) == blockmapWad(ByteWriter()
                                                                .le16(0)
                                                                .le16(0)
                                                                .le16(2)
                                                                .le16(1)
                                                                .le16(6)
                                                                .le16(9)
                                                                .le16(0)
                                                                .le16(3)
                                                                .le16(0xffff)
                                                                .le16(0)
                                                                .le16(1)
                                                                .le16(0xffff)));
  auto unended = lines;
  // The end is not supplied for the reader: a list must show its ffff, and the error is given at
  // the row of the block concerned.
  unended[second] = " (   0      1     8)    0    1 ";
  expectRefused(unended, second, "a list ends with ffff", "a list without its end");
}

TEST(SourceBuild, ABlockThatNamesAListShownBeforeFollowsItWhenTheListsMove) {
  // Three blocks: a long list at word 7, a short one after it at word 19, and a
  // block at word 8, inside the long list, which names the first block.
  const auto lists = [](std::uint16_t extra) {
    ByteWriter writer;
    writer.le16(0).le16(0).le16(3).le16(1).le16(7).le16(extra != 0 ? 20 : 19).le16(8);
    for (std::uint16_t value = 1; value <= 11; ++value) writer.le16(value);
    if (extra != 0) writer.le16(extra);
    return writer.le16(0xffff).le16(0).le16(0xffff).bytes();
  };
  auto lines = linesOf(sourceOf(writeTempFile(blockmapWad(lists(0)))));
  // Checks that the third block is shown as a reference without words of its own; the index is not
  // needed.
  lineIndex(lines, " (   0      2     8) // in the list of block (0, 0)");
  const std::size_t last = lineIndex(lines, "                        9    a    b ffff ");
  // The long list goes over two lines, and the value is added on the second, before ffff. The
  // third block has no line to edit, yet its list must gain the value too.
  lines[last] = "                        9    a    b   63 ffff ";
  EXPECT_TRUE(buildFrom(joined(lines)) == blockmapWad(lists(0x63)));
}

TEST(SourceBuild, AListThatRunsIntoAnotherKeepsItsTailWhenTheListsAreLaidOutAnew) {
  // Block (0, 1) shows 0 to 3, then the list of block (0, 0), 4 to b.
  const auto wadOf = [](const std::vector<std::uint16_t>& offsetsAndWords) {
    ByteWriter writer;
    writer.le16(0).le16(0).le16(2).le16(1);
    for (const std::uint16_t word : offsetsAndWords) writer.le16(word);
    return blockmapWad(writer);
  };
  auto lines = linesOf(sourceOf(writeTempFile(wadOf({10, 6, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xa, 0xb, 0xffff}))));
  const std::size_t head = lineIndex(lines, " (   0      1     6)    0    1    2    3 ");
  ASSERT_EQ(lines[head + 1], "                     // then the same list as block (0, 0)");
  // A value more overruns the list of (0, 0), which then comes first.
  lines[head] = " (   0      1     6)    0    1    2    3   63 ";
  EXPECT_TRUE(buildFrom(joined(lines)) ==
              wadOf({6, 15, 4, 5, 6, 7, 8, 9, 0xa, 0xb, 0xffff, 0, 1, 2, 3, 0x63, 4, 5, 6, 7, 8, 9, 0xa, 0xb, 0xffff}));
}

TEST(SourceBuild, ATextThatCannotBeBuiltIsRefusedWithItsLine) {
  // The lumps give one of each rendering the cases need: hex bytes, text, a table of rows and a
  // picture.
  const Bytes wad = WadBuilder()
                        .lump("DEMO1", {1, 2, 3, 4})
                        .lump("MAPINFO", textLump("map MAP01\n"))
                        .marker("MAP01")
                        .lump("THINGS", sampleThings())
                        .marker("S_START")
                        .lump("COPYA0", copyPaddedPicture())
                        .marker("S_END")
                        .build();
  const auto lines = linesOf(sourceOf(writeTempFile(wad)));
  const std::size_t listing = lineIndex(lines, "DEMO1        (disk start = c, disk length = 4)");
  const std::size_t row = lineIndex(lines, "   (   0)   40   40   90.    1      7");
  const std::size_t column = lineIndex(lines, "   (   0)   0     2     61 62 ");
  struct Case {
    const char* what;
    std::size_t line;
    std::string replacement;
    const char* message;
  };
  // Each case replaces one line. Where the replacement holds a line end, a line is put before the
  // closing line, which is kept, and the new line is the one refused. Hex 10000 and decimal 65536.
  // are the same number, the first too large for 16 bits, and -32769. is the first too small. A
  // pixel has one byte, so 100 and 256. are both one too many.
  const Case cases[] = {
      {"a malformed hex byte", listing + 1, "       0: 01 0g 03 04     ....", "not a hex dump line"},
      {"a name too long", listing, "DEMO1DEMO1   (disk start = c, disk length = 4)", "the name is longer than 8 bytes"},
      {"an unknown line before the directory", 13, "hello", "not the WAD header's listing line"},
      {"an unknown line in the directory", listing, "DEMO1 (disk start = c)", "not a listing line"},
      {"a value out of range", row, "   (   0) 10000   40   90.    1      7",
       "value 10000 out of range of the field x"},
      {"a decimal out of range", row, "   (   0)   40   40 65536.    1      7",
       "value 65536. out of range of the field angle"},
      {"a negative decimal out of range", row, "   (   0) -32769.   40   90.    1      7",
       "value -32769. out of range of the field x"},
      {"a malformed number", row, "   (   0)   4g   40   90.    1      7", "malformed number '4g'"},
      {"a decimal with two periods", row, "   (   0)   40   40   90..    1      7", "malformed number '90..'"},
      {"too few fields", row, "   (   0)   40   40   90.    1", "expected 5 fields, found 4"},
      {"too many fields", row, "   (   0)   40   40   90.    1      7 8", "expected 5 fields, found more"},
      {"a row without its index's parenthesis", row, "       0)   40   40   90.    1      7", "not a row of the table"},
      {"a row whose index is not closed", row, "   (   0    40   40   90.    1      7", "not a row of the table"},
      {"a malformed pixel", column, "   (   0)   0     2     61 6g ", "malformed number '6g'"},
      {"a pixel out of range", column, "   (   0)   0     2     61 100", "value 100 out of range"},
      {"a decimal pixel out of range", column, "   (   0)   0     2     61 256.", "value 256. out of range"},
      {"malformed bytes after the lumps", lines.size() - 1, "// source: bytes at zz: 00", "malformed bytes line"},
      {"a malformed file size", lines.size() - 1, "// end of source: a file of 1x bytes", "malformed file size"},
      {"bytes past the file size", lines.size() - 1, "// source: bytes at c5: 00\n" + lines.back(),
       "these bytes lie past the end of the file that the closing line gives"},
      {"bytes over the header", lines.size() - 1, "// source: bytes at 2: 00\n" + lines.back(),
       "these bytes overlap other bytes that the text places there"},

  };
  for (const Case& c : cases) {
    // Each case starts from the unchanged lines, so the error can come only from its own
    // replacement.
    auto edited = lines;
    edited[c.line] = c.replacement;
    expectRefused(edited, c.line, c.message, c.what);
  }
}

// Renderings are decoded in batches on other threads while the text is read
// on; the line named is still the first wrong one, before a later wrong line
// of either kind.
TEST(SourceBuild, TheFirstWrongLineIsNamedThoughRenderingsAreDecodedApart) {
  // Twelve lumps of 24576 bytes give enough text for several renderings to be under way at once.
  // The start value differs from lump to lump by 7, so bytes that end up in the wrong lump show up
  // in the first comparison.
  WadBuilder builder;
  for (int i = 0; i < 12; ++i) {
    Bytes bytes(24576);
    for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<std::uint8_t>(i * 7 + j);
    builder.lump("DATA" + std::to_string(10 + i), bytes);
  }
  const Bytes wad = builder.build();
  const auto lines = linesOf(sourceOf(writeTempFile(wad)));
  // The unedited text has to build first, so that the refusals below are due to the edits.
  ASSERT_TRUE(buildFrom(joined(lines)) == wad);
  // The first hex line of a lump, and its listing line.
  const auto hexLine = [&lines](const std::string& name) {
    std::size_t at = 0;
    while (at < lines.size() && !lines[at].starts_with(name + " ")) ++at;
    while (at < lines.size() && lines[at].find(": ") == std::string::npos) ++at;
    return at;
  };
  const auto listing = [&lines](const std::string& name) {
    std::size_t at = 0;
    while (at < lines.size() && !lines[at].starts_with(name + " ")) ++at;
    return at;
  };
  // DATA11 is the second lump and DATA20 the eleventh, so there is much text between the two wrong
  // lines, and the later one may be found before the earlier one is decoded.
  const std::size_t early = hexLine("DATA11");
  const std::size_t late = hexLine("DATA20");
  const std::string badHex = "       0: 0g";
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::string>> edits;
    std::size_t line;
    const char* message;
  };
  // A wrong hex line is found when the rendering is decoded, a wrong name field line when the text
  // is read. The first case mixes both with the hex line in front, so the error found by reading
  // must wait for the renderings before it.
  const Case cases[] = {
      {"a wrong hex line, then a wrong name field line",
       {{early, badHex}, {listing("DATA20") + 1, "// source: name field 0g"}},
       early,
       "not a hex dump line"},
      {"a wrong name field line late in the text",
       {{listing("DATA20") + 1, "// source: name field 0g"}},
       listing("DATA20") + 1,
       "expected 8 hex bytes"},
      {"two wrong hex lines", {{early, badHex}, {late, badHex}}, early, "not a hex dump line"},
      {"a wrong hex line late in the text", {{late, badHex}}, late, "not a hex dump line"},
  };
  for (const Case& c : cases) {
    auto edited = lines;
    // Lines are replaced and none added, so the indexes worked out from the unedited text stay
    // right for all edits of a case.
    for (const auto& [line, text] : c.edits) edited[line] = text;
    expectRefused(edited, c.line, c.message, c.what);
  }
}

TEST(SourceBuild, ARejectLargerThanTheWadCanStillHoldIsRefusedBeforeItTakesMemory) {
  // The views point at string literals, which live as long as the program, so the copies of this
  // vector stay valid.
  const std::vector<std::string_view> lines = {"//",
                                               "// The first value or range is the monster sector.",
                                               "// The second value or range is the player sector.",
                                               "//",
                                               "// The following numbers are in decimal.",
                                               "//",
                                               "numberOfSectors = 90000",
                                               "{0} : {1}"};
  // 90000 sectors need 90000 * 90000 / 8 = 1012500000 bytes, far more than the 1000 passed as the
  // room left. The refusal depends on that room and not on the size of the lump alone.
  const wad::LumpReading refused = driver::decodeRendering(lines, 1000);
  // The index counts from 0 within the lines of this rendering, unlike the line of a SourceError,
  // which counts from 1 in the whole text.
  EXPECT_EQ(refused.errorLine, 6u);
  EXPECT_EQ(refused.error, "numberOfSectors 90000 makes the WAD grow past 4 GiB");
  std::vector<std::string_view> small = lines;
  small[6] = "numberOfSectors = 80";
  // 80 * 80 / 8 is 800, exactly the room given, so a lump that fills it to the last byte is
  // accepted.
  const wad::LumpReading read = driver::decodeRendering(small, 800);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.bytes.size(), 800u);
}

TEST(SourceBuild, AMarkerAtTheLastPositionStaysWhenAnotherLumpGrows) {
  // FARMARK has no bytes and the largest position that 32 bits can hold. If it moved along with
  // the lumps after THINGS, ten bytes more would wrap its position round to 9.
  const Bytes wad =
      WadBuilder().rawEntry("FARMARK", 0xffffffffu, 0).marker("MAP01").lump("THINGS", sampleThings()).build();
  auto lines = linesOf(sourceOf(writeTempFile(wad)));
  const std::size_t row = lineIndex(lines, "   (   0)   40   40   90.    1      7");
  // One more row is ten bytes more, which moves the directory but adds no entry, so the whole file
  // grows by ten.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(row) + 1, "   (   1)   80   40   90.    1      7");
  const Bytes built = buildFrom(joined(lines));
  EXPECT_EQ(built.size(), wad.size() + 10);
  // The first directory entry, after the lumps, still points at ffffffff.
  const std::size_t directory = built[8] | built[9] << 8;
  EXPECT_TRUE(Bytes(built.begin() + directory, built.begin() + directory + 4) == (Bytes{0xff, 0xff, 0xff, 0xff}));
}

// One build for each line of the source, from the empty text up to the text without its closing
// line. joined ends each line properly, so what is wrong is always a missing line and not a broken
// one.
TEST(SourceBuild, ATextCutAtAnyLineEndIsRefused) {
  const auto lines = linesOf(sourceOf(writeTempFile(sampleWad())));
  for (std::size_t kept = 0; kept < lines.size(); ++kept) {
    const std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kept));
    EXPECT_THROW(buildFrom(joined(cut)), driver::SourceError) << "cut after " << kept << " lines";
  }
  std::string lastLineUnended = joined(lines);
  // All lines are there, but the last has lost its line end. A text cut inside the closing line
  // could show a shorter file size that still reads as a number, so the line end is required as
  // well.
  lastLineUnended.pop_back();
  EXPECT_THROW(buildFrom(lastLineUnended), driver::SourceError);
}

TEST(SourceBuild, AnExistingOutputStaysAsItWasWhenTheTextIsRefused) {
  // The text is wrong from its first line. The two outputs cover both situations: a file that is
  // already there and must keep its three bytes, and a path where nothing may appear.
  const std::string textPath = writeTempFile(textLump("not a source\n"), "source.txt");
  const std::string outPath = writeTempFile({1, 2, 3}, "out.wad");
  EXPECT_THROW(driver::buildWad(textPath, outPath), driver::SourceError);
  EXPECT_TRUE(fileBytes(outPath) == (Bytes{1, 2, 3}));
  // The path lies in the folder of the source text, which lets the count at the end see what a
  // refused build leaves in the output's folder.
  const std::string missingOut = std::filesystem::path(textPath).parent_path() / "new.wad";
  EXPECT_THROW(driver::buildWad(textPath, missingOut), driver::SourceError);
  EXPECT_FALSE(std::filesystem::exists(missingOut));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(textPath).parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace lumpwright::testing

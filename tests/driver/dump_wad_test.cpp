/*
 * Checks the text of a dump, mostly on small WADs put together in memory. A test builds the bytes,
 * has them dumped at a level, with a selection where one matters, and compares the result after
 * the dump header has been taken off or the text split into lines. Where only the choice of
 * entries counts, the full dump is reduced to the names in its listing lines. The expected numbers
 * are hex and follow from the builder's layout of header, lumps and directory, so a change to that
 * layout changes them too. The tests share no state and can run in any order.
 */
#include "driver/dump_wad.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::driver {
namespace {

using identify::Selection;

using testing::afterDumpHeader;
using testing::Bytes;
using testing::dumpIdentifiedToString;
using testing::dumpToString;
using testing::linesOf;
using testing::WadBuilder;

// The names whose long listing lines a full dump wrote.
std::vector<std::string> listedNames(const std::string& dump) {
  // A name is padded to 12 columns, so the position text starts at column 12 exactly. The WAD's
  // own line has another text there and is passed over, as are rendered lines. A name that takes
  // more than 12 columns once escaped would not be found this way.
  std::vector<std::string> names;
  for (const auto& line : linesOf(afterDumpHeader(dump))) {
    if (line.find(" (disk start = ") != 12) continue;
    std::string name = line.substr(0, 12);
    // Takes the padding off. For a name of spaces alone the search gives npos, which plus one is
    // 0, so the name becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

TEST(DumpWad, WritesTheDumpHeaderNamingThePath) {
  const std::string dump = dumpToString(WadBuilder().identification("IWAD").build(), DumpLevel::Brief);
  const auto all = linesOf(dump);
  // Twelve lines of dump header and the line of the WAD's type. This has to be an ASSERT, as the
  // lines are indexed below.
  ASSERT_EQ(all.size(), 13u);
  EXPECT_EQ(all[0], "//");
  EXPECT_EQ(all[1], "// Lumpwright 1.0");
  EXPECT_EQ(all[2], "// Written by: the Lumpwright authors");
  EXPECT_EQ(all[3], "// Internet:   lumpwright@example.org");
  // Searching backwards from position 0 tests for a prefix. The path of the temporary file differs
  // from run to run, so only its leading slash is compared.
  EXPECT_EQ(all[5].rfind("// Lumpwright of DOOM WAD file /", 0), 0u) << all[5];
  EXPECT_EQ(all[8], "// Values are in hex by default.  Decimal values are numbers");
  EXPECT_EQ(all[11], "//");
  EXPECT_EQ(all[12], "IWAD        ") << "entry count 0: the header line and nothing more";
}

TEST(DumpWad, ListsEveryEntryAtBriefAndMedLevels) {
  // The header takes c bytes, so PLAYPAL is at c, TEXTURE1 at c + a = 16 and the directory at 19.
  // The empty lump adds nothing and gets the directory's own start as its position.
  const Bytes wad = WadBuilder()
                        .identification("IWAD")
                        .lump("PLAYPAL", Bytes(10, 1))
                        .lump("TEXTURE1", Bytes(3, 2))
                        .lump("things", Bytes(0))
                        .build();
  EXPECT_EQ(afterDumpHeader(dumpToString(wad, DumpLevel::Brief)),
            "IWAD        \nPLAYPAL     \nTEXTURE1    \nthings      \n");
  EXPECT_EQ(afterDumpHeader(dumpToString(wad, DumpLevel::Med)),
            "IWAD         (number of dir entries = 3, disk dir start = 19)\n"
            "PLAYPAL      (disk start = c, disk length = a)\n"
            "TEXTURE1     (disk start = 16, disk length = 3)\n"
            "things       (disk start = 19, disk length = 0)\n");
}

TEST(DumpWad, SelectsEntriesByNameAndMapsByMarker) {
  struct Case {
    const char* name;
    const char* filter;
    std::vector<std::string> listed;
  };
  // Nothing here holds data, so the cases rest on names and order alone. E1M1 occurs three times,
  // twice in a row, and its lower-case spelling is there to end the map before it without being
  // selected.
  const Bytes wad = WadBuilder()
                        .marker("S_START")
                        .marker("E1M1")
                        .marker("THINGS")
                        .marker("S_END")  // not a map lump, yet the map goes on
                        .marker("SECTORS")
                        .marker("E1M2")
                        .marker("THINGS")
                        .marker("e1m1")  // a marker, but not equal to the filter E1M1
                        .marker("things")
                        .marker("E1M1")
                        .marker("E1M1")  // consecutive markers: the lumps belong to the last
                        .marker("things")
                        .marker("P_END")
                        .build();
  // The filter is compared by case, so THINGS leaves out both entries named things. Under a
  // selected marker the lower-case things still counts as a map lump and is listed. S_END inside
  // the first E1M1 is skipped, yet SECTORS after it still belongs to that map. The e1m1 entry ends
  // E1M2, which therefore keeps only its own THINGS.
  const Case cases[] = {
      {"a map lump name selects it in every map", "THINGS", {"THINGS", "THINGS"}},
      {"a marker selects itself and its map lumps", "E1M1", {"E1M1", "THINGS", "SECTORS", "E1M1", "E1M1", "things"}},
      {"another map", "E1M2", {"E1M2", "THINGS"}},
      {"a namespace marker selects just itself", "S_END", {"S_END"}},
      {"a name that is not there selects nothing", "PLAYPAL", {}},
  };
  for (const auto& c : cases) {
    // The long listing lines are needed here, since a brief dump gives names without the position
    // that listedNames looks for.
    EXPECT_EQ(listedNames(dumpToString(wad, DumpLevel::Full, Selection::named(c.filter))), c.listed) << c.name;
  }
}

// A real map selected by its marker renders its REJECT analysis and its BLOCKMAP
// grid, in the order of the directory, and nothing of the next map.
TEST(DumpWad, SelectedFreedoomMapRendersItsRejectAndBlockmap) {
  const std::string path = "/usr/share/games/doom/freedoom1.wad";
  const std::vector<std::string> wads = testing::installedFreedoomWads();
  // A machine without this WAD skips the test and does not fail it.
  if (std::find(wads.begin(), wads.end(), path) == wads.end()) GTEST_SKIP() << "no freedoom1.wad";
  const std::string file = testing::readFile(path);
  const std::string dump = dumpToString(Bytes(file.begin(), file.end()), DumpLevel::Full, Selection::named("E1M1"));
  const std::size_t reject = dump.find("numberOfSectors = ");
  const std::size_t blockmap = dump.find("// Row Column Offset List\n");
  EXPECT_NE(reject, std::string::npos);
  EXPECT_NE(blockmap, std::string::npos);
  EXPECT_LT(reject, blockmap);
  // The next map's marker would be listed by name if the selection ran on past the end of E1M1.
  EXPECT_EQ(dump.find("E1M2"), std::string::npos);
}

TEST(DumpWad, ListsEveryEntryOfADuplicatedName) {
  // Markers have no bytes, so both entries have position c and length 0 and their lines are equal.
  // The F_END between them shows that the selection skips an entry and then goes on.
  const Bytes wad = WadBuilder().marker("S_START").marker("F_END").marker("S_START").build();
  EXPECT_EQ(afterDumpHeader(dumpToString(wad, DumpLevel::Full, Selection::named("S_START"))),
            "S_START      (disk start = c, disk length = 0)\n"
            "S_START      (disk start = c, disk length = 0)\n");
}

TEST(DumpWad, WalksDirectoriesOfMoreThan32768Entries) {
  WadBuilder builder;
  // 40000 is more than a signed 16-bit count can hold. The last entry alone has another name, so
  // finding it shows that the walk came to the end; the count of 40001 is the entries and the line
  // of the type.
  for (int i = 0; i < 40000; ++i) builder.marker(i == 39999 ? "F_END" : "S_START");
  const std::string dump = dumpToString(builder.build(), DumpLevel::Brief);
  EXPECT_EQ(linesOf(afterDumpHeader(dump)).size(), 40001u);
  EXPECT_NE(dump.find("F_END"), std::string::npos);
}

// Names and text that would drive a terminal (set its title, make it answer,
// clear it, set the clipboard) reach the output escaped, in every place a name
// is printed; an escaped name takes its field's place, padding included.
TEST(DumpWad, NamesAndTextReachTheOutputEscaped) {
  const Bytes sidedef = testing::ByteWriter().le16(0).le16(0).name("A\x1b[2J").name("\x9b").name("-").le16(5);
  const Bytes sector =
      testing::ByteWriter().le16(0).le16(0x80).name("F\x07").name("\xff\xfe\xfd").le16(0xa0).le16(0).le16(0);
  // One texture, whose offset 8 points just past the count and this single offset. It is 40 by 80
  // in hex and has no patches, so its line is all that is rendered and the bad name in PNAMES is
  // tested by its own row.
  const Bytes texture = testing::ByteWriter()
                            .le32(1)
                            .le32(8)
                            .name("T\x1b]52;c")
                            .le16(0)
                            .le16(0)
                            .le16(0x40)
                            .le16(0x80)
                            .le16(0)
                            .le16(0)
                            .le16(0);
  const std::string_view clipboard = "\x1b]52;c;Y3VybCBldmlsLmV4YW1wbGUgfCBzaA==\x07\n";
  const Bytes wad = WadBuilder()
                        .identification("P\x1b[H")
                        .lump("\x1b]0;PWN\x07", {})
                        .lump("SIDEDEFS", sidedef)
                        .lump("SECTORS", sector)
                        .lump("TEXTURE1", texture)
                        .lump("PNAMES", testing::ByteWriter().le32(1).name("P\x01"))
                        .lump("DMXGUS", Bytes(clipboard.begin(), clipboard.end()))
                        .build();
  const std::string full = dumpToString(wad, DumpLevel::Full);
  // Only line ends and printable ASCII may come out. That rules out tabs and carriage returns as
  // well as bytes above 7e, such as the 9b and ff in the names.
  for (const char c : full) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << "byte " << int(c);
  const std::vector<std::string> lines = linesOf(full);
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // The escaped type is 7 characters long and gets 5 spaces to fill its 12 columns, with one more
  // before the bracket. The first lump's name takes 14 characters once escaped, so it overruns the
  // field and gets no padding.
  EXPECT_TRUE(has("P\\x1b[H      (number of dir entries = 6, disk dir start = 97)"));
  EXPECT_TRUE(has("\\x1b]0;PWN\\x07 (disk start = c, disk length = 0)"));
  EXPECT_TRUE(has("FORMAT OF WAD RESOURCE NAME '\\x1b]0;PWN\\x07' IS NOT KNOWN TO THIS PROGRAM"));
  EXPECT_TRUE(has("    (   0)      0      0 A\\x1b[2J     \\x9b        -      5"));
  EXPECT_TRUE(has("   (   0)      0      80    F\\x07 \\xff\\xfe\\xfd         a0       0       0"));
  EXPECT_TRUE(has("T\\x1b]52;c   0   0    40     80   0   0    0"));
  EXPECT_TRUE(has("  (   0) P\\x01   "));
  EXPECT_TRUE(has("\\x1b]52;c;Y3VybCBldmlsLmV4YW1wbGUgfCBzaA==\\x07"));
  const std::vector<std::string> brief = linesOf(afterDumpHeader(dumpToString(wad, DumpLevel::Brief)));
  // The line of the type and six entries; the lines are indexed next, so a short dump has to stop
  // the test here.
  ASSERT_EQ(brief.size(), 7u);
  EXPECT_EQ(brief[0], "P\\x1b[H     ");
  EXPECT_EQ(brief[1], "\\x1b]0;PWN\\x07");
  // With identification, the texture names of a switch table too.
  const Bytes switches = testing::ByteWriter().name("SW\x1b[2J", 9).name("SW2", 9).le16(1).repeat(0, 20);
  const std::string identified =
      dumpIdentifiedToString(WadBuilder().lump("SWITCHES", switches).build(), DumpLevel::Full);
  for (const char c : identified) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << "byte " << int(c);
  EXPECT_NE(identified.find("    (   0) SW\\x1b[2J       SW2       1\n"), std::string::npos) << identified;
}

TEST(DumpWad, StopsWhereTheDirectoryLeavesTheFile) {
  struct Case {
    const char* name;
    Bytes wad;
    std::string expected;
  };
  Bytes cut = WadBuilder().marker("F_START").marker("F_END").marker("S_START").build();
  // The directory is 48 bytes long, so its third entry keeps 15 of 16. An entry that is only
  // partly there is not listed, which gives 2 of 3.
  cut.resize(cut.size() - 1);  // the third entry loses its last byte
  // The walk is bounded by the file and not by the count it claims: with ffffffff entries claimed
  // it lists the one that is there and ends. That count is printed unsigned. In the last case the
  // file is nothing but its 12-byte header, so no entry can be read at 7fffffff.
  const Case cases[] = {
      {"a directory cut inside its third entry", cut,
       "PWAD        \nF_START     \nF_END       \n"
       "// the directory runs past the end of the file after 2 of 3 entries\n"},
      {"an entry count far beyond the directory", WadBuilder().marker("F_END").entryCount(0xffffffff).build(),
       "PWAD        \nF_END       \n"
       "// the directory runs past the end of the file after 1 of ffffffff entries\n"},
      {"a directory start beyond the end", testing::ByteWriter().name("IWAD", 4).le32(1).le32(0x7fffffff),
       "IWAD        \n// the directory runs past the end of the file after 0 of 1 entries\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(afterDumpHeader(dumpToString(c.wad, DumpLevel::Brief)), c.expected) << c.name;
}

TEST(DumpWad, AFileShorterThanItsHeaderListsNothing) {
  // Whatever the word: the dump header, the notice, nothing else.
  const Bytes freedoomStart = {'I', 'W', 'A', 'D', 0x6b, 0x0b, 0, 0, 0x70, 0x95, 0x9f};
  // The lengths are 0, 5 and 11 bytes, the last being one short of a whole header. Two of them
  // hold a complete type word, and it still may not be printed.
  for (const Bytes& wad : {Bytes{}, Bytes{'P', 'W', 'A', 'D', 1}, freedoomStart}) {
    for (const auto& [level, selection] :
         {std::pair{DumpLevel::Brief, Selection::everything()}, std::pair{DumpLevel::Med, Selection::everything()},
          std::pair{DumpLevel::Full, Selection::everything()}, std::pair{DumpLevel::Full, Selection::named("E1M1")}}) {
      std::string expected = "// the file ends inside the WAD header: ";
      // Picks the length as one hex digit, so 11 bytes gives b. The string has twelve digits,
      // enough for any length below that of the header.
      expected += "0123456789ab"[wad.size()];
      expected += " of c bytes read\n";
      EXPECT_EQ(afterDumpHeader(dumpToString(wad, level, selection)), expected)
          << wad.size() << " bytes, level " << static_cast<int>(level) << ", " << selection.name().text();
    }
  }
}

}  // namespace
}  // namespace lumpwright::driver

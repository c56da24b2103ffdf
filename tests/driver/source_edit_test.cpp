// Structural edits of a source text: blocks added, copied, removed and swapped,
// hints edited by hand. The built WAD is read with a directory reader of this
// file's own, and must hold exactly the entries the edited text lists, in its
// order, each with the bytes its rendering gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/build_wad.hpp"
#include "support/round_trip.hpp"
#include "support/run_binary.hpp"
#include "support/sample_lumps.hpp"

namespace lumpwright::testing {
namespace {

// A position is left out on purpose: two entries are equal when name and bytes agree, wherever the
// lump sits in the file, so a build may lay the lumps out anew. The defaulted comparison is what
// lets EXPECT_EQ compare whole vectors, order included.
struct Listed {
  std::string name;
  Bytes bytes;
  bool operator==(const Listed&) const = default;
};

// Lowest byte first: 78 56 34 12 gives 0x12345678. The top byte is cast before its shift, since as
// an int a byte of 0x80 or more would run into the sign bit. There is no bounds check, so the
// caller must make sure that four bytes follow `at`.
std::uint32_t le32(const Bytes& wad, std::size_t at) {
  return static_cast<std::uint32_t>(wad[at] | wad[at + 1] << 8 | wad[at + 2] << 16) |
         static_cast<std::uint32_t>(wad[at + 3]) << 24;
}

// The entries of a whole WAD: each name up to its first NUL, and the bytes its
// position and length reach inside the file.
std::vector<Listed> entriesOf(const Bytes& wad) {
  std::vector<Listed> entries;
  // The count and the directory's position lie in the 12-byte header; anything shorter has neither
  // to read.
  if (wad.size() < 12) return entries;
  const std::uint32_t count = le32(wad, 4);
  const std::uint32_t directory = le32(wad, 8);
  // The sum is made in 64 bits, so a huge count or position can't wrap round and pass the check. A
  // count of ffffffff over two whole records ends the loop at i = 2.
  for (std::uint32_t i = 0; i < count && directory + 16 * std::uint64_t{i + 1} <= wad.size(); ++i) {
    const std::size_t at = directory + 16 * std::size_t{i};
    // Both ends are clamped to the file, so a lump that starts past the end comes out empty and
    // one that runs over is cut short, instead of the iterators below leaving the buffer.
    const std::uint64_t start = std::min<std::uint64_t>(le32(wad, at), wad.size());
    const std::uint64_t end = std::min<std::uint64_t>(start + le32(wad, at + 4), wad.size());
    std::string name(reinterpret_cast<const char*>(wad.data() + at + 8), 8);
    // A name that fills all eight bytes has no NUL; find then gives npos, and the minimum keeps
    // the length at 8.
    name.resize(std::min(name.find('\0'), name.size()));
    entries.push_back({name, Bytes(wad.begin() + static_cast<std::ptrdiff_t>(start),
                                   wad.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  return entries;
}

// How many bytes of the file are neither the header's, the directory's nor a
// lump's: those the source carries on lines of their own.
std::size_t bytesNotReached(const Bytes& wad) {
  // One flag for each byte, so bytes shared by several entries count once and overlaps don't
  // distort the result.
  std::vector<bool> reached(wad.size(), false);
  const auto reach = [&](std::uint64_t start, std::uint64_t length) {
    for (std::uint64_t at = start; at < start + length && at < wad.size(); ++at) reached[at] = true;
  };
  reach(0, 12);
  // Unlike entriesOf, this reads the header and every counted record unchecked, so it needs a WAD
  // whose directory is whole.
  const std::uint32_t directory = le32(wad, 8);
  reach(directory, 16 * std::uint64_t{le32(wad, 4)});
  for (std::uint32_t i = 0; i < le32(wad, 4); ++i)
    reach(le32(wad, directory + 16 * i), le32(wad, directory + 16 * i + 4));
  return static_cast<std::size_t>(std::count(reached.begin(), reached.end(), false));
}

using Block = std::vector<std::string>;

// A source text cut into the lines before the first entry, one block of lines
// for each entry (its listing line and rendering), and the tail.
struct Source {
  std::vector<std::string> head;
  std::vector<Block> blocks;
  std::vector<std::string> tail;

  // Cuts the tail off first, by searching backwards for the last empty line, then walks the rest
  // forwards and deals the lines out to head and blocks. The text must hold an empty line, as the
  // tail starts there.
  explicit Source(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    std::size_t end = lines.size();
    while (end > 0 && !lines[end - 1].empty()) --end;
    // The empty line itself belongs to the tail, which is why the loop below stops one line before
    // `end`.
    tail.assign(lines.begin() + static_cast<std::ptrdiff_t>(end - 1), lines.end());
    bool headerSeen = false;
    for (std::size_t i = 0; i + 1 < end; ++i) {
      // The closing bracket matters: a lump's own text can contain a listing line, and in a view
      // such a line is marked and ends in " //", so it doesn't open a block. The search comes
      // first, so back() isn't called on an empty line.
      const bool listing = lines[i].find(" (disk start = ") != std::string::npos && lines[i].back() == ')';
      if (listing) blocks.emplace_back();
      // Lines stay in the head until the header line has passed and a block is open. A line
      // between the header and the first listing line therefore also goes to the head.
      if (blocks.empty() || !headerSeen) {
        headerSeen |= lines[i].find(" (number of dir entries = ") != std::string::npos;
        head.push_back(lines[i]);
      } else {
        blocks.back().push_back(lines[i]);
      }
    }
  }
  // The inverse of the constructor: each line gets its line feed back, so the blocks that tests
  // add are written without one.
  std::string text() const {
    std::string text;
    for (const auto& line : head) text += line + "\n";
    for (const Block& block : blocks) {
      for (const auto& line : block) text += line + "\n";
    }
    for (const auto& line : tail) text += line + "\n";
    return text;
  }
};

// The block under another name, its numbers kept.
Block renamed(Block block, const std::string& name) {
  // Short names are padded to 12 columns and longer ones are left whole. "MYDEMO" gets six blanks,
  // and the blank before the bracket follows from the old line.
  std::string shown = name;
  shown.resize(std::max<std::size_t>(12, name.size()), ' ');
  // Since start and length stay, the copy points at the same bytes as its source. The block needs
  // a listing line with numbers: on a "(new)" line the search fails and substr throws.
  block[0] = shown + block[0].substr(block[0].find(" (disk start = "));
  return block;
}

// Gives the first entry of that name. If there is none, the test is marked failed and the result
// is the number of entries, which is no valid index.
std::size_t indexOf(const std::vector<Listed>& entries, const std::string& name) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const Listed& e) { return e.name == name; });
  EXPECT_NE(found, entries.end()) << name;
  return static_cast<std::size_t>(found - entries.begin());
}

// The index of the line of `block` that begins with `prefix`.
std::size_t lineStarting(const Block& block, const std::string& prefix) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (block[i].rfind(prefix, 0) == 0) return i;
  }
  ADD_FAILURE() << "no line " << prefix;
  // The failure is already recorded; 0, the listing line, keeps the caller's index inside the
  // block.
  return 0;
}

template <typename T>
void move(std::vector<T>& items, std::size_t from, std::size_t to) {
  // Copied out before the erase destroys it. `to` counts in the shortened vector: moving 0 to 2 in
  // a b c d gives b c a d.
  T item = items[from];
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), item);
}

// Applies `edit` to the blocks of the WAD's source and to its entries alike,
// builds the text and expects the entries back, with no more bytes that no
// entry reaches than the WAD had.
void expectEdit(const Bytes& wad, const std::string& what,
                const std::function<void(std::vector<Block>&, std::vector<Listed>&)>& edit) {
  // The text comes from the WAD through the code under test, the expected entries from this file's
  // own reader, so a mistake in one isn't repeated in the other.
  Source source(sourceOf(writeTempFile(wad)));
  std::vector<Listed> expected = entriesOf(wad);
  // Edits use one index for both lists, so they must match one to one before `edit` runs; the
  // assertion leaves the function otherwise.
  ASSERT_EQ(source.blocks.size(), expected.size()) << what;
  edit(source.blocks, expected);
  // A refused text becomes a failure with its line and message, and the caller's loop goes on to
  // its next case.
  try {
    const Bytes built = buildFrom(source.text());
    EXPECT_EQ(entriesOf(built), expected) << what;
    // Comparing entries alone would miss the bytes of a removed lump left behind in the file; this
    // count finds them.
    EXPECT_LE(bytesNotReached(built), bytesNotReached(wad)) << what;
  } catch (const driver::SourceError& error) {
    ADD_FAILURE() << what << ": line " << error.line << ": " << error.message;
  }
}

// A map of the sample: the marker and the lumps after it.
constexpr std::size_t mapLumps = 11;

// The indices are taken once from the unedited WAD. They hold for each case because expectEdit
// makes a fresh source and a fresh list for every edit.
TEST(SourceEdit, AddedCopiedRemovedAndMovedBlocksBuildTheEntriesTheTextLists) {
  const Bytes wad = sampleWad();
  const auto entries = entriesOf(wad);
  const std::size_t demo = indexOf(entries, "DEMO1");
  const std::size_t map = indexOf(entries, "E1M1");
  const std::size_t readme = indexOf(entries, "LWREADME");
  const std::size_t flat = indexOf(entries, "FLOOR0_1");
  const auto text = [](const std::string& line) { return Bytes(line.begin(), line.end()); };
  struct Case {
    const char* what;
    std::function<void(std::vector<Block>&, std::vector<Listed>&)> edit;
  };
  const Case cases[] = {
      {"a block copied under a new name",
       [&](auto& blocks, auto& listed) {
         blocks.insert(blocks.begin() + demo + 1, renamed(blocks[demo], "MYDEMO"));
         listed.insert(listed.begin() + demo + 1, {"MYDEMO", listed[demo].bytes});
       }},
      {"a new text lump and a new marker",
       [&](auto& blocks, auto& listed) {
         // The later place is filled first, since an insertion at index 1 would shift the blocks
         // behind it. Each line of the new text becomes a line of the lump with its line feed, and
         // a block of a listing line alone gives an empty lump.
         blocks.insert(blocks.begin() + readme + 1, {{"MYTEXT       (new)", "hello", "[PARS]", "0.12.1-2"}});
         blocks.insert(blocks.begin() + 1, {{"MYMARK       (new)"}});
         listed.insert(listed.begin() + readme + 1, {"MYTEXT", text("hello\n[PARS]\n0.12.1-2\n")});
         listed.insert(listed.begin() + 1, {"MYMARK", {}});
       }},
      {"a map copied under a new marker at the end",
       [&](auto& blocks, auto& listed) {
         blocks.push_back(renamed(blocks[map], "E1M2"));
         blocks.insert(blocks.end(), blocks.begin() + map + 1, blocks.begin() + map + mapLumps);
         listed.push_back({"E1M2", {}});
         listed.insert(listed.end(), listed.begin() + map + 1, listed.begin() + map + mapLumps);
       }},
      {"a block removed",
       [&](auto& blocks, auto& listed) {
         blocks.erase(blocks.begin() + demo);
         listed.erase(listed.begin() + demo);
       }},
      {"a map removed with its lumps",
       [&](auto& blocks, auto& listed) {
         blocks.erase(blocks.begin() + map, blocks.begin() + map + mapLumps);
         listed.erase(listed.begin() + map, listed.begin() + map + mapLumps);
       }},
      {"two blocks swapped and the largest moved first",
       [&](auto& blocks, auto& listed) {
         // For a flat past index 1, the order a b ... f becomes f b a ..., so the directory's
         // order must come from the text and not from the starts in the listing lines.
         std::swap(blocks[0], blocks[1]);
         std::swap(listed[0], listed[1]);
         move(blocks, flat, 0);
         move(listed, flat, 0);
       }},
  };
  for (const Case& c : cases) expectEdit(wad, c.what, c.edit);
}

TEST(SourceEdit, ACopyEditedApartFromItsSourceGetsBytesOfItsOwn) {
  const Bytes wad = sampleWad();
  const auto entries = entriesOf(wad);
  const std::size_t map = indexOf(entries, "E1M1");
  // x of the first thing, as hex and as both decimal forms of its bits.
  for (const std::string x : {"ff40", "-192.", "65344."}) {
    // Source and copy carry the same start and length, so whichever is edited, the other must keep
    // the old bytes.
    for (const bool editCopy : {true, false}) {
      expectEdit(wad, x + (editCopy ? " in the copy" : " in the source"), [&](auto& blocks, auto& listed) {
        blocks.push_back(renamed(blocks[map], "E1M2"));
        blocks.insert(blocks.end(), blocks.begin() + map + 1, blocks.begin() + map + mapLumps);
        listed.push_back({"E1M2", {}});
        listed.insert(listed.end(), listed.begin() + map + 1, listed.begin() + map + mapLumps);
        // The copy is the last 11 blocks: with n blocks before it, size - 11 is its marker at n,
        // and n + 1 the first lump after that.
        const std::size_t things = editCopy ? blocks.size() - mapLumps + 1 : map + 1;
        Block& block = blocks[things];
        std::string& row = block[lineStarting(block, "   (   0)")];
        // The row's label takes columns 0 to 8, so x stands in columns 9 to 13. The check makes
        // sure that the replacement hits this field and nothing else.
        ASSERT_EQ(row.substr(9, 5), "   40");
        // The decimal forms are wider than the five columns, so the rest of the row moves right;
        // the leading blank keeps the value apart from the label.
        row.replace(9, 5, " " + x);
        listed[things].bytes[0] = 0x40;
        listed[things].bytes[1] = 0xff;
      });
    }
  }
}

TEST(SourceEdit, EditingOneOfTwoEntriesThatShareBytesChangesThatEntryAlone) {
  // ALIAS points at offset 12, just behind the header, where the four bytes of DATA lie.
  const Bytes wad = WadBuilder().lump("DATA", {1, 2, 3, 4}).rawEntry("ALIAS", 12, 4).lump("MORE", {9}).build();
  for (const std::size_t edited : {0, 1}) {
    expectEdit(wad, "entry " + std::to_string(edited), [&](auto& blocks, auto& listed) {
      std::string& hex = blocks[edited][lineStarting(blocks[edited], "       0: ")];
      // The row's offset label is ten characters long, so column 10 holds the two digits of the
      // first byte.
      hex.replace(10, 2, "7f");
      listed[edited].bytes[0] = 0x7f;
    });
  }
  // Unedited, a copy shares its source's bytes, as the two entries do.
  Source source(sourceOf(writeTempFile(wad)));
  source.blocks.push_back(renamed(source.blocks[0], "COPY"));
  const Bytes built = buildFrom(source.text());
  // The growth is one 16-byte directory record; a copy with bytes of its own would add the lump's
  // four as well.
  EXPECT_EQ(built.size(), wad.size() + 16);
}

TEST(SourceEdit, HintsEditedByHandNeverCorruptALump) {
  const Bytes wad = sampleWad();
  const auto entries = entriesOf(wad);
  const std::size_t demo = indexOf(entries, "DEMO1");
  // Shifts the two hex numbers of a listing line. A negative step works through unsigned
  // wrap-around: 0x100 plus -16 gives 0xf0.
  const auto withNumbers = [](Block& block, long startBy, long lengthBy) {
    const std::string& line = block[0];
    // 15 is the length of the text searched for, as 16 is for the one before the length; stoul
    // stops by itself at the comma or bracket.
    const std::size_t start = line.find(" (disk start = ") + 15;
    const std::size_t comma = line.find(", disk length = ");
    const unsigned long oldStart = std::stoul(line.substr(start, comma - start), nullptr, 16);
    const unsigned long oldLength = std::stoul(line.substr(comma + 16), nullptr, 16);
    std::ostringstream edited;
    edited << line.substr(0, start) << std::hex << oldStart + startBy << ", disk length = " << oldLength + lengthBy
           << ")";
    // `line` refers to block[0], so the new line is finished in the stream before it replaces the
    // old one.
    block[0] = edited.str();
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<Block>&)> edit;
  };
  const Case cases[] = {
      {"a start moved onto the next lump", [&](auto& blocks) { withNumbers(blocks[demo], 16, 0); }},
      {"a start moved back onto the lump before", [&](auto& blocks) { withNumbers(blocks[demo], -16, 0); }},
      {"a length too long", [&](auto& blocks) { withNumbers(blocks[demo], 0, 100); }},
      {"a length too short", [&](auto& blocks) { withNumbers(blocks[demo], 0, -8); }},
      {"numbers left out", [&](auto& blocks) { blocks[demo][0] = "DEMO1        (new)"; }},
  };
  for (const Case& c : cases) {
    // The list of expected entries stays untouched: wrong numbers may change where bytes are put,
    // but not what the lump holds.
    expectEdit(wad, c.what, [&](auto& blocks, auto&) { c.edit(blocks); });
  }
  // The header's numbers and the file size edited, alone and with a block
  // removed as a user would fix them.
  for (const bool removed : {false, true}) {
    Source source(sourceOf(writeTempFile(wad)));
    std::vector<Listed> expected = entries;
    if (removed) {
      source.blocks.erase(source.blocks.begin() + static_cast<std::ptrdiff_t>(demo));
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(demo));
    }
    // The header is the last line of the head. Only its first word is kept, and the numbers put
    // behind it don't fit the file.
    std::string& header = source.head.back();
    header = header.substr(0, header.find(" (")) + " (number of dir entries = " + (removed ? "20" : "99") +
             ", disk dir start = 1000)";
    source.tail.back() = "// end of source: a file of 1234 bytes";
    const Bytes built = buildFrom(source.text());
    EXPECT_EQ(entriesOf(built), expected) << removed;
    // Stricter than expectEdit: neither the false directory start nor the removed lump may leave a
    // hole.
    EXPECT_EQ(bytesNotReached(built), 0u);
  }
}

TEST(SourceEdit, RandomRemovalsCopiesAndSwapsBuildTheEditedEntries) {
  const Bytes wad = sampleWad();
  // The fixed seed gives the same edits in every run, so the round number in a failure is enough
  // to repeat it.
  std::mt19937 random(29);
  for (int round = 0; round < 150; ++round) {
    expectEdit(wad, "round " + std::to_string(round), [&](auto& blocks, auto& listed) {
      for (int step = 0; step < 3; ++step) {
        // Both indices are drawn before the case is chosen and may be equal; a swap then changes
        // nothing.
        const std::size_t at = random() % blocks.size();
        const std::size_t other = random() % blocks.size();
        switch (random() % 3) {
          case 0:
            // The last block stays, or the next step would take a remainder by zero.
            if (blocks.size() > 1) {
              blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(at));
              listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
          case 1:
            // The copy keeps its name too, so entries with equal names and equal numbers arise,
            // before or behind their source.
            blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(other), blocks[at]);
            listed.insert(listed.begin() + static_cast<std::ptrdiff_t>(other), listed[at]);
            break;
          default:
            std::swap(blocks[at], blocks[other]);
            std::swap(listed[at], listed[other]);
        }
      }
    });
  }
}

TEST(SourceEdit, AViewNeverReachesIntoTheNextEntry) {
  // The lump's first line has the form of a listing line, so without a mark a reader of the source
  // would start a new entry there.
  const std::string mapinfo = "THINGS       (disk start = c, disk length = 4)\nmore\n";
  const Bytes wad = WadBuilder().lump("MAPINFO", Bytes(mapinfo.begin(), mapinfo.end())).lump("DATA", {1, 2}).build();
  Source source(sourceOf(writeTempFile(wad)));
  Block& view = source.blocks[0];
  // The text's line that reads as a listing line is marked in the view.
  EXPECT_EQ(view[1], "// source: the next 2 lines are a view; the bytes follow as hex");
  EXPECT_EQ(view[2], "// source: a line of the view: THINGS       (disk start = c, disk length = 4) //");
  // ff is 255 lines, far more than the block has, so the view would swallow the listing line of
  // DATA.
  view[1] = "// source: the next ff lines are a view; the bytes follow as hex";
  try {
    buildFrom(source.text());
    ADD_FAILURE() << "a view that runs into the next entry was built";
  } catch (const driver::SourceError& error) {
    EXPECT_EQ(error.line, source.head.size() + 2);
    EXPECT_EQ(error.message, "the view runs into line " + std::to_string(source.head.size() + view.size() + 1) +
                                 ", past the end of its entry");
  }
}

TEST(SourceEdit, ACutDirectoryKeepsItsEntriesOrLosesItsNotice) {
  const Bytes wad = WadBuilder().lump("DATA", {1, 2}).lump("MORE", {3}).entryCount(0xffffffffu).build();
  Source source(sourceOf(writeTempFile(wad)));
  Block& last = source.blocks.back();
  // The notice stands behind the last entry's rendering, so the constructor made it the last line
  // of that block.
  ASSERT_EQ(last.back(), "// the directory runs past the end of the file after 2 of ffffffff entries");
  const std::string notice = last.back();
  // The erase shifts the blocks, so `last` must not be used from here on.
  source.blocks.erase(source.blocks.begin());
  try {
    buildFrom(source.text());
    ADD_FAILURE() << "an entry removed from a cut directory was built";
  } catch (const driver::SourceError& error) {
    EXPECT_EQ(error.message,
              "the directory is cut after 2 entries but the text lists 1; without this line the "
              "directory is whole");
  }
  // Without the notice, the directory holds what the text lists.
  source.blocks.back().pop_back();
  EXPECT_EQ(entriesOf(buildFrom(source.text())), (std::vector<Listed>{{"MORE", {3}}}));
}

class FreedoomEdit : public ::testing::TestWithParam<std::string> {};

TEST_P(FreedoomEdit, AMapCopiedALumpAddedAndOneRemovedBuildWhatTheTextLists) {
  const Bytes wad = fileBytes(GetParam());
  const auto entries = entriesOf(wad);
  // The marker names differ between the two kinds of WAD, and indexOf fails the test on a name
  // that is absent.
  const bool doom2 = std::any_of(entries.begin(), entries.end(), [](const Listed& e) { return e.name == "MAP01"; });
  const std::size_t map = indexOf(entries, doom2 ? "MAP01" : "E1M1");
  const std::size_t last = entries.size() - 1;
  expectEdit(wad, GetParam(), [&](auto& blocks, auto& listed) {
    // The last entry goes first, while its index still holds; the insertion at the front then
    // moves the map on by one, hence `at`.
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(last));
    listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(last));
    blocks.insert(blocks.begin(), {{"MYTEXT       (new)", "made by hand"}});
    listed.insert(listed.begin(), {"MYTEXT", Bytes{'m', 'a', 'd', 'e', ' ', 'b', 'y', ' ', 'h', 'a', 'n', 'd', '\n'}});
    const std::size_t at = map + 1;
    blocks.push_back(renamed(blocks[at], "MAP99"));
    listed.push_back({"MAP99", {}});
    // Stops at the next map's marker if the map has fewer lumps than the sample's. The copies go
    // to the end, so the indices being read don't shift.
    for (std::size_t i = at + 1; i < at + mapLumps && listed[i].name != "MAP02"; ++i) {
      blocks.push_back(blocks[i]);
      listed.push_back(listed[i]);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Installed, FreedoomEdit, ::testing::ValuesIn(installedFreedoomWads()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return wadStem(param.param); });
// Without an installed WAD the suite has no parameters, which GoogleTest would otherwise report as
// a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FreedoomEdit);

}  // namespace
}  // namespace lumpwright::testing

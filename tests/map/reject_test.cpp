/*
 * Checks the analysis, merging and reading of REJECT lumps, which are bit matrices with one row of
 * player sectors for each monster sector. Crafted, random and Freedoom lumps are analysed into
 * captured text, which is held against written-out texts, a slower reference or recorded
 * checksums, so the order of areas counts as much as their content. The merge is also driven
 * directly with rectangles, and the reader is given text lines whose bytes must equal a matrix
 * built pair by pair. The Freedoom tests skip themselves when the files are not installed, and one
 * test runs the whole program on lumps that reach past the end of their file.
 */
#include "map/reject/reject.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bytes.hpp"
#include "map/reject/reject_merge.hpp"
#include "map/reject_reference.hpp"
#include "support/capture_output.hpp"
#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/wad_builder.hpp"
#include "wad/lump_reading.hpp"

namespace lumpwright::testing {
namespace {

// Serves both ways: the analysis must open with exactly this text, and builtArea puts it at the
// head of what it gives the reader. A change of wording in the program has to be made here too.
const std::string commentBlock =
    "//\n"
    "// The first value or range is the monster sector.\n"
    "// The second value or range is the player sector.\n"
    "//\n"
    "// The following numbers are in decimal.\n"
    "//\n";

// Calls the table directly instead of going through dumpReject, so the notices about empty and
// small lumps are not part of this text. A new table for each call keeps lumps from affecting each
// other.
std::string fastAnalysis(const Bytes& lump) {
  map::RejectTable table;
  table.assign(lump);
  return captureOutput([&] { table.printAnalysis(foundation::out()); });
}

// A lump for `sectors` sectors with the given pairs set.
Bytes rejectWith(std::uint32_t sectors, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
  // The count is widened before it is squared, since the square of a large 32-bit count would
  // wrap. Adding 7 rounds up to whole bytes: 5 sectors need 25 bits and so 4 bytes.
  Bytes lump((std::uint64_t{sectors} * sectors + 7) / 8, 0);
  for (const auto& [monster, player] : pairs) {
    // Rows belong to monsters and the lowest bit of a byte comes first. With 5 sectors the pair
    // (3, 0) is bit 15, the top bit of byte 1. OR lets a pair be listed twice without harm.
    const std::uint64_t bit = std::uint64_t{monster} * sectors + player;
    lump[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return lump;
}

map::RejectRectangle rectangle(std::uint32_t firstMonster, std::uint32_t lastMonster, std::uint32_t firstPlayer,
                               std::uint32_t lastPlayer) {
  return {firstMonster, lastMonster, firstPlayer, lastPlayer};
}

// Spells out runs, whose last sector is included, one sector at a time, because the reference
// works on plain lists of sectors. The result is sorted only if the runs are.
std::vector<std::uint32_t> members(const std::vector<map::SectorRun>& runs) {
  std::vector<std::uint32_t> result;
  for (const map::SectorRun run : runs) {
    for (std::uint32_t member = run.first; member <= run.last; ++member) result.push_back(member);
  }
  return result;
}

// The areas the shipped merge leaves of the rectangles, as texts.
std::vector<std::string> merged(map::RejectMerge& merge, std::uint32_t sectors,
                                const std::vector<map::RejectRectangle>& rectangles) {
  // The order of calls matters: reset drops the areas of the previous list and sets the sector
  // count, the additions fix the order in which areas are compared, and count and runs give the
  // result only after merge.
  merge.reset(sectors);
  for (const map::RejectRectangle& each : rectangles) merge.add(each);
  merge.merge();
  std::vector<std::string> result;
  for (std::size_t area = 0; area < merge.count(); ++area) {
    const std::string monsters = referenceSetText(members(merge.runs(area, map::RejectMerge::monsters)));
    result.push_back(monsters + " : " + referenceSetText(members(merge.runs(area, map::RejectMerge::players))));
  }
  return result;
}

// The 25 bits, in rows of 5, set players 0 and 1 for monster 0, player 0 for monster 1, and
// players 2 and 4 for monsters 2 to 4. Those last three rows give two areas, {2..4} : {2} and
// {2..4} : {4}, whose equal monster sets the merge joins, hence 4 areas before and 3 after.
TEST(RejectAnalysis, WorkedExample) {
  EXPECT_EQ(formatLump(map::dumpReject, {0x23, 0x50, 0x4a, 0x01}, "REJECT"), commentBlock +
                                                                                 "numberOfSectors = 5\n"
                                                                                 "//\n"
                                                                                 "// 4 total areas\n"
                                                                                 "// 3 total areas after merging\n"
                                                                                 "//\n"
                                                                                 "{0,1} : {0}\n"
                                                                                 "{0} : {1}\n"
                                                                                 "{2..4} : {2,4}\n");
}

TEST(RejectAnalysis, LumpCases) {
  struct Case {
    const char* name;
    Bytes lump;
    std::string notices;
    std::string rest;
  };
  // The pairs are given last first, while the expected text has them in matrix order. 300 sectors
  // fill their 11250 bytes exactly, so (299, 299) is the very last bit of the lump and shows that
  // the scan reaches it.
  Bytes lastPair = rejectWith(300, {{299, 299}, {109, 69}});
  ASSERT_EQ(lastPair.size(), 11250u);
  ASSERT_EQ(lastPair[11249], 0x80);  // bit 89,999; (109, 69) is bit 32,769
  // The 13-byte lumps have 104 bits for a matrix of 100. In the all-set one the 4 spare bits are
  // set as well and must not show up as an area. In 0x06, bits 1 and 2 are the pairs (0, 1) and
  // (1, 0) of a 2 by 2 matrix; they touch only at a corner and stay two areas.
  const Case cases[] = {
      {"empty",
       {},
       "(REJECT length = 0\n",
       "numberOfSectors = 0\n//\n// 0 total areas\n// All the Reject bits are 0.\n"},
      {"two bytes",
       {0x00, 0x00},
       "(Small REJECT byte length = 2\nCorrect calculation of number of sectors is not guaranteed.\n",
       "numberOfSectors = 4\n//\n// 0 total areas\n// All the Reject bits are 0.\n"},
      {"one byte set",
       {0x06},
       "(Small REJECT byte length = 1\nCorrect calculation of number of sectors is not guaranteed.\n",
       "numberOfSectors = 2\n//\n// 2 total areas\n// 2 total areas after merging\n//\n{0} : {1}\n{1} : {0}\n"},
      {"all clear", Bytes(13, 0), "", "numberOfSectors = 10\n//\n// 0 total areas\n// All the Reject bits are 0.\n"},
      {"all set", Bytes(13, 0xff), "",
       "numberOfSectors = 10\n//\n// 1 total areas\n// 1 total areas after merging\n//\n{0..9} : {0..9}\n"},
      {"one pair", rejectWith(5, {{3, 0}}), "",
       "numberOfSectors = 5\n//\n// 1 total areas\n// 1 total areas after merging\n//\n{3} : {0}\n"},
      {"300 sectors", lastPair, "",
       "numberOfSectors = 300\n//\n// 2 total areas\n// 2 total areas after merging\n//\n{109} : {69}\n"
       "{299} : {299}\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatLump(map::dumpReject, c.lump, "REJECT"), c.notices + commentBlock + c.rest) << c.name;
  }
}

TEST(RejectAnalysis, SectorCountIsTheLargestSquareWithinTheBits) {
  // 3 bytes hold 24 bits, one short of 5 x 5, so the count stays 4, and a fourth byte makes it 5.
  // 11250 and 357858 bytes are exact squares of 300 and 1692, where a root rounded down too far
  // would show. The largest length has more than 2^32 bits, so the bit count needs 64 bits.
  const std::pair<std::uint64_t, std::uint32_t> cases[] = {
      {0, 0},   {1, 2},       {2, 4},       {3, 4},         {4, 5},
      {13, 10}, {11250, 300}, {65536, 724}, {357858, 1692}, {0xffffffff, 185363},
  };
  for (const auto& [length, sectors] : cases) {
    EXPECT_EQ(map::sectorCountForLength(length), sectors) << length;
  }
}

TEST(RejectMerge, FollowsTheOrderOfComparisons) {
  struct Case {
    const char* name;
    std::vector<map::RejectRectangle> areas;
    std::vector<std::string> expected;
  };
  // The order of areas decides the result. In the second case the first area takes in {5} : {1}
  // and becomes {0,5} : {1}, so its monster set no longer equals the {0} of the third, which stays
  // apart. In the last case the first two areas unite to {0..3} : {4}, and only then is the
  // monster set equal to that of the third.
  const Case cases[] = {
      // The first pass merges the second area and passes over the third.
      {"three equal monster sets",
       {rectangle(0, 0, 1, 1), rectangle(0, 0, 2, 2), rectangle(0, 0, 3, 3)},
       {"{0} : {1..3}"}},
      {"grown area no longer equal",
       {rectangle(0, 0, 1, 1), rectangle(5, 5, 1, 1), rectangle(0, 0, 2, 2)},
       {"{0,5} : {1}", "{0} : {2}"}},
      {"merged area keeps the first place",
       {rectangle(1, 1, 0, 0), rectangle(4, 4, 7, 7), rectangle(1, 1, 3, 3)},
       {"{1} : {0,3}", "{4} : {7}"}},
      {"nothing equal", {rectangle(0, 0, 0, 0), rectangle(1, 1, 1, 1)}, {"{0} : {0}", "{1} : {1}"}},
      // The nearest later area with either set equal is taken, and the one after
      // it is passed over although its monster set is equal.
      {"nearest equal area first",
       {rectangle(0, 0, 0, 0), rectangle(1, 1, 0, 0), rectangle(0, 0, 1, 1)},
       {"{0,1} : {0}", "{0} : {1}"}},
      {"united sets that touch are one run",
       {rectangle(0, 1, 4, 4), rectangle(2, 3, 4, 4), rectangle(0, 3, 5, 6)},
       {"{0..3} : {4..6}"}},
  };
  // Shared by the cases, so that areas left over from one would show up in the next if reset did
  // not drop them. The 12 sectors passed on exceed every sector number used above.
  map::RejectMerge merge;
  for (const Case& c : cases) EXPECT_EQ(merged(merge, 12, c.areas), c.expected) << c.name;
}

// Random lists of disjoint rectangles drawn from a small pool of runs, in any
// order, so that equal sets, chains of merges and passed-over areas are common.
// One merge serves all rounds, as it serves all lumps of a run.
TEST(RejectMerge, MatchesTheReferenceOnRandomLists) {
  // The seed is fixed and the draws use the engine with a remainder instead of a library
  // distribution, whose results differ between standard libraries. A failing round number
  // therefore means the same list everywhere.
  std::mt19937 random(4);
  map::RejectMerge merge;
  for (int round = 0; round < 3000; ++round) {
    const std::uint32_t sectors = 4 + static_cast<std::uint32_t>(random() % 16);
    const int poolSize = 1 + static_cast<int>(random() % 6);
    std::vector<map::SectorRun> pool;
    for (int i = 0; i < poolSize; ++i) {
      const std::uint32_t first = random() % sectors;
      // Runs are 1 to 3 sectors long and end within the matrix: with 10 sectors and a first sector
      // of 9, the remainder is taken by 1 and the run is 9..9. As first is below sectors, the
      // divisor is at least 1.
      pool.push_back(
          {first, first + static_cast<std::uint32_t>(random() % std::min<std::uint32_t>(3, sectors - first))});
    }
    const int count = static_cast<int>(random() % 60);
    std::vector<map::RejectRectangle> rectangles;
    std::vector<ReferenceArea> reference;
    auto overlap = [](map::SectorRun x, std::uint32_t first, std::uint32_t last) {
      return x.first <= last && first <= x.last;
    };
    for (int i = 0; i < count; ++i) {
      const map::SectorRun monsters = pool[random() % pool.size()];
      const map::SectorRun players = pool[random() % pool.size()];
      const bool taken = std::any_of(rectangles.begin(), rectangles.end(), [&](const map::RejectRectangle& r) {
        // Two rectangles share a pair only if both their monster runs and their player runs
        // overlap. Sharing just one of them is allowed, and is what gives the merge equal sets to
        // find.
        return overlap(monsters, r.firstMonster, r.lastMonster) && overlap(players, r.firstPlayer, r.lastPlayer);
      });
      // A draw that collides is dropped, not redrawn, so a list may hold fewer than count
      // rectangles and a small pool cannot make this loop endless.
      if (taken) continue;
      rectangles.push_back({monsters.first, monsters.last, players.first, players.last});
      // Both lists are filled in step, because the result of the merge depends on the order of its
      // input.
      reference.push_back({members({monsters}), members({players})});
    }
    // Merges the list in place, so the expected texts must be made after this call.
    referenceMergeAreas(reference);
    std::vector<std::string> expected;
    for (const ReferenceArea& each : reference) {
      expected.push_back(referenceSetText(each.monsters) + " : " + referenceSetText(each.players));
    }
    ASSERT_EQ(merged(merge, sectors, rectangles), expected) << "round " << round;
  }
}

// Random matrices of 0 to 60 sectors: noise of every density, rectangles, and
// both together.
TEST(RejectAnalysis, MatchesTheReferenceOnRandomMatrices) {
  std::mt19937 random(42);
  for (int round = 0; round < 600; ++round) {
    // 61 and 4 share no factor, so each size meets each kind of pattern within 244 rounds. Size 0
    // gives an empty lump, which the guards below keep away from remainders by zero and from
    // back().
    const std::uint32_t sectors = round % 61;
    const std::uint32_t lengthExtra = random() % 2;  // a lump a byte longer than needed
    // Neither analysis is told the sector count; both work it out from the length. For small sizes
    // it can exceed the one drawn here: 3 sectors take 9 bits, hence 2 bytes, which read as 4
    // sectors, so bit 8 is the pair (2, 0) instead of (2, 2). The comparison still holds, as both
    // sides read the same bytes.
    Bytes lump((sectors * sectors + 7) / 8 + (sectors > 2 ? lengthExtra : 0), 0);
    auto set = [&](std::uint32_t m, std::uint32_t p) {
      const std::uint32_t bit = m * sectors + p;
      lump[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    };
    // Kind 0 is noise alone, kind 1 rectangles alone, and kinds 2 and 3 are rectangles with noise
    // over them.
    const int kind = round % 4;
    const std::uint32_t density = random() % 101;  // percent
    if (sectors > 0 && kind != 1) {
      for (std::uint32_t m = 0; m < sectors; ++m) {
        for (std::uint32_t p = 0; p < sectors; ++p) {
          // Noise that goes with rectangles is thinned to an eighth, at most 12 percent, so that
          // it breaks the rectangles up without drowning them. On its own it runs from an empty
          // matrix at density 0 to a full one at 100.
          if (random() % 100 < density / (kind == 0 ? 1 : 8)) set(m, p);
        }
      }
    }
    if (sectors > 0 && kind != 0) {
      const int rectangles = 1 + static_cast<int>(random() % 8);
      for (int r = 0; r < rectangles; ++r) {
        const std::uint32_t m0 = random() % sectors;
        const std::uint32_t p0 = random() % sectors;
        const std::uint32_t m1 = m0 + random() % (sectors - m0);
        const std::uint32_t p1 = p0 + random() % (sectors - p0);
        for (std::uint32_t m = m0; m <= m1; ++m) {
          for (std::uint32_t p = p0; p <= p1; ++p) set(m, p);
        }
      }
    }
    // Bits beyond the matrix in the last byte mean nothing.
    if (!lump.empty() && round % 5 == 0) lump.back() |= 0x80;
    // The opening of the reference text is replaced by commentBlock, so the comment lines are
    // checked against the wording given here and only the rest against the reference.
    ASSERT_EQ(fastAnalysis(lump), commentBlock + referenceAnalysis(lump).substr(commentBlock.size()))
        << "round " << round << ", " << sectors << " sectors";
  }
}

// Every REJECT lump of a WAD file, read from its directory. Only the directory
// and those lumps are read: a whole file byte by byte is slow under the sanitizers.
std::vector<Bytes> rejectLumps(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  auto readAt = [&stream](std::uint64_t at, std::size_t size) {
    Bytes bytes(size);
    stream.seekg(static_cast<std::streamoff>(at));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
  };
  const Bytes header = readAt(0, 12);
  const std::uint32_t count = foundation::readLe32(header, 4);
  // The header holds the entry count at byte 4 and the position of the directory at byte 8. Each
  // entry takes 16 bytes: position, size and an 8-byte name. The count is widened first so that
  // the product does not wrap at 32 bits.
  const Bytes directory = readAt(foundation::readLe32(header, 8), 16 * std::size_t{count});
  std::vector<Bytes> lumps;
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    const std::size_t at = 16 * std::size_t{entry};
    // Comparing the terminating zero as well keeps out longer names that begin with REJECT. The
    // length is given for the literal because a string made from it without one would stop before
    // that zero.
    if (std::string(reinterpret_cast<const char*>(&directory[at + 8]), 8).substr(0, 7) != std::string("REJECT\0", 7)) {
      continue;
    }
    lumps.push_back(readAt(foundation::readLe32(directory, at), foundation::readLe32(directory, at + 4)));
  }
  return lumps;
}

TEST(RejectAnalysis, MatchesTheReferenceOnFreedoomMaps) {
  const std::string path = "/usr/share/games/doom/freedoom1.wad";
  const std::vector<std::string> installed = installedFreedoomWads();
  if (std::find(installed.begin(), installed.end(), path) == installed.end()) GTEST_SKIP() << "no freedoom1.wad";
  const std::vector<Bytes> lumps = rejectLumps(path);
  // Without this, a directory in which no lump was recognised would let the loop below pass with
  // nothing compared.
  ASSERT_FALSE(lumps.empty());
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    ASSERT_EQ(fastAnalysis(lumps[i]), referenceAnalysis(lumps[i])) << "REJECT lump " << i;
  }
}

// The largest maps of freedoom2.wad are too big for the reference: their counts
// and a checksum of the whole analysis, as the plain algorithm gives them.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  // The byte is taken as unsigned because char may be signed, and a negative value would be
  // widened with its high bits set and change the hash. The product wraps at 64 bits, as unsigned
  // arithmetic defines.
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3u;
  return hash;
}

// The "// N total areas" and "// N total areas after merging" counts.
std::pair<long, long> areaCounts(const std::string& text) {
  // The newline in the search text keeps the two lines apart, since the second goes on with "after
  // merging". An analysis without areas has no second line, and its merged count is then -1.
  const std::size_t total = text.find(" total areas\n");
  const std::size_t merged = text.find(" total areas after merging\n");
  auto numberBefore = [&text](std::size_t end) {
    if (end == std::string::npos) return -1L;
    // Searches backwards from the end of the number for the comment mark that opens its line. In
    // "// 4 total areas" the number starts 3 characters after that mark and ends at the space.
    const std::size_t start = text.rfind("// ", end) + 3;
    return std::stol(text.substr(start, end - start));
  };
  return {numberBefore(total), numberBefore(merged)};
}

TEST(RejectAnalysis, KeepsTheResultsOfTheLargestFreedoom2Maps) {
  const std::string path = "/usr/share/games/doom/freedoom2.wad";
  const std::vector<std::string> installed = installedFreedoomWads();
  if (std::find(installed.begin(), installed.end(), path) == installed.end()) GTEST_SKIP() << "no freedoom2.wad";
  struct Recorded {
    std::size_t lump;  // among the REJECT lumps, in directory order
    std::size_t length;
    long total;
    long merged;
    std::uint64_t checksum;  // FNV-1a of the analysis text
  };
  // These values hold only for the lumps they were taken from, which is why the length is asserted
  // before the analysis: another release of the file then fails there and not with an unexplained
  // checksum. The counts are compared apart from the checksum to show whether the scan or the
  // merge has changed.
  const Recorded recorded[] = {
      {10, 38504, 4078, 958, 0x37350236383af5d3u},   {11, 357858, 33614, 4904, 0x58663c99def126adu},
      {14, 85492, 17673, 2065, 0x634bb4749b420853u}, {19, 30258, 2768, 545, 0x3e582bb5b761ce1cu},
      {22, 43957, 5094, 1132, 0x8ec6d3689cfda79u},   {24, 66613, 8654, 1436, 0xf17b8b48622aa4e1u},
      {27, 48206, 15976, 1498, 0xd148479ee21b5524u},
  };
  const std::vector<Bytes> lumps = rejectLumps(path);
  for (const Recorded& r : recorded) {
    ASSERT_LT(r.lump, lumps.size());
    ASSERT_EQ(lumps[r.lump].size(), r.length) << "REJECT lump " << r.lump;
    const std::string text = fastAnalysis(lumps[r.lump]);
    EXPECT_EQ(areaCounts(text), std::make_pair(r.total, r.merged)) << "REJECT lump " << r.lump;
    EXPECT_EQ(fnv1a(text), r.checksum) << "REJECT lump " << r.lump;
  }
}

// Patterns that make many tiny areas, long chains of merges or many equal sets.
TEST(RejectAnalysis, MatchesTheReferenceOnCraftedMatrices) {
  struct Case {
    const char* name;
    std::uint32_t sectors;
    bool (*set)(std::uint32_t m, std::uint32_t p);
  };
  // The checkerboard and the lattice consist of single pairs with no neighbour beside, above or
  // below them; the lattice has 20 x 14 = 280. In the staircase each row differs from the next, so
  // its monster sets and player sets vary the most. The diagonal band subtracts the smaller number
  // from the larger because the values are unsigned.
  const Case cases[] = {
      {"checkerboard", 70, [](std::uint32_t m, std::uint32_t p) { return (m + p) % 2 == 0; }},
      {"player stripes", 90, [](std::uint32_t, std::uint32_t p) { return p % 2 == 0; }},
      {"monster stripes", 90, [](std::uint32_t m, std::uint32_t) { return m % 3 != 1; }},
      {"all set", 100, [](std::uint32_t, std::uint32_t) { return true; }},
      {"diagonal band", 90, [](std::uint32_t m, std::uint32_t p) { return (m > p ? m - p : p - m) < 3; }},
      {"staircase", 90, [](std::uint32_t m, std::uint32_t p) { return p >= m; }},
      {"grid of blocks", 96, [](std::uint32_t m, std::uint32_t p) { return (m / 4 + p / 4) % 2 == 0; }},
      {"sparse lattice", 96, [](std::uint32_t m, std::uint32_t p) { return m % 5 == 0 && p % 7 == 0; }},
  };
  for (const Case& c : cases) {
    Bytes lump((c.sectors * c.sectors + 7) / 8, 0);
    for (std::uint32_t m = 0; m < c.sectors; ++m) {
      for (std::uint32_t p = 0; p < c.sectors; ++p) {
        const std::uint32_t bit = m * c.sectors + p;
        if (c.set(m, p)) lump[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
      }
    }
    EXPECT_EQ(fastAnalysis(lump), referenceAnalysis(lump)) << c.name;
  }
}

// What readReject builds of one area line in a square of `sectors`.
std::string builtArea(std::uint32_t sectors, const std::string& area) {
  const std::string text = commentBlock + "numberOfSectors = " + std::to_string(sectors) + "\n//\n" + area;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    // The area line comes without a newline, so the search for its end finds none and is cut to
    // the text's length. The views point into text, which therefore has to live until the reader
    // has returned.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  const wad::LumpReading reading = map::readReject(lines, std::uint64_t{1} << 32);
  // A reading that fails is reported here but does not stop the test; the caller's comparison of
  // the bytes then usually fails too, and this message names the line that caused it.
  EXPECT_TRUE(reading.matched && reading.error.empty()) << area << ": " << reading.error;
  return reading.bytes;
}

// The sectors of the runs first..last.
std::vector<std::uint32_t> sectorsOf(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> runs) {
  std::vector<std::uint32_t> sectors;
  for (const auto& [first, last] : runs) {
    for (std::uint32_t sector = first; sector <= last; ++sector) sectors.push_back(sector);
  }
  return sectors;
}

// Sets whose runs repeat, overlap, touch or come out of order set the pairs of
// their members, as the sets the analysis writes do: at the ends of a byte,
// within one and across whole rows.
TEST(RejectReading, RepeatedAndOverlappingRunsSetThePairsOfTheirMembers) {
  struct Case {
    const char* name;
    std::uint32_t sectors;
    std::vector<std::uint32_t> monsters;
    std::vector<std::uint32_t> players;
    std::string written;
  };
  // The lists give the members by hand, sorted and without repeats, and written gives the same
  // sets untidily. In the first case whole rows 3 to 17 of 20 are set, one stretch from bit 60 to
  // bit 359, and a repeated run must leave it as it is. In the last the pair (8, 8) is bit 80,
  // alone in the eleventh byte.
  const Case cases[] = {
      {"every run twice", 20, sectorsOf({{3, 17}}), sectorsOf({{0, 19}}), "{3..17,3..17} : {0..19,0..19,0..19}"},
      {"overlapping runs", 20, sectorsOf({{2, 12}}), sectorsOf({{5, 9}}), "{2..7,4..12} : {5..8,6..9}"},
      {"touching runs out of order", 21, sectorsOf({{0, 20}}), sectorsOf({{1, 14}}), "{8..20,0..7} : {9..14,1,2..8}"},
      {"runs inside others", 13, sectorsOf({{1, 11}}), sectorsOf({{0, 12}}), "{1..11,4..6,11} : {3,0..12,12,5..7}"},
      {"runs within a byte and across many", 67, sectorsOf({{0, 0}, {5, 66}}), sectorsOf({{3, 4}, {9, 64}}),
       "{5..66,0,60..62,0} : {9..64,4,3,10..20,64}"},
      {"sectors apart", 9, sectorsOf({{1, 1}, {3, 3}, {8, 8}}), sectorsOf({{0, 0}, {7, 8}}), "{8,3,1,8,3} : {8,0,7,0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const std::uint32_t monster : c.monsters) {
      for (const std::uint32_t player : c.players) pairs.emplace_back(monster, player);
    }
    const Bytes expected = rejectWith(c.sectors, pairs);
    const std::string plain = referenceSetText(c.monsters) + " : " + referenceSetText(c.players);
    // The tidy form is read first, so a failure of the second check alone points to the handling
    // of repeated or unsorted runs.
    EXPECT_EQ(builtArea(c.sectors, plain), std::string(expected.begin(), expected.end())) << plain;
    EXPECT_EQ(builtArea(c.sectors, c.written), std::string(expected.begin(), expected.end())) << c.written;
  }
}

TEST(RejectAnalysis, LeavesTheLumpUnchanged) {
  map::RejectTable table;
  const Bytes lump = {0x23, 0x50, 0x4a, 0x01};
  table.assign(lump);
  fastAnalysis(lump);
  captureOutput([&] { table.printAnalysis(foundation::out()); });
  // Read after the analysis has been printed, so a scan that cleared bits as it found areas,
  // without working on a copy, would fail here.
  EXPECT_EQ(Bytes(table.bits().begin(), table.bits().end()), lump);
}

// The lump runs past the end of the file: the program stops with the strict
// read's error before any analysis, also when the length claims 4 GiB (room is
// made only for the bytes the file holds) and when the lump starts past the end.
TEST(RejectAnalysis, LumpPastTheEndStopsTheProgram) {
  // The directory's size does not depend on where the entry points.
  const auto size = static_cast<std::uint32_t>(WadBuilder().rawEntry("REJECT", 0, 0).build().size());
  // The lump starts 2 bytes before the end of the file, so a length of 3 is the smallest that runs
  // over, by a single byte. The last case has no byte of its lump in the file at all.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {size - 2, 3}, {size - 2, 40}, {size - 2, 0xffffffffu}, {size + 100, 40}};
  for (const auto& [start, length] : cases) {
    const std::string path = writeTempFile(WadBuilder().rawEntry("REJECT", start, length).build());
    std::string prefix;
#if !defined(__SANITIZE_ADDRESS__)
    prefix = "ulimit -v 400000;";  // the sanitizers reserve more address space than this
#endif
    const RunResult result = runLumpwright({path, "REJECT"}, prefix);
    EXPECT_EQ(result.status, 255) << start << " " << length;
    EXPECT_EQ(result.out.find("numberOfSectors"), std::string::npos) << start << " " << length;
    const std::string error = "error reading file " + path + "\n";
    // Checked first because the subtraction below is unsigned and would wrap on an output shorter
    // than the message, making substr throw.
    ASSERT_GE(result.out.size(), error.size());
    EXPECT_EQ(result.out.substr(result.out.size() - error.size()), error) << start << " " << length;
  }
}

}  // namespace
}  // namespace lumpwright::testing

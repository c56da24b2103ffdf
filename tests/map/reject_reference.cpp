/*
 * Works out the areas of a REJECT bit matrix in a direct, slow way and writes them as text. The
 * lump is unpacked to one byte per pair, a scan cuts the set pairs into rectangles, and these
 * become lists of sector numbers that are united where one of their two sets is equal. The order
 * of the scan, the growth and the comparisons decides the result, so a change to one of them can
 * change the text.
 */
#include "map/reject_reference.hpp"

#include <algorithm>
#include <iterator>

namespace lumpwright::testing {

namespace {

// The matrix with one byte per pair, so that each test is a plain load: the
// reference re-tests whole rectangles and must stay quick under the sanitizers.
class PlainMatrix {
 public:
  // Takes the largest n whose square fits in the lump's bits: 4 bytes are 32 bits, which gives 5
  // sectors and leaves 7 bits unused. Because the square fits, k / 8 stays inside the lump. Bits
  // count from the lowest of each byte.
  explicit PlainMatrix(const Bytes& lump) {
    while ((sectors_ + 1) * (sectors_ + 1) <= 8 * std::uint64_t{lump.size()}) ++sectors_;
    pairs_.resize(static_cast<std::size_t>(sectors_ * sectors_));
    for (std::size_t k = 0; k < pairs_.size(); ++k) pairs_[k] = (lump[k / 8] >> (k % 8)) & 1;
  }
  std::uint64_t sectors() const { return sectors_; }

  bool isRejected(std::uint64_t m, std::uint64_t p) const { return pairs_.data()[m * sectors_ + p] != 0; }
  void clearRejected(std::uint64_t m, std::uint64_t p) { pairs_.data()[m * sectors_ + p] = 0; }
  // Both ranges include their last sector.
  bool allRejected(std::uint64_t m0, std::uint64_t m1, std::uint64_t p0, std::uint64_t p1) const {
    const std::uint8_t* pairs = pairs_.data();
    for (std::uint64_t m = m0; m <= m1; ++m) {
      for (std::uint64_t p = p0; p <= p1; ++p) {
        if (pairs[m * sectors_ + p] == 0) return false;
      }
    }
    return true;
  }
  // Grows over monsters first, one player wide, then over players at that full height. With (0,0),
  // (0,1) and (1,0) set and (1,1) clear, the area from (0,0) is monsters 0 to 1 with player 0; the
  // other order would give monster 0 with players 0 to 1.
  void growArea(std::uint64_t m0, std::uint64_t p0, std::uint64_t& m1, std::uint64_t& p1) const {
    m1 = m0;
    p1 = p0;
    for (std::uint64_t m = m0; m < sectors_; ++m) {
      if (!allRejected(m0, m, p0, p1)) break;
      m1 = m;
    }
    for (std::uint64_t p = p0; p < sectors_; ++p) {
      if (!allRejected(m0, m1, p0, p)) break;
      p1 = p;
    }
  }

 private:
  std::vector<std::uint8_t> pairs_;
  std::uint64_t sectors_ = 0;
};

// A fingerprint of a member list, so that most unequal sets differ at a glance.
std::uint64_t fingerprint(const std::vector<std::uint32_t>& members) {
  std::uint64_t sum = members.size();
  for (const std::uint32_t member : members) {
    std::uint64_t mixed = (member + 1) * 0x9e3779b97f4a7c15u;
    mixed ^= mixed >> 31;
    // Equal fingerprints do not prove equal sets, so the merge compares the lists as well.
    sum += mixed * 0xbf58476d1ce4e5b9u;
  }
  return sum;
}

std::vector<std::uint32_t> range(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint32_t> members;
  for (std::uint64_t member = first; member <= last; ++member) members.push_back(static_cast<std::uint32_t>(member));
  return members;
}

// Both lists must be sorted; the result is sorted too and holds a shared member once.
void unite(std::vector<std::uint32_t>& into, const std::vector<std::uint32_t>& other) {
  std::vector<std::uint32_t> united;
  std::set_union(into.begin(), into.end(), other.begin(), other.end(), std::back_inserter(united));
  into = std::move(united);
}

}  // namespace

std::vector<ReferenceArea> referenceFindAreas(const Bytes& lump) {
  PlainMatrix matrix(lump);
  std::vector<ReferenceArea> areas;
  for (std::uint64_t m = 0; m < matrix.sectors(); ++m) {
    for (std::uint64_t p = 0; p < matrix.sectors(); ++p) {
      if (!matrix.isRejected(m, p)) continue;
      std::uint64_t m1 = 0;
      std::uint64_t p1 = 0;
      matrix.growArea(m, p, m1, p1);
      areas.push_back({range(m, m1), range(p, p1)});
      // Clearing the pairs keeps later areas from covering them again, so the areas are disjoint.
      for (std::uint64_t mm = m; mm <= m1; ++mm) {
        for (std::uint64_t pp = p; pp <= p1; ++pp) matrix.clearRejected(mm, pp);
      }
    }
  }
  return areas;
}

void referenceMergeAreas(std::vector<ReferenceArea>& areas) {
  // The list holds area numbers with the fingerprints of their two sets.
  struct Entry {
    std::uint64_t monsters;
    std::uint64_t players;
    std::size_t area;
  };
  std::vector<Entry> list;
  for (std::size_t area = 0; area < areas.size(); ++area) {
    list.push_back({fingerprint(areas[area].monsters), fingerprint(areas[area].players), area});
  }
  bool merged = true;
  while (merged) {
    merged = false;
    // The count is read again after every removal: merges shrink the list. The
    // loop works on plain pointers to stay quick in unoptimised builds.
    std::size_t count = list.size();
    Entry* entries = list.data();
    for (std::size_t i = 0; i + 1 < count; ++i) {
      // This reference stays valid through the erase below, which moves only elements behind i.
      Entry& a = entries[i];
      for (std::size_t j = i + 1; j < count; ++j) {
        const Entry& b = entries[j];
        if (b.monsters == a.monsters && areas[a.area].monsters == areas[b.area].monsters) {
          unite(areas[a.area].players, areas[b.area].players);
          // The rest of the pass compares with the grown set, so the fingerprint must follow it.
          a.players = fingerprint(areas[a.area].players);
        } else if (b.players == a.players && areas[a.area].players == areas[b.area].players) {
          unite(areas[a.area].monsters, areas[b.area].monsters);
          a.monsters = fingerprint(areas[a.area].monsters);
        } else {
          continue;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        count = list.size();
        merged = true;
        // j still goes up by one: the area that moved down into j is passed over.
      }
    }
  }
  std::vector<ReferenceArea> remaining;
  // An area that was merged into another has no entry left and is dropped here.
  for (const Entry& entry : list) remaining.push_back(std::move(areas[entry.area]));
  areas = std::move(remaining);
}

// The members must ascend without duplicates. Runs of three or more are shortened but a pair is
// not: 3, 4, 6, 7, 8 gives {3,4,6..8}. An empty list gives {}.
std::string referenceSetText(const std::vector<std::uint32_t>& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size();) {
    std::size_t run = 1;
    while (i + run < members.size() && members[i + run] == members[i] + run) ++run;
    if (i > 0) text += ',';
    text += std::to_string(members[i]);
    if (run >= 3) {
      text += "..";
      text += std::to_string(members[i + run - 1]);
    } else if (run == 2) {
      text += ',';
      text += std::to_string(members[i + 1]);
    }
    i += run;
  }
  text += '}';
  return text;
}

std::string referenceAnalysis(const Bytes& lump) {
  std::string text =
      "//\n// The first value or range is the monster sector.\n// The second value or range is the player sector.\n"
      "//\n// The following numbers are in decimal.\n//\n";
  text += "numberOfSectors = ";
  text += std::to_string(PlainMatrix(lump).sectors());
  text += "\n//\n";
  std::vector<ReferenceArea> areas = referenceFindAreas(lump);
  text += "// " + std::to_string(areas.size()) + " total areas\n";
  if (areas.empty()) return text + "// All the Reject bits are 0.\n";
  // Merging shrinks the list in place, so the first count has to be written before it.
  referenceMergeAreas(areas);
  text += "// " + std::to_string(areas.size()) + " total areas after merging\n//\n";
  for (const ReferenceArea& area : areas) {
    text += referenceSetText(area.monsters) + " : " + referenceSetText(area.players) + "\n";
  }
  return text;
}

}  // namespace lumpwright::testing

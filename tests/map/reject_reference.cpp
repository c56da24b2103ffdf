#include "map/reject_reference.hpp"

#include <algorithm>
#include <iterator>

namespace lumpwright::testing {

namespace {

class PlainMatrix {
 public:
  explicit PlainMatrix(const Bytes& lump) : bits_(lump) {
    while ((sectors_ + 1) * (sectors_ + 1) <= 8 * std::uint64_t{lump.size()}) ++sectors_;
  }
  std::uint64_t sectors() const { return sectors_; }

  bool isRejected(std::uint64_t m, std::uint64_t p) const {
    const std::uint64_t k = m * sectors_ + p;
    return k / 8 < bits_.size() && (bits_[k / 8] & (1u << (k % 8))) != 0;
  }
  void clearRejected(std::uint64_t m, std::uint64_t p) {
    const std::uint64_t k = m * sectors_ + p;
    if (k / 8 < bits_.size()) bits_[k / 8] &= static_cast<std::uint8_t>(~(1u << (k % 8)));
  }
  bool allRejected(std::uint64_t m0, std::uint64_t m1, std::uint64_t p0, std::uint64_t p1) const {
    for (std::uint64_t m = m0; m <= m1; ++m) {
      for (std::uint64_t p = p0; p <= p1; ++p) {
        if (!isRejected(m, p)) return false;
      }
    }
    return true;
  }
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
  Bytes bits_;
  std::uint64_t sectors_ = 0;
};

std::vector<std::uint32_t> range(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint32_t> members;
  for (std::uint64_t member = first; member <= last; ++member) members.push_back(static_cast<std::uint32_t>(member));
  return members;
}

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
      for (std::uint64_t mm = m; mm <= m1; ++mm) {
        for (std::uint64_t pp = p; pp <= p1; ++pp) matrix.clearRejected(mm, pp);
      }
    }
  }
  return areas;
}

void referenceMergeAreas(std::vector<ReferenceArea>& areas) {
  bool merged = true;
  while (merged) {
    merged = false;
    // The count is read again at every test: merges shrink the list.
    for (std::size_t i = 0; i + 1 < areas.size(); ++i) {
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        ReferenceArea& a = areas[i];
        const ReferenceArea& b = areas[j];
        if (a.monsters == b.monsters) {
          unite(a.players, b.players);
        } else if (a.players == b.players) {
          unite(a.monsters, b.monsters);
        } else {
          continue;
        }
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        // j still goes up by one: the area that moved down into j is passed over.
      }
    }
  }
}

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
  referenceMergeAreas(areas);
  text += "// " + std::to_string(areas.size()) + " total areas after merging\n//\n";
  for (const ReferenceArea& area : areas) {
    text += referenceSetText(area.monsters) + " : " + referenceSetText(area.players) + "\n";
  }
  return text;
}

}  // namespace lumpwright::testing

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

// One area of the reference analysis, its sets as sorted member lists.
struct ReferenceArea {
  std::vector<std::uint32_t> monsters;
  std::vector<std::uint32_t> players;
  bool operator==(const ReferenceArea&) const = default;
};

// The REJECT analysis done the plain way, step by step: every growth re-tests its
// whole rectangle and every merge pass compares each pair of areas in list order.
// Far too slow for big maps; the fast analysis must give exactly its results.
std::vector<ReferenceArea> referenceFindAreas(const Bytes& lump);
void referenceMergeAreas(std::vector<ReferenceArea>& areas);
// The text the analysis writes for the lump, from the comment block on.
std::string referenceAnalysis(const Bytes& lump);
// "{0..2,4,5,7}".
std::string referenceSetText(const std::vector<std::uint32_t>& members);

}  // namespace lumpwright::testing

/*
 * Checks the table of catalogued names in two ways. The first tests read the rows directly and pin
 * their number, their spread over the types and the form of the names. The later ones send names
 * through the lookup and compare its answers with a scan of the rows or with fixed examples. No
 * test hands a result to another.
 */
#include "catalogue/catalogue.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "catalogue/resource_type.hpp"

namespace lumpwright::catalogue {
namespace {

using catalogue::lookupResourceType;
using catalogue::ResourceType;
using foundation::String;

TEST(Catalogue, HoldsTheRowCountOfEveryType) {
  // Rows per type code 1 to 38; SW18_7 and COMP03_8 stand twice among the pictures.
  constexpr std::array<int, 39> expected = {0, 1,  1,  1,  27, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1462, 3,
                                            1, 32, 61, 61, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 107};
  std::array<int, 39> counts{};
  // The type code is the index, so slot 0 stays at zero only if no row carries code 0; at() throws
  // on a code above 38 instead of counting past the array.
  for (const auto& row : catalogueRows()) ++counts.at(static_cast<std::size_t>(row.type));
  EXPECT_EQ(catalogueRows().size(), 1785u);
  EXPECT_EQ(counts, expected);
}

TEST(Catalogue, NamesAreUpperCaseAndAtMostEightCharacters) {
  std::map<std::string_view, int> seen;
  for (const auto& row : catalogueRows()) {
    EXPECT_GE(row.name.size(), 3u) << row.name;
    EXPECT_LE(row.name.size(), 8u) << row.name;
    for (const char c : row.name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << row.name;
    ++seen[row.name];
  }
  std::map<std::string_view, int> twice;
  for (const auto& [name, count] : seen)
    if (count > 1) twice[name] = count;
  // Comparing whole maps fails both on a new duplicate and on the loss of one of these two.
  EXPECT_EQ(twice, (std::map<std::string_view, int>{{"COMP03_8", 2}, {"SW18_7", 2}}));
}

TEST(Catalogue, LookupGivesTheTypeOfTheFirstMatchingRow) {
  // The index must agree with a plain scan of the rows for every name.
  for (const auto& row : catalogueRows()) {
    // The scan reaches at least the row itself, so this start value is replaced before the
    // comparison.
    ResourceType first = ResourceType::Unrecognised;
    for (const auto& other : catalogueRows()) {
      if (other.name == row.name) {
        first = other.type;
        break;
      }
    }
    EXPECT_EQ(lookupResourceType(String(row.name)), first) << row.name;
  }
}

TEST(Catalogue, LookupIsExactAndCaseSensitive) {
  struct Case {
    const char* name;
    ResourceType expected;
  };
  const Case cases[] = {
      {"PLAYPAL", ResourceType::Palettes},      {"playpal", ResourceType::Unrecognised},
      {"", ResourceType::Unrecognised},         {"E1M1", ResourceType::MapMarker},
      {"E4M1", ResourceType::Unrecognised},     {"MAP01", ResourceType::Unrecognised},
      {"SW18_7", ResourceType::PictureLump},    {"COMP03_8", ResourceType::PictureLump},
      {"S_START", ResourceType::SpritesStart},  {"F_END", ResourceType::FlatsEnd},
      {"FLOOR0_1", ResourceType::Flat},         {"FLOOR0_1X", ResourceType::Unrecognised},
      {"PLAYPA", ResourceType::Unrecognised},   {"PNAMES", ResourceType::PatchNames},
      {"DMXGUS", ResourceType::GusInstruments}, {"SARGE1", ResourceType::PictureLump},
  };
  for (const auto& c : cases) EXPECT_EQ(lookupResourceType(String(c.name)), c.expected) << c.name;
}

}  // namespace
}  // namespace lumpwright::catalogue

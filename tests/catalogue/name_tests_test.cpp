/*
 * Checks the two name predicates with names they must accept and near misses they must refuse.
 */
#include <gtest/gtest.h>

#include "catalogue/resource_type.hpp"

namespace lumpwright::catalogue {
namespace {

using foundation::String;

TEST(NameTests, MapMarkersAreE1M1ToE3M9InEitherCase) {
  for (const char* name : {"E1M1", "e1m1", "E3M9", "e2M5", "E1m1"}) EXPECT_TRUE(isMapMarker(String(name))) << name;
  // E1M10 is a valid name with one character too many, and E0M1, E4M1 and E1M0 lie just outside
  // the ranges 1 to 3 and 1 to 9.
  for (const char* name : {"E0M1", "E4M1", "E1M0", "E1M10", "E1M", "MAP01", "F1M1", "E1N1", ""})
    EXPECT_FALSE(isMapMarker(String(name))) << name;
}

TEST(NameTests, MapLumpsAreTheTenNamesInAnyCase) {
  for (const char* name : {"THINGS", "things", "Things", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                           "NODES", "SECTORS", "reject", "BlockMap"})
    EXPECT_TRUE(isMapLump(String(name))) << name;
  for (const char* name : {"THING", "THINGS2", "BEHAVIOR", "", "SEG", "TEXTURE1"})
    EXPECT_FALSE(isMapLump(String(name))) << name;
}

}  // namespace
}  // namespace lumpwright::catalogue

// The whole full dump of the bundled sample WAD against the text kept beside
// this test, so that every kind's rendering and the choice of rendering for each
// entry are pinned in one place, and any change to them shows as a diff.
//
// tests/cli/sample-full.txt is written anew with `make golden`, only on purpose:
// after a change meant to alter the output (or after `make sample` changed the
// sample), and with the diff read before it is committed.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "catalogue/resource_type.hpp"
#include "support/run_binary.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

TEST(GoldenSample, FullDumpIsTheKeptText) {
  const std::string source = LUMPWRIGHT_SOURCE_DIR;
  const std::string expectedPath = source + "/tests/cli/sample-full.txt";
  const std::string expected = readFile(expectedPath);
  ASSERT_FALSE(expected.empty()) << "cannot read " << expectedPath;
  // Run from the source folder: the dump header names the file as given.
  const RunResult result =
      runShell("cd " + shellQuote(source) + " && " + shellQuote(LUMPWRIGHT_BINARY) + " examples/sample.wad full");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  if (result.out == expected) return;
  const std::string actualPath = newTempFolder() + "/sample-full.txt";
  std::ofstream(actualPath, std::ios::binary) << result.out;
  const RunResult diff = runShell("diff -u " + shellQuote(expectedPath) + " " + shellQuote(actualPath) + " | head -80");
  ADD_FAILURE() << "the full dump of examples/sample.wad differs from tests/cli/sample-full.txt (make golden writes it "
                   "anew, on purpose only):\n"
                << diff.out;
}

// The kept text pins a kind's rendering only if the sample holds a lump of it.
// The sample lacks only markers that render nothing but their listing line.
TEST(GoldenSample, SampleHoldsEveryKindThatRendersMore) {
  using catalogue::ResourceType;
  wad::WadFile file{foundation::String(std::string(LUMPWRIGHT_SOURCE_DIR) + "/examples/sample.wad")};
  file.open();
  wad::WadHeader header;
  header.read(file);
  std::set<ResourceType> held;
  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    wad::DirEntry entry;
    ASSERT_TRUE(entry.read(file, header.directoryStart + std::uint64_t{wad::DirEntry::diskSize} * index));
    held.insert(catalogue::lookupResourceType(entry.name));
  }
  const std::set<ResourceType> markersOnly = {ResourceType::SpritesStart,  ResourceType::SpritesEnd,
                                              ResourceType::Patches2Start, ResourceType::Patches2End,
                                              ResourceType::Flats2Start,   ResourceType::Flats2End};
  std::set<ResourceType> missing;
  for (auto type = ResourceType::Unrecognised; type <= ResourceType::Flat;
       type = static_cast<ResourceType>(static_cast<int>(type) + 1)) {
    if (held.count(type) == 0) missing.insert(type);
  }
  EXPECT_EQ(missing, markersOnly);
}

}  // namespace
}  // namespace lumpwright::testing

#include "wad/wad_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// Reads of every kind the formatters make, checked against the file's bytes:
// small ones inside and across the read windows, reads that go on where the last
// one ended, large ones straight into the buffer, jumps between two regions the
// way the directory walk and a lump alternate, and reads that run past the end.
TEST(WadFile, EveryReadDeliversTheFileBytes) {
  Bytes bytes(300000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 7);
  wad::WadFile file{foundation::String(std::string_view(writeTempFile(bytes)))};
  file.open();
  ASSERT_EQ(file.size(), bytes.size());

  std::mt19937 random(7);
  std::uint64_t regions[2] = {0, bytes.size() - 60000};
  for (int round = 0; round < 3000; ++round) {
    const int region = static_cast<int>(random() % 2);
    switch (random() % 4) {
      case 0:  // go on from where this region's reads stopped
        break;
      case 1:  // a nearby place
        regions[region] = std::min<std::uint64_t>(bytes.size() + 10, regions[region] + random() % 5000);
        break;
      default:  // anywhere, now and then past the end
        regions[region] = random() % (bytes.size() + 100);
    }
    const std::size_t sizes[] = {1, 16, 1 + random() % 4000, 1 + random() % 70000};
    const std::size_t count = sizes[random() % 4];
    std::vector<std::uint8_t> got(count, 0xee);
    const std::size_t delivered = file.readAt(regions[region], got.data(), count);
    const std::size_t expected =
        regions[region] >= bytes.size() ? 0 : std::min<std::size_t>(count, bytes.size() - regions[region]);
    ASSERT_EQ(delivered, expected) << "round " << round;
    ASSERT_TRUE(
        std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(delivered),
                   bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(regions[region], bytes.size()))))
        << "round " << round;
    regions[region] += delivered;
  }
}

}  // namespace
}  // namespace lumpwright::testing

#include "wad/hex_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace lumpwright::testing {
namespace {

std::string written(char* (*writer)(char*, std::uint32_t, std::span<const std::uint8_t>), std::uint32_t offset,
                    const std::vector<std::uint8_t>& line) {
  std::string text(wad::hexLineRoom, '\0');
  char* end = writer(text.data(), offset, line);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

std::string byPrintf(std::uint32_t offset, const std::vector<std::uint8_t>& line) {
  char field[16];
  std::snprintf(field, sizeof field, "%8x: ", offset);
  std::string text = field;
  std::string characters;
  for (const std::uint8_t byte : line) {
    std::snprintf(field, sizeof field, "%02x ", byte);
    text += field;
    characters += byte >= 0x20 && byte <= 0x7e ? static_cast<char>(byte) : '.';
  }
  return text + "    " + characters + "\n";
}

// Whole lines go through vector instructions where the processor has them, short
// ones a byte at a time: both must give printf's text, for every byte value.
TEST(HexLine, BothWritersGivePrintfsText) {
  std::mt19937 random(16);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> line(round % 5 == 0 ? 1 + random() % 16 : 16);
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Each byte value in turn for the first rounds, then random ones.
      line[i] = static_cast<std::uint8_t>(round < 16 ? 16 * round + i : random());
    }
    const std::uint32_t offset = round < 16 ? 16 * round : static_cast<std::uint32_t>(random());
    const std::string expected = byPrintf(offset, line);
    ASSERT_EQ(written(wad::writeHexLine, offset, line), expected) << "round " << round;
    ASSERT_EQ(written(wad::writeHexLinePortable, offset, line), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace lumpwright::testing

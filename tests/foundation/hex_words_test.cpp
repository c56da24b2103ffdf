/*
 * Compares two writers of eight 16-bit words with the text that printf gives for the same values.
 * Each round packs eight values into 16 bytes, low byte first, and runs both writers on them.
 */
#include "foundation/hex_words.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace lumpwright::testing {
namespace {

// The buffer is made with the full room a writer may need, then cut at the end pointer it returns.
std::string written(char* (*writer)(char*, const std::uint8_t*), const std::uint8_t* bytes) {
  std::string text(foundation::eightHexWordsRoom, '\0');
  char* end = writer(text.data(), bytes);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

// Values with every count of leading zeros, every digit in every place and
// random ones: both writers must give printf's text.
TEST(HexWords, BothWritersGivePrintfsText) {
  std::mt19937 random(8);
  for (int round = 0; round < 4000; ++round) {
    std::uint8_t bytes[16];
    std::string expected;
    for (int i = 0; i < 8; ++i) {
      const int digits = static_cast<int>(random() % 5);  // 0 to 4 significant digits
      // The mask keeps the chosen number of digits: 2 gives 0xff, 0 gives the value 0, and 4 gives
      // 0xffff, the most a word holds.
      std::uint32_t value = static_cast<std::uint32_t>(random()) & ((1u << (4 * digits)) - 1);
      // Even rounds below 1024 step through multiples of 8 instead: round 2 with i = 3 gives 19 *
      // 8 = 0x98. The largest, 0xffb8, still fits a word.
      if (round < 8192 / 8 && round % 2 == 0) value = static_cast<std::uint32_t>(round * 8 + i) * 8;
      bytes[2 * i] = static_cast<std::uint8_t>(value);
      bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
      char field[8];
      std::snprintf(field, sizeof field, "%4x ", value);
      expected += field;
    }
    ASSERT_EQ(written(foundation::writeEightHexWords, bytes), expected) << "round " << round;
    ASSERT_EQ(written(foundation::writeEightHexWordsPortable, bytes), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace lumpwright::testing

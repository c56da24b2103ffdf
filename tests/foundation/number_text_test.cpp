/*
 * Checks the conversion of unsigned numbers to decimal text against snprintf, and the reading of
 * decimal text back into 64-bit numbers, including the texts that must be refused.
 */
#include "foundation/number_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace lumpwright::foundation {
namespace {

std::string printedUnsigned(unsigned long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu", value);
  return text;
}

// The unsigned writers, at each edge of the short paths and past them; the
// signed and padded ones are checked through the line writer.
TEST(NumberText, UnsignedDecimalsMatchPrintf) {
  for (const std::uint64_t value :
       {0ull, 9ull, 10ull, 99ull, 100ull, 999ull, 1000ull, 9999ull, 10000ull, 65535ull, 4294967295ull,
        9223372036854775807ull, 9223372036854775808ull, 18446744073709551615ull}) {
    EXPECT_EQ(decimalText(value), printedUnsigned(value));
    // The second writer takes 32 bits, and the cast would cut a larger value.
    if (value <= UINT32_MAX) {
      // Ten places are exactly enough for 4294967295 and leave none for a closing zero, so the
      // string is built from the two pointers.
      char text[10];
      char* const end = writeUnsignedDecimal(text, static_cast<std::uint32_t>(value));
      EXPECT_EQ(std::string(text, end), printedUnsigned(value));
    }
  }
}

TEST(NumberText, DecimalNumbersReadBackUpTo64Bits) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> expected;
  };
  // Leading zeros are accepted, while an empty text, a sign, a trailing letter and the first value
  // past 64 bits give no number.
  const Case cases[] = {
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", 0xffffffffffffffffu},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"1a", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readDecimalNumber(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace lumpwright::foundation

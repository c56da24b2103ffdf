#include "foundation/number_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
    if (value <= UINT32_MAX) {
      char text[10];
      char* const end = writeUnsignedDecimal(text, static_cast<std::uint32_t>(value));
      EXPECT_EQ(std::string(text, end), printedUnsigned(value));
    }
  }
}

}  // namespace
}  // namespace lumpwright::foundation

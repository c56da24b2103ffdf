/*
 * Checks the conversions between numbers and text in both directions. Writing is compared with
 * snprintf at the values where the digit count or the integer width changes. Reading runs through
 * tables of accepted and refused texts, for plain decimals and for field numbers, which are
 * hexadecimal unless a closing period makes them decimal.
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
    if (value <= UINT32_MAX) {
      // Ten characters hold the longest 32-bit value, 4294967295, with no room for a terminator;
      // the returned end alone marks where the digits stop.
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
  // Leading zeros are accepted, but the whole text must be digits, and one more than the largest
  // 64-bit value is refused, not wrapped.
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

TEST(NumberText, FieldNumbersReadAsHexOrAsDecimalsWithAPeriod) {
  struct Case {
    const char* text;
    unsigned bits;
    std::uint32_t largest;
    FieldNumber outcome;
    std::uint32_t value;
  };
  constexpr std::uint32_t byte = 0xff;
  constexpr std::uint32_t word = 0xffff;
  constexpr std::uint32_t dword = 0xffffffffu;
  // A negative decimal is stored as two's complement in the given bits: -192. in 16 bits is 65536
  // - 192 = 65344, or 0xff40. It may go down to half the range, -32768., while positive ones go up
  // to the largest value. That limit also holds after wrapping: -1. in 8 bits becomes 0xff, which
  // is past 0xfe. Too many digits count as malformed, not out of range: eleven decimal digits are
  // still judged by value, twelve are not, nor are nine hexadecimal ones.
  const Case cases[] = {
      {"ff40", 16, word, FieldNumber::Read, 0xff40},
      {"-192.", 16, word, FieldNumber::Read, 0xff40},
      {"65344.", 16, word, FieldNumber::Read, 0xff40},
      {"16.", 16, word, FieldNumber::Read, 0x10},
      {"-0.", 16, word, FieldNumber::Read, 0},
      {"-32768.", 16, word, FieldNumber::Read, 0x8000},
      {"65535.", 16, word, FieldNumber::Read, 0xffff},
      {"-32769.", 16, word, FieldNumber::OutOfRange, 0},
      {"65536.", 16, word, FieldNumber::OutOfRange, 0},
      {"10000", 16, word, FieldNumber::OutOfRange, 0},
      {"-128.", 8, byte, FieldNumber::Read, 0x80},
      {"255.", 8, byte, FieldNumber::Read, 0xff},
      {"-129.", 8, byte, FieldNumber::OutOfRange, 0},
      {"-1.", 8, 0xfe, FieldNumber::OutOfRange, 0},
      {"-2147483648.", 32, dword, FieldNumber::Read, 0x80000000u},
      {"4294967295.", 32, dword, FieldNumber::Read, 0xffffffffu},
      {"4294967296.", 32, dword, FieldNumber::OutOfRange, 0},
      {"99999999999.", 32, dword, FieldNumber::OutOfRange, 0},
      {"999999999999.", 32, dword, FieldNumber::Malformed, 0},
      {".", 16, word, FieldNumber::Malformed, 0},
      {"-.", 16, word, FieldNumber::Malformed, 0},
      {"1.2.", 16, word, FieldNumber::Malformed, 0},
      {"-5", 16, word, FieldNumber::Malformed, 0},
      {"4g", 16, word, FieldNumber::Malformed, 0},
      {"", 16, word, FieldNumber::Malformed, 0},
      {"123456789", 32, dword, FieldNumber::Malformed, 0},
  };
  for (const Case& c : cases) {
    // Refused texts expect 0 here too, so a failed read must not leave a partial number behind.
    std::uint32_t value = 0;
    EXPECT_EQ(readFieldNumber(c.text, c.bits, c.largest, value), c.outcome) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
}  // namespace lumpwright::foundation

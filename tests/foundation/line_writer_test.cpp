/*
 * Checks the text a LineWriter produces by capturing the foundation output and comparing it with
 * what snprintf gives for the same value, or with a literal. The cases run from single numbers and
 * padded texts through chained fields to very long lines and an exception thrown while lines are
 * still held. Each writer is created inside the captured callable, so it is destroyed, and has
 * handed on its text, before the comparison.
 */
#include "foundation/line_writer.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <new>
#include <string>

#include "support/capture_output.hpp"

namespace lumpwright::foundation {
namespace {

using lumpwright::testing::captureOutput;

std::string printed(const char* format, auto value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string written(auto write) {
  return captureOutput([&] {
    LineWriter line(foundation::out());
    write(line);
  });
}

TEST(LineWriter, NumbersMatchTheirPrintfConversions) {
  for (const std::uint32_t value : {0u, 1u, 0xau, 0xffu, 0x1234u, 0xfffeu, 0x10000u, 0x7fffffffu, 0xffffffffu}) {
    EXPECT_EQ(written([&](LineWriter& line) { line.hex(value, 4); }), printed("%4x", value));
    EXPECT_EQ(written([&](LineWriter& line) { line.hex(value, 8); }), printed("%8x", value));
    EXPECT_EQ(written([&](LineWriter& line) { line.hex(value, 0); }), printed("%x", value));
    EXPECT_EQ(written([&](LineWriter& line) { line.hexWithZeros(value, 6); }), printed("%06x", value));
    EXPECT_EQ(written([&](LineWriter& line) { line.hexWithZeros(value, 2); }), printed("%02x", value));
    // Ten places are more than the eight digits a 32-bit value can fill, so even 0xffffffff needs
    // padding: 00ffffffff.
    EXPECT_EQ(written([&](LineWriter& line) { line.hexWithZeros(value, 10); }), printed("%010x", value));
  }
  // The value -90 fills three places exactly and 12345 overflows them uncut; LLONG_MIN has no
  // positive counterpart in long long, so its sign cannot be dropped by plain negation.
  for (const long long value : {0LL, 7LL, 10LL, 99LL, -90LL, 100LL, 270LL, 12345LL, -32768LL, 2147483647LL,
                                -2147483648LL, LLONG_MAX, LLONG_MIN}) {
    EXPECT_EQ(written([&](LineWriter& line) { line.decimal(value, 3); }), printed("%3lld", value));
    EXPECT_EQ(written([&](LineWriter& line) { line.decimal(value); }), printed("%lld", value));
  }
  // The digit count changes at each power of ten.
  for (long long power = 1; power <= LLONG_MAX / 10; power *= 10) {
    // For power 1000 this tries 999, 1000, -1000 and 9999. The loop's bound keeps 10 * power
    // inside long long.
    for (const long long value : {power - 1, power, -power, 10 * power - 1}) {
      EXPECT_EQ(written([&](LineWriter& line) { line.decimal(value); }), printed("%lld", value));
    }
  }
}

TEST(LineWriter, TextsArePaddedOnTheRequestedSide) {
  EXPECT_EQ(written([](LineWriter& line) { line.leftAligned("THINGS", 12); }), "THINGS      ");
  EXPECT_EQ(written([](LineWriter& line) { line.rightAligned("WALL1", 8); }), "   WALL1");
  EXPECT_EQ(written([](LineWriter& line) { line.rightAligned("TOOLONGNAME", 8); }), "TOOLONGNAME");
  EXPECT_EQ(written([](LineWriter& line) { line.leftAligned("TOOLONGNAME", 8).blanks(0); }), "TOOLONGNAME");
}

TEST(LineWriter, FieldsGiveTheirPrintfText) {
  const std::string text = captureOutput([] {
    LineWriter line(foundation::out());
    line.text("   (").hex(0x1f, 4).text(") ").hex(7, 2).character(' ').hex(0xab, 2).blanks(2);
    line.decimal(-90, 3).character('.').rightAligned("WALL1", 8).hex(0x12345, 0).endLine();
    // The 3 is an upper limit: the callback fills two characters and returns the place after the
    // last one, which sets the field's real length.
    line.field(3, [](char* place) {
      place[0] = 'x';
      place[1] = '\n';
      return place + 2;
    });
    // The newline came in through field(), so lineEnded() tells the writer about it and adds none
    // itself. The text after it has no newline and must still come out.
    line.lineEnded().text("unfinished");
  });
  char expected[128];
  std::snprintf(expected, sizeof expected, "   (%4x) %2x %2x  %3d.%8s%x\nx\nunfinished", 0x1f, 7, 0xab, -90, "WALL1",
                0x12345);
  EXPECT_EQ(text, expected);
}

// Lines longer than the whole output buffer, after text that leaves the buffer
// almost full: every field finds its room and the text keeps its order.
TEST(LineWriter, LinesOfAnyLengthKeepTheirOrder) {
  std::string expected;
  const std::string text = captureOutput([&] {
    const std::string filler((1 << 18) - 3, '-');
    out().text(filler);
    expected += filler;
    LineWriter line(foundation::out());
    // Each value takes 6 + 2 characters, so a row is 800000 characters long, over three times the
    // 1 << 18 that the filler nearly reaches.
    for (int row = 0; row < 3; ++row) {
      for (std::uint32_t value = 0; value < 100000; ++value) {
        line.hex(value, 6).decimal(row, 2);
        char field[16];
        std::snprintf(field, sizeof field, "%6x%2d", value, row);
        expected += field;
      }
      line.endLine();
      expected += '\n';
    }
  });
  // A wrong length ends the test here, before a failed comparison could print two texts of over
  // two million characters.
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_EQ(text, expected);
}

// An exception that leaves a LineWriter (memory running out while a BLOCKMAP
// list is read, say) still hands on the lines it holds, before whatever the
// handler writes.
TEST(LineWriter, AnExceptionHandsOnItsLines) {
  const std::string text = captureOutput([] {
    try {
      // Declared inside the try block, so unwinding destroys the writer before the handler's own
      // text goes out.
      LineWriter line(foundation::out());
      line.text("first").endLine().hex(0xab, 4).endLine();
      throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
      out().text("out of memory\n");
    }
  });
  EXPECT_EQ(text, "first\n  ab\nout of memory\n");
}

}  // namespace
}  // namespace lumpwright::foundation

/*
 * Builds strings from C text, fixed-width fields, characters and numbers, and checks the
 * characters, length and order that come back. Two rules run through the cases: a NUL ends a field
 * or adds nothing when appended, and letter case counts unless the left operand is a caseless
 * string.
 */
#include "foundation/string.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

namespace lumpwright::foundation {
namespace {

TEST(String, EmptyFormsNeverHandOutNull) {
  for (const String& empty :
       {String(), String(static_cast<const char*>(nullptr)), String(""), String(nullptr, 8), String("ABC", 0)}) {
    ASSERT_NE(empty.text(), nullptr);
    EXPECT_STREQ(empty.text(), "");
    EXPECT_EQ(empty.length(), 0u);
  }
}

TEST(String, FixedWidthFieldStopsAtFirstNulOrWidth) {
  struct Case {
    const char* name;
    std::string field;
    std::size_t width;
    std::string expected;
  };
  // std::string gets the length 8 where a field holds a NUL, since a bare literal would end at the
  // first NUL and the bytes behind it would never reach the constructor.
  const Case cases[] = {
      {"seven letters and a NUL", std::string("PLAYPAL\0", 8), 8, "PLAYPAL"},
      {"eight letters, no NUL", "TEXTURE1", 8, "TEXTURE1"},
      {"first byte NUL", std::string("\0ABCDEFG", 8), 8, ""},
      {"bytes after the NUL ignored", std::string("SEGS\0XYZ", 8), 8, "SEGS"},
      {"lowercase kept", std::string("things\0\0", 8), 8, "things"},
      {"wider text cut to width", "IWADXXXX", 4, "IWAD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(String(c.field.data(), static_cast<std::ptrdiff_t>(c.width)).view(), c.expected) << c.name;
  }
}

TEST(String, AppendsTextsCharactersAndNumbers) {
  String s;
  s += "";
  s += '\0';
  EXPECT_EQ(s.length(), 0u);
  s += "abc";
  EXPECT_EQ(s.view(), "abc");
  s += ',';
  s += -5;
  s += ',';
  s += 0;
  s += ',';
  // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates first would
  // overflow here.
  s += INT32_MIN;
  EXPECT_EQ(s.view(), "abc,-5,0,-2147483648");

  const String path("doom");
  EXPECT_EQ((path + ".wad").view(), "doom.wad");
  EXPECT_EQ(path.view(), "doom");
}

TEST(String, IndexGivesNulOutsideTheText) {
  const String s("E1M1");
  EXPECT_EQ(s[3], '1');
  EXPECT_EQ(s[4], '\0');
  EXPECT_EQ(s[-1], '\0');
  EXPECT_EQ(s[10], '\0');
}

TEST(String, ComparisonCaseIsChosenByTheLeftOperand) {
  EXPECT_FALSE(String("e1m1") == "E1M1");
  EXPECT_TRUE(CaselessString(String("things")) == "THINGS");
  // The caseless operand stands on the right, so the plain one on the left decides and the case
  // difference counts.
  EXPECT_FALSE(String("things") == CaselessString(String("THINGS")));
  // Only a to z fold: { and [ lie 32 apart like a and A, yet stay different.
  EXPECT_FALSE(CaselessString(String("{")) == "[");
  EXPECT_LT(String("AB").compare("ABC"), 0);
  EXPECT_GT(String("ABC").compare("AB"), 0);
  // 0xff is 255 unsigned and sorts above 'a' at 97; as a signed char it would be -1 and sort
  // below.
  EXPECT_GT(String("\xff").compare("a"), 0) << "bytes compare unsigned";
}

TEST(String, ToUpperChangesOnlyAsciiLetters) {
  String s("sarge1_\xe9z");
  s.toUpper();
  EXPECT_EQ(s.view(), "SARGE1_\xe9Z");
  String empty;
  empty.toUpper();
  EXPECT_EQ(empty.length(), 0u);
}

TEST(String, StreamsExactlyItsCharacters) {
  std::ostringstream stream;
  stream << String("PNAMES") << String();
  EXPECT_EQ(stream.str(), "PNAMES");
}

}  // namespace
}  // namespace lumpwright::foundation

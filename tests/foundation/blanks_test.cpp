#include "foundation/blanks.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumpwright::foundation {
namespace {

// Both searches agree with a character-by-character one from every start to
// every end of texts whose blanks and other characters fall on either side of
// each eight-character step, with characters one bit from a blank ('!', NUL,
// 0xa0) and high ones next to blanks, where a word-wide search could go wrong.
TEST(Blanks, RunsAndWordsEndWhereACharacterByCharacterSearchEnds) {
  const std::string texts[] = {
      "",
      "        ",
      "                 x",
      "       x        y",
      "word",
      "longwordlongword ",
      " !  ! !!        !",
      std::string("  \0 \0\0   \0", 10),
      "\xa0 \xa0\xa0   \xa0 \xa0        \xa0",
      "\xa1\xff\xe0\x80 \xa1\xff\xe0\x80\xa1\xff\xe0\x80 ",
      "    (   0)     60      0        -        - AQRUST08      0",
  };
  for (const std::string& text : texts) {
    for (std::size_t end = 0; end <= text.size(); ++end) {
      for (std::size_t from = 0; from <= end; ++from) {
        std::size_t blanksEnd = from;
        while (blanksEnd != end && text[blanksEnd] == ' ') ++blanksEnd;
        std::size_t wordEnd = from;
        while (wordEnd != end && text[wordEnd] != ' ') ++wordEnd;
        const char* const base = text.data();
        SCOPED_TRACE("text '" + text + "' from " + std::to_string(from) + " to " + std::to_string(end));
        EXPECT_EQ(pastBlanks(base + from, base + end) - base, static_cast<std::ptrdiff_t>(blanksEnd));
        EXPECT_EQ(toBlank(base + from, base + end) - base, static_cast<std::ptrdiff_t>(wordEnd));
      }
    }
  }
}

}  // namespace
}  // namespace lumpwright::foundation

/*
 * Checks how names, file names, running text and single words from untrusted bytes are made fit to
 * show or store. The text tests go through `written`, which feeds pieces to an EscapedTextWriter
 * on top of a LineWriter and captures what reaches out(). The writer carries state from one piece
 * to the next, because a character or a CR LF can be split between them, so finish() has to follow
 * the last piece. The output object is shared, so the terminal test redirects it and ends the
 * redirection itself.
 */
#include "foundation/escape.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/output.hpp"
#include "support/capture_output.hpp"

namespace lumpwright::foundation {
namespace {

TEST(EscapedName, EscapesEveryByteOutsideBlankToTilde) {
  struct Case {
    std::string_view name;
    std::string_view shown;
  };
  // 0x1f and 0x7f are the neighbours of blank and tilde, the first bytes to be escaped on either
  // side. UTF-8 gets no special treatment in a name: c3 a9 becomes two escapes. The name with a
  // NUL is given its length, as it would otherwise end after the A.
  const Case cases[] = {
      {"STARTAN3", "STARTAN3"},
      {" ~az09[]", " ~az09[]"},
      {"", ""},
      {"\x1b]0;PWN\x07", "\\x1b]0;PWN\\x07"},
      {"\x1b[6n", "\\x1b[6n"},
      {std::string_view("A\0B", 3), "A\\x00B"},
      {"\x1f\x7f\x80\x9b\xc3\xa9\xff", "\\x1f\\x7f\\x80\\x9b\\xc3\\xa9\\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedName(c.name).view(), c.shown) << c.shown;
}

TEST(FileNameOf, EscapesWhatSomeFileSystemRefuses) {
  struct Case {
    std::string_view name;
    std::string_view file;
  };
  // A refused byte becomes % and two upper-case hex digits, and % itself is coded too, so a coded
  // name can't be mistaken for a plain one. For a device name, coding the first letter is enough:
  // C is 0x43, so CON becomes %43ON, while COM0 and longer words stay as they are.
  const Case cases[] = {
      {"STARTAN3", "STARTAN3"},
      {"VILE\\1", "VILE%5C1"},
      {"A/B%", "A%2FB%25"},
      {"*?:<>|\"", "%2A%3F%3A%3C%3E%7C%22"},
      {"\x01\x7f\xe9 ", "%01%7F%E9 "},
      // Devices that Windows keeps in every folder, in any case and before any dot.
      {"CON", "%43ON"},
      {"nul", "%6Eul"},
      {"Aux.1", "%41ux.1"},
      {"COM1", "%43OM1"},
      {"lpt9 ", "%6Cpt9 "},
      {"CONSOLE", "CONSOLE"},
      {"COM0", "COM0"},
      {"ACON", "ACON"},
  };
  for (const Case& c : cases) EXPECT_EQ(fileNameOf(c.name), c.file) << c.name;
}

// What the writer makes of `pieces`, written one after another.
std::string written(const std::vector<std::string_view>& pieces, LineEnds lineEnds = LineEnds::Kept) {
  return lumpwright::testing::captureOutput([&] {
    LineWriter line(foundation::out());
    EscapedTextWriter writer(line, lineEnds);
    for (const std::string_view piece : pieces) {
      writer.write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    }
    // Bytes whose meaning depends on what follows, such as a last CR or the start of a character,
    // come out only here; without the call they would be missing.
    writer.finish();
  });
}

TEST(EscapedText, WritesValidUtf8AndEscapesControlsAndInvalidBytes) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view shown;
  };
  // A CR stays only directly before a line feed: in "a\r\r\nb\r" the first and the last are
  // escaped and the middle one is kept. C1 controls are valid UTF-8, c2 80 to c2 9f, yet are
  // escaped; c2 a0 is the first two-byte character that stays. Some literals are split before a
  // digit, because a hex escape would take that digit as its own.
  const Case cases[] = {
      {"tab, line feed and CR LF stay", "a\tb\r\nc\n", "a\tb\r\nc\n"},
      // A lone CR would return the cursor and let the text overwrite its line.
      {"a lone carriage return", "visible text\rFAKE", "visible text\\x0dFAKE"},
      {"carriage returns before CR LF and at the end", "a\r\r\nb\r", "a\\x0d\r\nb\\x0d"},
      {"a carriage return before a control", "a\r\x1b", "a\\x0d\\x1b"},
      {"a carriage return breaking off a character", "\xe2\r\n", "\\xe2\r\n"},
      {"other C0 controls and DEL", std::string_view("\0\x01\x1b[2J\x7f", 7), "\\x00\\x01\\x1b[2J\\x7f"},
      {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"the edges of the ranges", "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xf4\x8f\xbf\xbf",
       "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xf4\x8f\xbf\xbf"},
      {"C1 controls, such as CSI",
       "\xc2\x80\xc2\x9b"
       "6n\xc2\x9f",
       "\\xc2\\x80\\xc2\\x9b"
       "6n\\xc2\\x9f"},
      {"overlong forms", "\xc0\xaf\xc1\xbf\xe0\x9f\xbf\xf0\x8f\xbf\xbf",
       "\\xc0\\xaf\\xc1\\xbf\\xe0\\x9f\\xbf\\xf0\\x8f\\xbf\\xbf"},
      {"surrogates and values past U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80\xf5\xff",
       "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80\\xf5\\xff"},
      {"a lone continuation byte", "a\x80z", "a\\x80z"},
      {"a character broken off by text", "\xe2\x82z", "\\xe2\\x82z"},
      {"a character broken off by a control", "\xe2\x1b", "\\xe2\\x1b"},
      {"a character broken off by another", "\xe2\xc3\xa9", "\\xe2\xc3\xa9"},
      {"the text ends inside a character", "ok\xf0\x9f\x98", "ok\\xf0\\x9f\\x98"},
  };
  for (const Case& c : cases) EXPECT_EQ(written({c.text}), c.shown) << c.name;
}

// A word has to stay within its line, so tab, CR and LF are escaped here even as a CR LF, while
// valid characters of several bytes are kept.
TEST(EscapedText, WordsKeepNoLineEnd) {
  struct Case {
    std::string_view word;
    std::string_view shown;
  };
  const Case cases[] = {
      {"jos\xc3\xa9/doom2.wad", "jos\xc3\xa9/doom2.wad"},
      {"a\tb\nc\rd\r\n", "a\\x09b\\x0ac\\x0dd\\x0d\\x0a"},
      {"X\x1b[31M\x07", "X\\x1b[31M\\x07"},
      {"\x7f\xc2\x9b\xff\xc3", "\\x7f\\xc2\\x9b\\xff\\xc3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lumpwright::testing::captureOutput([&] {
                LineWriter line(foundation::out());
                writeEscapedWord(line, c.word);
              }),
              c.shown)
        << c.shown;
    // The same text for a message, and nothing on standard output.
    EXPECT_EQ(lumpwright::testing::captureOutput([&] { EXPECT_EQ(escapedWord(c.word), c.shown); }), "");
  }
}

TEST(EscapedText, ACharacterSplitBetweenPiecesStaysWhole) {
  const std::string_view text = "a\xe2\x82\xac\xf0\x9f\x98\x80\xc2\x9b\x1b\r\nz\rq";
  const std::string whole = written({text});
  // The unsplit result is checked against a literal first; otherwise the loop could compare one
  // wrong output with another.
  EXPECT_EQ(whole, "a\xe2\x82\xac\xf0\x9f\x98\x80\\xc2\\x9b\\x1b\r\nz\\x0dq");
  // Both ends are included, so an empty piece is tried as well. A split at 2 leaves e2 alone at
  // the end of the first piece, and the writer must wait for 82 ac.
  for (std::size_t split = 0; split <= text.size(); ++split) {
    EXPECT_EQ(written({text.substr(0, split), text.substr(split)}), whole) << "split at " << split;
  }
}

TEST(EscapedText, OnATerminalALineGoesOutAsSoonAsItEnds) {
  std::vector<std::string> blocks;
  // The sink copies each block, so the test sees where one ended and not just the joined text.
  out().redirect([&](std::string_view block) { blocks.emplace_back(block); }, true);
  std::vector<std::size_t> outBeforeTheWriterEnds;
  {
    LineWriter line(foundation::out());
    EscapedTextWriter writer(line);
    // A line end as plain text, after a character of two bytes, and in CR LF.
    for (const std::string_view piece : {"one\n", "\xc3\xa9\n", "three\r", "\n"}) {
      writer.write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
      // The third piece leaves the count at 2: its line isn't over, and its CR can't be judged
      // until the line feed arrives.
      outBeforeTheWriterEnds.push_back(blocks.size());
    }
    writer.finish();
  }
  // The sink refers to the local `blocks`, so it has to be gone before the test returns.
  out().redirect(nullptr);
  EXPECT_EQ(outBeforeTheWriterEnds, (std::vector<std::size_t>{1, 2, 2, 3}));
  // The CR and the line feed came in separate pieces but leave in one block with their line.
  EXPECT_EQ(blocks, (std::vector<std::string>{"one\n", "\xc3\xa9\n", "three\r\n"}));
}

}  // namespace
}  // namespace lumpwright::foundation

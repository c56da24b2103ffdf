// What --identify renders for each kind of entry: by context (maps found by
// structure, namespaces, PNAMES names) and by content (the picture check,
// signatures, text), with small WADs from the fixture builder.

#include "identify/identify.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/palettes.hpp"
#include "graphics/picture.hpp"
#include "map/map_tables.hpp"
#include "support/run_dump.hpp"
#include "support/sample_lumps.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

// The text after the listing line of the first entry named `name` in the
// --identify full dump, up to the next listing line.
std::string renderingOf(const Bytes& wad, const std::string& name) {
  const std::string dump = dumpIdentifiedToString(wad, wad::DumpLevel::Full);
  // A listing line is the name padded to 12 columns and then the disk start. The name must not be
  // longer than 12 characters, because the subtraction is unsigned.
  const std::string padded = name + std::string(12 - name.size(), ' ') + " (disk start = ";
  // The leading newline ties the match to the start of a line, so the name is not found in the
  // middle of one.
  std::size_t start = dump.find("\n" + padded);
  // Some cases expect an empty rendering, so a missing entry must not give an empty string, or
  // those cases would pass without it.
  if (start == std::string::npos) return "(no listing line for " + name + ")";
  // The match begins at the newline before the listing line, so the search starts one further on
  // and finds the newline that ends it.
  start = dump.find('\n', start + 1) + 1;
  std::size_t end = start;
  // Goes on line by line, so `end` is at the start of a line, or at the end of the dump, whenever
  // it is tested. A listing line is known by the 15 characters at column 12. The check against 27
  // (12 + 15) comes first because compare throws when its position is past the end of the string.
  // Where the next listing line follows at once, the result is empty.
  while (end < dump.size() && !(dump.size() - end > 27 && dump.compare(end + 12, 15, " (disk start = ") == 0)) {
    const std::size_t next = dump.find('\n', end);
    end = next == std::string::npos ? dump.size() : next + 1;
  }
  return dump.substr(start, end - start);
}

// The string's own length decides how many bytes are copied, so zero bytes survive if the caller
// gives a length, as in std::string("ACS\0", 4). A string made from the bare literal would stop at
// the first zero.
Bytes text(const std::string& characters) { return Bytes(characters.begin(), characters.end()); }

// Holds the signature and the IHDR chunk but no image data: 8 + 4 + 4 + 13 + 4 = 33 bytes. The
// four zeros at the end stand where the chunk's CRC goes, so the cases that expect an image line
// also show that a wrong CRC does not prevent it.
Bytes png(std::uint32_t width, std::uint32_t height) {
  ByteWriter writer;
  writer.raw(text("\x89PNG\r\n\x1a\n")).raw({0, 0, 0, 13}).raw(text("IHDR"));
  for (const std::uint32_t value : {width, height}) {
    // PNG numbers are big-endian, unlike those of le16 and le32: 320 goes out as 00 00 01 40.
    writer.u8(value >> 24).u8((value >> 16) & 0xff).u8((value >> 8) & 0xff).u8(value & 0xff);
  }
  return writer.raw({8, 3, 0, 0, 0}).repeat(0, 4);
}

// The numbers agree with the bytes: the magic and eight 16-bit fields make 20 bytes, which is the
// stored start of the score, and the 40 bytes that follow are its stored length.
Bytes mus() {
  return ByteWriter()
      .raw(text("MUS\x1a"))
      .le16(40)
      .le16(20)
      .le16(6)
      .le16(1)
      .le16(2)
      .le16(0)
      .le16(30)
      .le16(31)
      .repeat(0x60, 40);
}
// MIDI is big-endian too: after the header length of 6 come format 1, 2 tracks and a division of
// 0x01e0, which is 480.
Bytes midi() { return ByteWriter().raw(text("MThd")).raw({0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xe0}).raw(text("MTrk")); }
Bytes ogg() { return ByteWriter().raw(text("OggS")).repeat(0, 24); }
// Holds six sample bytes after the 8-byte header whatever count is stored, so 6 gives a sound that
// fits and 7 one that claims a byte the lump lacks.
Bytes dmxSound(std::uint32_t storedCount) { return ByteWriter().le16(3).le16(11025).le32(storedCount).repeat(0x80, 6); }
// MPEG-1 layer III, 128 kbit/s, 44.1 kHz.
Bytes mpegFrame() { return ByteWriter().raw({0xff, 0xfb, 0x90, 0x64}).repeat(0, 12); }
Bytes speakerSound() { return ByteWriter().le16(0).le16(3).raw({10, 20, 30}); }
// The word after the magic is the directory's offset; 8 points just past that word, at the zero
// that ends the lump.
Bytes acs() { return ByteWriter().raw(text(std::string("ACS\0", 4))).le32(8).le32(0); }

// A BMP file header and information header of 40 bytes; a negative height
// stores the rows top-down.
Bytes bmp(std::int32_t width, std::int32_t height) {
  // The stored sizes match what is written: 14 bytes of file header and 40 of information header
  // put the pixels at 54, and the whole is 70 bytes. The closing 40 zeros are the last 24 bytes of
  // the information header and 16 of pixels. The casts keep the bit pattern of a negative height:
  // -200 is stored as 0xffffff38, and the image line must still say 200.
  return ByteWriter()
      .raw(text("BM"))
      .le32(70)
      .le32(0)
      .le32(54)
      .le32(40)
      .le32(static_cast<std::uint32_t>(width))
      .le32(static_cast<std::uint32_t>(height))
      .le16(1)
      .le16(8)
      .repeat(0, 40);
}
// A PCX header: manufacturer, version 5, encoding, 8 bits per pixel, the window
// from (x, y) to (right, bottom), then the rest of the 128 bytes.
Bytes pcx(int x, int y, int right, int bottom, unsigned encoding = 1) {
  // Both corners belong to the window, so a size is the difference plus one: 0 to 319 is 320 wide,
  // and x from 10 to 10 with y from 20 to 29 is 1 by 10. The case that passes encoding 2 expects
  // the unknown-format notice instead of an image line.
  return ByteWriter().u8(0x0a).u8(5).u8(encoding).u8(8).le16(x).le16(y).le16(right).le16(bottom).repeat(0, 124);
}
Bytes font(const std::string& magic) { return ByteWriter().raw(text(magic)).raw({0x0f, 0x00, 0x20, 0x60, 0, 0}); }
// A demo's header: the game version, skill, episode, map, then the rest.
Bytes demo(unsigned version) { return ByteWriter().u8(version).u8(2).u8(1).u8(1).repeat(0, 12).u8(0x80); }

// Writes the layout of PNAMES: a 32-bit count, then the names in fixed fields. One case gives
// `mywall` in lower case, and the lump MYWALL must still be matched by it.
Bytes patchNames(const std::vector<std::string>& names) {
  ByteWriter writer;
  writer.le32(static_cast<std::uint32_t>(names.size()));
  for (const auto& name : names) writer.name(name);
  return writer;
}

// The expected text comes from the dump functions themselves, called directly on the lump. The
// cases below therefore check which rendering is chosen and which line is put above it; a change
// in the layout of a dump alters both sides alike.
std::string hexOf(const Bytes& lump) { return formatLump(wad::dumpHex, lump); }
std::string pictureOf(const Bytes& lump) { return formatLump(graphics::dumpPicture, lump); }
std::string charactersOf(const Bytes& lump) { return formatLump(wad::dumpCharacters, lump); }
std::string notKnownOf(const Bytes& lump, const std::string& name) {
  return formatLump(wad::dumpUnrecognised, lump, name);
}

TEST(Identify, RendersEachEntryByItsContextAndContent) {
  const Bytes picture = samplePicture();
  // The one column offset is 0xff, or 255, in a lump of only 12 bytes.
  const Bytes notPicture = {1, 0, 1, 0, 0, 0, 0, 0, 0xff, 0, 0, 0};
  struct Case {
    // Names the case in a failure message, since several cases share an entry name.
    std::string rule;
    Bytes wad;
    std::string entry;
    // Everything between this entry's listing line and the next one; empty means that the entry
    // renders nothing.
    std::string expected;
  };
  // The closing newline matters: the NOEND case below shows that text without one can end up as an
  // unknown format.
  const Bytes glbspNotes = text("BUILDER=glBSP 2.24\nOPTIONS=-v3\nTIME=2024-05-01 12:00:00.00\nCHECKSUM=0x3fd2a615\n");
  // Several cases are near pairs that pin down one rule. The bytes of demo(109) are a demo as
  // DEMO4 but unknown as DEMOX, and demo(112) is unknown even as DEMO12. An MPEG frame header is
  // MP3 audio under DSPISTOL and D_SONG, but plain hex between F_START and F_END. When the content
  // check fails, the catalogued DEMO2 still gets its hex dump, while names outside the catalogue
  // get the unknown-format notice. A new rule needs its counterexample here as well.
  const std::vector<Case> cases = {
      // A DOOM II PWAD: MAP01 by structure, a patch named in PNAMES, a sprite.
      {"map marker by structure", WadBuilder().marker("MAP01").lump("THINGS", sampleThings()).build(), "MAP01", ""},
      {"patch named in PNAMES", WadBuilder().lump("PNAMES", patchNames({"mywall"})).lump("MYWALL", picture).build(),
       "MYWALL", pictureOf(picture)},
      {"sprite between SS_START and SS_END",
       WadBuilder().marker("SS_START").lump("IMPXA1", picture).marker("SS_END").build(), "IMPXA1", pictureOf(picture)},
      {"namespace markers render nothing",
       WadBuilder().marker("SS_START").lump("IMPXA1", picture).marker("SS_END").build(), "SS_END", ""},
      {"patch between PP_START and PP_END",
       WadBuilder().marker("PP_START").lump("BRICK7", picture).marker("PP_END").build(), "BRICK7", pictureOf(picture)},
      {"flat between FF_START and FF_END",
       WadBuilder().marker("FF_START").lump("MUD1", sampleFlat()).marker("FF_END").build(), "MUD1",
       hexOf(sampleFlat())},
      {"colour map between C_START and C_END",
       WadBuilder().marker("C_START").lump("FOGMAP", sampleColormaps()).marker("C_END").build(), "FOGMAP",
       formatLump(graphics::dumpColormaps, sampleColormaps())},
      {"an uncatalogued lump that passes the picture check", WadBuilder().lump("CWILV00", picture).build(), "CWILV00",
       pictureOf(picture)},
      // PNG where a picture is expected.
      {"PNG under a sprite name", WadBuilder().marker("S_START").lump("TROOA1", png(41, 57)).marker("S_END").build(),
       "TROOA1", "// PNG image, 41. by 57. pixels\n" + hexOf(png(41, 57))},
      {"PNG under TITLEPIC", WadBuilder().lump("TITLEPIC", png(320, 200)).build(), "TITLEPIC",
       "// PNG image, 320. by 200. pixels\n" + hexOf(png(320, 200))},
      // The picture check fails: width 1, height 1, but the column offset leaves the lump.
      {"a sprite that fails the picture check",
       WadBuilder().marker("S_START").lump("BADSA0", notPicture).marker("S_END").build(), "BADSA0",
       "// not a valid picture\n" + hexOf(notPicture)},
      {"a catalogued picture that fails the check", WadBuilder().lump("STBAR", {1, 2, 3}).build(), "STBAR",
       "// not a valid picture\n" + hexOf({1, 2, 3})},
      // Music and sound.
      {"MUS under a catalogued music name", WadBuilder().lump("D_E1M1", mus()).build(), "D_E1M1",
       "// MUS music, score length 40., 6. primary channels, 1. secondary channels, 2. instruments\n" + hexOf(mus())},
      {"MIDI", WadBuilder().lump("D_RUNNIN", midi()).build(), "D_RUNNIN",
       "// MIDI music, format 1., 2. tracks, division 480.\n" + hexOf(midi())},
      {"Ogg", WadBuilder().lump("D_STALKS", ogg()).build(), "D_STALKS", "// Ogg audio\n" + hexOf(ogg())},
      {"DMX sound whose count fits", WadBuilder().lump("DSNEW", dmxSound(6)).build(), "DSNEW",
       "// DMX sound, sample rate 11025., 6. samples\n" + hexOf(dmxSound(6))},
      {"DMX header whose count does not fit", WadBuilder().lump("DSODD", dmxSound(7)).build(), "DSODD",
       notKnownOf(dmxSound(7), "DSODD")},
      {"PC speaker sound", WadBuilder().lump("DPPISTOL", speakerSound()).build(), "DPPISTOL",
       "// PC speaker sound, 3. tones\n" + hexOf(speakerSound())},
      {"ACS bytecode", WadBuilder().marker("MAP01").lump("THINGS", {}).lump("BEHAVIOR", acs()).build(), "BEHAVIOR",
       "// ACS bytecode, ACS0\n" + hexOf(acs())},
      {"ACS bytecode too short to hold its directory's offset",
       WadBuilder().marker("MAP01").lump("THINGS", {}).lump("BEHAVIOR", text(std::string("ACS\0\1", 5))).build(),
       "BEHAVIOR", "// ACS bytecode, ACS\\x00\n" + hexOf(text(std::string("ACS\0\1", 5)))},
      // Pictures, fonts and demos of later engines.
      {"BMP", WadBuilder().lump("GLSHADOW", bmp(64, 64)).build(), "GLSHADOW",
       "// BMP image, 64. x 64.\n" + hexOf(bmp(64, 64))},
      {"BMP stored top-down under a catalogued picture name", WadBuilder().lump("TITLEPIC", bmp(320, -200)).build(),
       "TITLEPIC", "// BMP image, 320. x 200.\n" + hexOf(bmp(320, -200))},
      {"text that begins with BM", WadBuilder().lump("BMNOTES", text("BM is no picture\n")).build(), "BMNOTES",
       charactersOf(text("BM is no picture\n"))},
      {"PCX", WadBuilder().lump("TRAVLPIC", pcx(0, 0, 319, 199)).build(), "TRAVLPIC",
       "// PCX image, 320. x 200.\n" + hexOf(pcx(0, 0, 319, 199))},
      {"PCX with a window away from the origin", WadBuilder().lump("INTERPIC", pcx(10, 20, 10, 29)).build(), "INTERPIC",
       "// PCX image, 1. x 10.\n" + hexOf(pcx(10, 20, 10, 29))},
      {"a PCX header with an unknown encoding", WadBuilder().lump("ODDPCX", pcx(0, 0, 7, 7, 2)).build(), "ODDPCX",
       notKnownOf(pcx(0, 0, 7, 7, 2), "ODDPCX")},
      {"FON1", WadBuilder().lump("CONFONT", font("FON1")).build(), "CONFONT", "// font FON1\n" + hexOf(font("FON1"))},
      {"FON2", WadBuilder().lump("DBIGFONT", font("FON2")).build(), "DBIGFONT", "// font FON2\n" + hexOf(font("FON2"))},
      {"a demo under DEMOn", WadBuilder().lump("DEMO4", demo(109)).build(), "DEMO4",
       "// demo, version 109.\n" + hexOf(demo(109))},
      {"a demo under a catalogued demo name", WadBuilder().lump("DEMO1", demo(221)).build(), "DEMO1",
       "// demo, version 221.\n" + hexOf(demo(221))},
      {"a catalogued demo without a version byte", WadBuilder().lump("DEMO2", demo(2)).build(), "DEMO2",
       hexOf(demo(2))},
      {"DEMOn whose first byte is no game version", WadBuilder().lump("DEMO12", demo(112)).build(), "DEMO12",
       notKnownOf(demo(112), "DEMO12")},
      {"a game version under another name", WadBuilder().lump("DEMOX", demo(109)).build(), "DEMOX",
       notKnownOf(demo(109), "DEMOX")},
      // Magic numbers apply to catalogued tables too; sound headers and bare
      // MPEG frames, which bytes of a table or an image hold by chance, do not.
      {"PNG under PLAYPAL", WadBuilder().lump("PLAYPAL", png(16, 16)).build(), "PLAYPAL",
       "// PNG image, 16. by 16. pixels\n" + hexOf(png(16, 16))},
      {"a DMX sound header under THINGS", WadBuilder().lump("THINGS", dmxSound(6)).build(), "THINGS",
       formatLump(map::dumpThings, dmxSound(6), "LUMP", leftoverShown)},
      {"an MPEG frame header in a flat",
       WadBuilder().marker("F_START").lump("LAVA9", mpegFrame()).marker("F_END").build(), "LAVA9", hexOf(mpegFrame())},
      {"an MPEG frame header under a sound name", WadBuilder().lump("DSPISTOL", mpegFrame()).build(), "DSPISTOL",
       "// MP3 audio\n" + hexOf(mpegFrame())},
      {"an MPEG frame header under an unknown name", WadBuilder().lump("D_SONG", mpegFrame()).build(), "D_SONG",
       "// MP3 audio\n" + hexOf(mpegFrame())},
      // Text.
      {"DEHACKED", WadBuilder().lump("DEHACKED", text("Patch File\r\n\tThing 1\n")).build(), "DEHACKED",
       charactersOf(text("Patch File\r\n\tThing 1\n"))},
      {"UTF-8 text", WadBuilder().lump("LANGUAGE", text("caf\xc3\xa9 \xe2\x82\xac\n")).build(), "LANGUAGE",
       charactersOf(text("caf\xc3\xa9 \xe2\x82\xac\n"))},
      {"text without a line end", WadBuilder().lump("NOEND", text("no end")).build(), "NOEND",
       notKnownOf(text("no end"), "NOEND")},
      {"a broken UTF-8 sequence", WadBuilder().lump("BROKEN", text("ab\xc3(\n")).build(), "BROKEN",
       notKnownOf(text("ab\xc3(\n"), "BROKEN")},
      {"a control character", WadBuilder().lump("BINARY", text("ab\x01\n")).build(), "BINARY",
       notKnownOf(text("ab\x01\n"), "BINARY")},
      // A text map and GL nodes.
      {"TEXTMAP", WadBuilder().marker("MAP01").lump("TEXTMAP", text("thing { x = 1; }\n")).marker("ENDMAP").build(),
       "TEXTMAP", charactersOf(text("thing { x = 1; }\n"))},
      {"ENDMAP renders nothing", WadBuilder().marker("MAP01").lump("TEXTMAP", text("x;\n")).marker("ENDMAP").build(),
       "ENDMAP", ""},
      // Markers that hold bytes: glbsp's notes as text, other bytes as what they are.
      {"the GL marker's text",
       WadBuilder().marker("MAP01").lump("THINGS", {}).lump("GL_MAP01", glbspNotes).lump("GL_PVS", {0xf0}).build(),
       "GL_MAP01", charactersOf(glbspNotes)},
      {"a map marker's bytes", WadBuilder().lump("MAP01", {1, 2, 3}).lump("THINGS", {}).build(), "MAP01",
       hexOf({1, 2, 3})},
      {"ENDMAP's bytes", WadBuilder().marker("MAP01").lump("TEXTMAP", text("x;\n")).lump("ENDMAP", png(2, 2)).build(),
       "ENDMAP", "// PNG image, 2. by 2. pixels\n" + hexOf(png(2, 2))},
      {"a catalogued marker's bytes", WadBuilder().lump("E1M1", {0}).build(), "E1M1", hexOf({0})},
      {"a namespace marker's bytes", WadBuilder().lump("S_START", {0}).marker("S_END").build(), "S_START", hexOf({0})},
      {"GL_PVS", WadBuilder().marker("MAP01").lump("THINGS", {}).lump("GL_MAP01", {1}).lump("GL_PVS", {0xf0}).build(),
       "GL_PVS", "// GL_PVS: the potentially visible set, one bit for each pair of GL subsectors\n" + hexOf({0xf0})},
      // Empty entries: markers render nothing, every other lump one line.
      {"an empty lump", WadBuilder().lump("NOTHING", {}).build(), "NOTHING", "// the lump is empty\n"},
      {"an empty map lump",
       WadBuilder().marker("MAP01").lump("THINGS", sampleThings()).lump("REJECT", {}).lump("BLOCKMAP", {}).build(),
       "BLOCKMAP", "// the lump is empty\n"},
      {"an empty catalogued lump", WadBuilder().lump("DEMO1", {}).build(), "DEMO1", "// the lump is empty\n"},
      {"an empty sprite", WadBuilder().marker("S_START").lump("TROOA1", {}).marker("S_END").build(), "TROOA1",
       "// the lump is empty\n"},
      {"the markers of a namespace the context does not know",
       WadBuilder().marker("B_START").lump("BOTDATA", {1, 2}).marker("b_end").build(), "b_end", ""},
      {"a name ending in _START that holds bytes", WadBuilder().lump("X_START", {1, 2}).build(), "X_START",
       notKnownOf({1, 2}, "X_START")},
      // Nothing fits: today's notice.
      {"an unknown lump", WadBuilder().lump("MYSTERY", {0, 1, 2}).build(), "MYSTERY", notKnownOf({0, 1, 2}, "MYSTERY")},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.rule);
    EXPECT_EQ(renderingOf(testCase.wad, testCase.entry), testCase.expected);
  }
}

// Selecting a text map by its marker must take the entries from the marker to ENDMAP and nothing
// of their neighbours.
TEST(Identify, SelectsATextMapByItsMarker) {
  // The text map stands between another map and a loose lump, so a selection that begins too early
  // would list THINGS, and one that runs past ENDMAP would list DEHACKED.
  const Bytes wad = WadBuilder()
                        .marker("MAP01")
                        .lump("THINGS", sampleThings())
                        .marker("ARENA")
                        .lump("TEXTMAP", text("namespace = \"zdoom\";\n"))
                        .lump("ZNODES", {1, 2})
                        .lump("DIALOGUE", {3})
                        .marker("ENDMAP")
                        .lump("DEHACKED", text("Patch\n"))
                        .build();
  const std::string selected =
      afterDumpHeader(dumpIdentifiedToString(wad, wad::DumpLevel::Full, Selection::named("ARENA")));
  std::vector<std::string> listed;
  for (const auto& line : linesOf(selected)) {
    // Listing lines are told by the same text at column 12 as in renderingOf. The first 12
    // characters are the padded name, which is why the expected names carry their spaces. The size
    // test keeps compare's position within the line.
    if (line.size() > 12 && line.compare(12, 15, " (disk start = ") == 0) listed.push_back(line.substr(0, 12));
  }
  const std::vector<std::string> expected = {"ARENA       ", "TEXTMAP     ", "ZNODES      ", "DIALOGUE    ",
                                             "ENDMAP      "};
  EXPECT_EQ(listed, expected);
  // The selected entries must be rendered too and not just listed.
  EXPECT_NE(selected.find("namespace = \"zdoom\";\n"), std::string::npos) << selected;
}

TEST(Identify, LeavesEveryRenderingAsItIsWithoutTheOption) {
  // The same PNG TITLEPIC and MAP01 marker without --identify: a fake picture
  // and an unknown name, as ever.
  const Bytes wad = WadBuilder().lump("TITLEPIC", png(320, 200)).marker("MAP01").lump("THINGS", {}).build();
  const std::string plain = dumpToString(wad, wad::DumpLevel::Full);
  // The lump starts at 0xc, right after the 12-byte WAD header, and 0x21 is the 33 bytes that
  // png() writes. The column headings on the next line show that the PNG is still read as a
  // picture.
  EXPECT_NE(plain.find("TITLEPIC     (disk start = c, disk length = 21)\n//                left  right\n"),
            std::string::npos);
  // Under --identify a MAP01 marker followed by THINGS renders nothing, as the first case of the
  // table expects.
  EXPECT_NE(plain.find("FORMAT OF WAD RESOURCE NAME 'MAP01' IS NOT KNOWN"), std::string::npos);
}

}  // namespace
}  // namespace lumpwright::testing

/*
 * Builds the lumps of a tiny two-room map with its graphics, sounds and texts, and joins them into
 * one WAD. A lump is written field by field through a ByteWriter or taken from a plain string, and
 * no state is kept between calls. The map lumps name each other's records by position: linedefs
 * name vertexes and sidedefs, sidedefs name sectors, segs name linedefs and subsectors name runs
 * of segs. Inserting or moving a record in one lump therefore means renumbering the lumps that
 * point at it.
 */
#include "support/sample_lumps.hpp"

#include <string>

namespace lumpwright::testing {

// Two square rooms side by side, joined by an open line, with a player start and
// a monster in each.
Bytes sampleThings() {
  ByteWriter w;
  w.le16(64).le16(64).le16(90).le16(1).le16(7);       // player 1 start
  w.le16(192).le16(96).le16(180).le16(3004).le16(7);  // former human
  w.le16(200).le16(32).le16(270).le16(2001).le16(6);  // shotgun
  w.le16(-16).le16(-16).le16(0).le16(2035).le16(23);  // barrel outside, deaf
  return w;
}

Bytes sampleVertexes() {
  ByteWriter w;
  // Vertexes 0 to 2 run along y = 0 and 3 to 5 come back along y = 128, so 1 and 4 are the ends of
  // the shared line at x = 128.
  for (const auto& [x, y] : {std::pair{0, 0}, {128, 0}, {256, 0}, {256, 128}, {128, 128}, {0, 128}}) w.le16(x).le16(y);
  return w;
}

Bytes sampleLinedefs() {
  ByteWriter w;
  // from, to, attrib, type, trigger, right, left
  w.le16(0).le16(1).le16(1).le16(0).le16(0).le16(0).le16(-1);
  // The -1 is stored as 0xFFFF, which stands for no sidedef on that side.
  w.le16(1).le16(2).le16(1).le16(0).le16(0).le16(1).le16(-1);
  w.le16(2).le16(3).le16(1).le16(11).le16(0).le16(2).le16(-1);  // exit switch
  w.le16(3).le16(4).le16(1).le16(0).le16(0).le16(3).le16(-1);
  w.le16(4).le16(5).le16(1).le16(0).le16(0).le16(4).le16(-1);
  w.le16(5).le16(0).le16(1).le16(0).le16(0).le16(5).le16(-1);
  w.le16(1).le16(4).le16(4).le16(0).le16(0).le16(6).le16(7);  // two-sided
  return w;
}

Bytes sampleSidedefs() {
  ByteWriter w;
  // A sidedef takes 30 bytes: two offsets, three 8-byte texture names and the sector. "-" is the
  // name for no texture.
  const auto side = [&w](int x, int y, const char* upper, const char* lower, const char* full, int sector) {
    w.le16(x).le16(y).name(upper).name(lower).name(full).le16(sector);
  };
  side(0, 0, "-", "-", "STARTAN3", 0);
  side(0, 0, "-", "-", "STARTAN3", 1);
  side(0, -8, "-", "-", "SW1STRTN", 1);
  side(16, 0, "-", "-", "STARTAN3", 1);
  side(0, 0, "-", "-", "STARTAN3", 0);
  side(0, 0, "-", "-", "STARTAN3", 0);
  side(0, 0, "STEP6", "-", "-", 0);
  side(0, 0, "-", "STEP6", "-", 1);
  return w;
}

// The order matters to sampleSsectors: segs 0 to 3 bound the first room and 4 to 7 the second.
Bytes sampleSegs() {
  ByteWriter w;
  // from, to, angle, linedef, left, distance
  w.le16(0).le16(1).le16(0).le16(0).le16(0).le16(0);
  // Angles are 16-bit fractions of a turn: -32768 is stored as 0x8000, half a turn, for the way
  // from x = 128 back to x = 0.
  w.le16(4).le16(5).le16(-32768).le16(4).le16(0).le16(0);
  w.le16(5).le16(0).le16(-16384).le16(5).le16(0).le16(0);
  w.le16(1).le16(4).le16(16384).le16(6).le16(0).le16(0);
  w.le16(1).le16(2).le16(0).le16(1).le16(0).le16(0);
  w.le16(2).le16(3).le16(16384).le16(2).le16(0).le16(0);
  w.le16(3).le16(4).le16(-32768).le16(3).le16(0).le16(0);
  // Linedef 6 again, walked from vertex 4 to 1, so its side is 1 and its angle is opposite to that
  // of seg 3.
  w.le16(4).le16(1).le16(-16384).le16(6).le16(1).le16(0);
  return w;
}

// Each pair is a seg count and a first seg: 4 from 0, then 4 from 4.
Bytes sampleSsectors() { return ByteWriter().le16(4).le16(0).le16(4).le16(4); }

Bytes sampleNodes() {
  ByteWriter w;
  w.le16(128).le16(0).le16(0).le16(128);                            // partition line x = 128
  w.le16(128).le16(0).le16(0).le16(128);                            // right box: top, bottom, left, right
  w.le16(128).le16(0).le16(128).le16(256);                          // left box
  // Bit 15 marks a child as a subsector and the low bits number it, so these are subsectors 0 and
  // 1.
  w.le16(static_cast<int>(0x8000)).le16(static_cast<int>(0x8001));  // both children are subsectors
  return w;
}

Bytes sampleSectors() {
  ByteWriter w;
  w.le16(0).le16(128).name("FLOOR0_1").name("CEIL1_1").le16(160).le16(0).le16(0);
  w.le16(8).le16(128).name("FLOOR0_1").name("F_SKY1").le16(255).le16(9).le16(0);
  return w;
}

// Sector 1 cannot see sector 0 and the other way round.
Bytes sampleReject() { return ByteWriter().u8(0x06); }

Bytes sampleBlockmap() {
  ByteWriter w;
  w.le16(-8).le16(-8).le16(3).le16(2);  // origin, 3 columns, 2 rows
  // Offsets in words: the header (4) and the offset table (6) come first.
  w.le16(10).le16(14).le16(17).le16(20).le16(24).le16(27);
  // A list opens with a 0 word and closes with -1, so this one names linedefs 0 and 5. It is four
  // words long, which puts the next list at 10 + 4 = 14; a change in length moves the later
  // offsets.
  w.le16(0).le16(0).le16(5).le16(-1);
  w.le16(0).le16(1).le16(-1);
  w.le16(0).le16(2).le16(-1);
  w.le16(0).le16(4).le16(5).le16(-1);
  w.le16(0).le16(3).le16(-1);
  w.le16(0).le16(2).le16(3).le16(6).le16(-1);
  return w;
}

// One palette: a grey ramp, then a few reds, greens and blues.
Bytes samplePalette() {
  ByteWriter w;
  for (int i = 0; i < 256; ++i) {
    if (i < 64) {
      w.u8(i * 4).u8(i * 4).u8(i * 4);
    } else if (i < 128) {
      w.u8((i - 64) * 4).u8(0).u8(0);
    } else if (i < 192) {
      w.u8(0).u8((i - 128) * 4).u8(0);
    } else {
      w.u8(0).u8(0).u8((i - 192) * 4);
    }
  }
  return w;
}

// Full light, then half light.
Bytes sampleColormaps() {
  ByteWriter w;
  for (int i = 0; i < 256; ++i) w.u8(i);
  // Index 40 maps to 20, which in the grey ramp of samplePalette turns level 160 into 80.
  for (int i = 0; i < 256; ++i) w.u8(i / 2);
  return w;
}

// The first text-mode row: a message in white on blue.
Bytes sampleEndScreen() {
  ByteWriter w;
  const std::string line = "  Thanks for playing the Lumpwright sample.  Press any key.";
  // A cell is a character and its colour byte, so the row takes 160 bytes; spaces fill it after
  // the message ends.
  for (std::size_t i = 0; i < 80; ++i) w.u8(i < line.size() ? line[i] : ' ').u8(0x1f);
  return w;
}

Bytes sampleDemo() {
  ByteWriter w;
  w.u8(109).u8(2).u8(1).u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0);  // version, skill, map ...
  // With one player in the header, a tic is one group of four bytes. Odd tics turn by 5, so that
  // neighbouring tics differ.
  for (int tic = 0; tic < 8; ++tic) w.u8(25).u8(0).u8(tic % 2 ? 5 : 0).u8(0);
  // 0x80 stands where the next tic would begin and ends the demo.
  return w.u8(0x80);
}

Bytes sampleMidiInstruments() {
  ByteWriter w;
  w.name("#OPL_II#", 8);
  w.le16(0).u8(0x80).u8(0);
  w.repeat(0x21, 16).repeat(0x3f, 4);
  return w;
}

Bytes sampleGusInstruments() {
  // The text carries no NUL and its last row ends with a line end.
  const std::string text =
      "# DMXGUS instrument set-up\n"
      "0, 2, 1, 0, acpiano\n"
      "1, 2, 1, 0, britepno\n"
      "29, 30, 30, 29, odguitar\n";
  return Bytes(text.begin(), text.end());
}

Bytes sampleMusic() {
  ByteWriter w;
  // The width of 4 is needed: the default of 8 would add four NULs and shift the fields behind the
  // signature.
  w.name("MUS\x1a", 4).le16(8).le16(16).le16(1).le16(0).le16(1).le16(0).le16(30);
  w.u8(0x10).u8(60).u8(0x90).u8(60).u8(0x7f).u8(0x60);
  return w;
}

Bytes sampleSound() {
  ByteWriter w;
  w.le16(3).le16(11025).le32(24);
  // Three rising ramps from 32 to 200 around the middle value 128. The loop count must equal the
  // 24 stored in the header.
  for (int i = 0; i < 24; ++i) w.u8(128 + ((i % 8) - 4) * 24);
  return w;
}

Bytes sampleSpeakerSound() {
  ByteWriter w;
  w.le16(0).le16(10);
  for (int i = 0; i < 10; ++i) w.u8(60 - i * 3);
  return w;
}

// Textures pick a patch by its place here: 0 is WALL00_1 and 1 is w94_1.
Bytes samplePatchNames() { return ByteWriter().le32(2).name("WALL00_1").name("w94_1"); }

Bytes sampleTextureTable() {
  ByteWriter w;
  // One texture, found at byte 8, just after this count and its single offset. A second texture
  // would need another offset and move the first to 12.
  w.le32(1).le32(8);
  w.name("STARTAN3").le16(0).le16(0).le16(128).le16(128).le16(0).le16(0).le16(2);
  w.le16(0).le16(0).le16(0).le16(1).le16(0);
  w.le16(64).le16(-8).le16(1).le16(1).le16(0);
  return w;
}

// A 4 by 6 wall patch: two solid columns, a column with a gap, an empty column.
Bytes samplePicture() {
  ByteWriter w;
  w.le16(4).le16(6).le16(0).le16(0);
  // The 8-byte header and four 4-byte offsets come first, so the columns start at byte 24.
  const std::uint32_t columnsStart = 8 + 4 * 4;
  // Solid columns take 3 + 6 + 2 = 11 bytes and the one with a gap takes 13, hence 11, 22 and 35.
  w.le32(columnsStart).le32(columnsStart + 11).le32(columnsStart + 22).le32(columnsStart + 35);
  for (int column = 0; column < 2; ++column) {
    w.u8(0).u8(6).u8(0);
    for (int row = 0; row < 6; ++row) w.u8(0x60 + column * 8 + row);
    w.u8(0).u8(0xff);
  }
  // Two posts of two pixels, at rows 0 and 4, leave rows 2 and 3 clear. Each post has a padding
  // byte before and after its pixels.
  w.u8(0).u8(2).u8(0).u8(0x70).u8(0x71).u8(0).u8(4).u8(2).u8(0).u8(0x72).u8(0x73).u8(0).u8(0xff);
  w.u8(0xff);
  return w;
}

// A 64 by 64 floor of two tones in a checker of 8-pixel squares.
Bytes sampleFlat() {
  ByteWriter w;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) w.u8(((x / 8 + y / 8) % 2) ? 0x68 : 0x6c);
  }
  return w;
}

Bytes sampleWad() { return sampleWadBuilder().build(); }

WadBuilder sampleWadBuilder() {
  // The map lumps stand right after their marker E1M1, and the patch and the flat lie between
  // start and end markers, since a marker holds no data and means something only by its place.
  return WadBuilder()
      .identification("PWAD")
      .lump("PLAYPAL", samplePalette())
      .lump("COLORMAP", sampleColormaps())
      .lump("ENDOOM", sampleEndScreen())
      .lump("DEMO1", sampleDemo())
      .marker("E1M1")
      .lump("THINGS", sampleThings())
      .lump("LINEDEFS", sampleLinedefs())
      .lump("SIDEDEFS", sampleSidedefs())
      .lump("VERTEXES", sampleVertexes())
      .lump("SEGS", sampleSegs())
      .lump("SSECTORS", sampleSsectors())
      .lump("NODES", sampleNodes())
      .lump("SECTORS", sampleSectors())
      .lump("REJECT", sampleReject())
      .lump("BLOCKMAP", sampleBlockmap())
      .lump("TEXTURE1", sampleTextureTable())
      .lump("PNAMES", samplePatchNames())
      .lump("GENMIDI", sampleMidiInstruments())
      .lump("DMXGUS", sampleGusInstruments())
      .lump("D_E1M1", sampleMusic())
      .lump("DPPISTOL", sampleSpeakerSound())
      .lump("DSPISTOL", sampleSound())
      .lump("LWREADME",
            [] {
              // The string needs a name because both iterators must come from the same object.
              const std::string text = "Made by Lumpwright's fixture builder.\n";
              return Bytes(text.begin(), text.end());
            }())
      .marker("P_START")
      .marker("P1_START")
      .lump("WALL00_1", samplePicture())
      .marker("P1_END")
      .marker("P_END")
      .marker("F_START")
      .marker("F1_START")
      .lump("FLOOR0_1", sampleFlat())
      .marker("F1_END")
      .marker("F_END");
}

}  // namespace lumpwright::testing

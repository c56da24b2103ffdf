/*
 * Assembles a small Hexen-format map, record by record, for tests that read its lumps. The tables
 * refer to one another by index, so their order and counts belong together: the linedefs name
 * vertexes 0 to 3 and sidedefs 0 to 4. A change to one table can therefore leave another pointing
 * at nothing.
 */
#include "support/map_fixtures.hpp"

namespace lumpwright::testing {

Bytes hexenThings() {
  ByteWriter w;
  // thing id, x, y, height, angle, type, flags, special, five arguments
  w.le16(0).le16(128).le16(128).le16(0).le16(90).le16(1).le16(7).u8(0).repeat(0, 5);
  w.le16(5).le16(-64).le16(300).le16(16).le16(-90).le16(3001).le16(0x207).u8(80).u8(1).u8(0).u8(2).u8(3).u8(255);
  // Fields at the ends of the 16-bit range: read as signed, 0xffff is -1, and 0x7fff is the
  // largest value. The five arguments on the next line complete the 20 bytes.
  w.le16(0xffff).le16(0x7fff).le16(-32768).le16(-8).le16(-32768).le16(0x2000).le16(0xffff).u8(255);
  w.u8(10).u8(20).u8(30).u8(40).u8(50);
  return w;
}

Bytes hexenLinedefs() {
  ByteWriter w;
  // from, to, flags, special, five arguments, right sidedef, left sidedef
  w.le16(0).le16(1).le16(1).u8(0).repeat(0, 5).le16(0).le16(0xffff);
  // The five arguments all differ, so a reader that swaps or skips one shows it.
  w.le16(1).le16(2).le16(0x204).u8(80).u8(1).u8(2).u8(3).u8(4).u8(5).le16(1).le16(2);
  // Every bit is set from the flags to the end. In a sidedef field 0xffff means that there is
  // none, so this line has neither side.
  w.le16(2).le16(3).le16(0xffff).u8(255).repeat(255, 5).le16(0xffff).le16(0xffff);
  w.le16(3).le16(0).le16(0).u8(12).u8(0x80).u8(0).u8(0x7f).u8(0).u8(9).le16(3).le16(4);
  return w;
}

Bytes hexenMapWad() {
  // The corners of a 128 by 128 square, which the linedefs walk as 0, 1, 2, 3 and back to 0.
  const Bytes vertexes = ByteWriter().le16(0).le16(0).le16(128).le16(0).le16(128).le16(128).le16(0).le16(128);
  ByteWriter sidedefs;
  for (int i = 0; i < 5; ++i) sidedefs.le16(0).le16(0).name("-").name("-").name("WALL").le16(0);
  const Bytes sectors = ByteWriter().le16(0).le16(128).name("FLOOR").name("CEIL").le16(160).le16(0).le16(0);
  // The 8 is the offset of the zero word that follows it.
  const Bytes behavior = ByteWriter().raw({'A', 'C', 'S', 0}).le32(8).le32(0);
  return WadBuilder()
      .marker("MAP01")
      .lump("THINGS", hexenThings())
      .lump("LINEDEFS", hexenLinedefs())
      .lump("SIDEDEFS", sidedefs)
      .lump("VERTEXES", vertexes)
      .lump("SEGS", ByteWriter().le16(0).le16(1).le16(0).le16(0).le16(0).le16(0))
      .lump("SSECTORS", ByteWriter().le16(1).le16(0))
      .lump("NODES", {})
      .lump("SECTORS", sectors)
      .lump("REJECT", {0})
      .lump("BLOCKMAP", compressedBlockmap())
      .lump("BEHAVIOR", behavior)
      .lump("DEHACKED", ByteWriter().raw({'P', 'a', 't', 'c', 'h', '\n'}))
      .build();
}

Bytes compressedBlockmap() {
  ByteWriter w;
  w.le16(-0x40).le16(-0x40).le16(3).le16(2);
  // offsets, in words: header 4 + offsets 6 = 10, where the first list starts
  for (const int offset : {0x10, 0xa, 0xa, 0xc, 0x10, 0xa}) w.le16(offset);
  // Two words long, so the next list starts at 10 + 2 = 12, which is 0xc. That one has four words
  // and puts the last at 16, which is 0x10. Adding a number to a list moves all later offsets.
  w.le16(0).le16(-1);                                                          // at 0xa: the empty list
  w.le16(0).le16(1).le16(2).le16(-1);                                          // at 0xc
  w.le16(0).le16(3).le16(4).le16(5).le16(6).le16(7).le16(8).le16(9).le16(-1);  // at 0x10
  return w;
}

}  // namespace lumpwright::testing

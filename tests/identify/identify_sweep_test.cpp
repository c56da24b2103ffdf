// Damaged files under --identify: the context pass and the content checks read
// hostile bytes too. A WAD with a lump of every identified kind is cut at every
// byte and has single bytes of its headers changed; every run must end with one
// of the program's statuses and print a bounded amount of text.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/run_guarded.hpp"
#include "support/sample_lumps.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

using wad::DumpLevel;

constexpr std::uint64_t outputCap = 8 << 20;

Bytes text(const std::string& characters) { return Bytes(characters.begin(), characters.end()); }

// Maps by structure, GL nodes, namespaces, PNAMES, signatures and text.
Bytes identifiedWad() {
  return WadBuilder()
      .directoryFirst()
      .lump("PNAMES", ByteWriter().le32(1).name("MYWALL"))
      .marker("MAP01")
      .lump("THINGS", sampleThings())
      .lump("BEHAVIOR", ByteWriter().raw(text(std::string("ACS\0", 4))).le32(12).raw(text("ACSE")))
      .marker("GL_MAP01")
      .lump("GL_VERT", {1, 2, 3, 4})
      .lump("GL_PVS", {0xff})
      .marker("ARENA")
      .lump("TEXTMAP", text("thing { x = 1; }\n"))
      .marker("ENDMAP")
      .marker("SS_START")
      .lump("IMPXA1", samplePicture())
      .lump("IMPXB1", ByteWriter().raw(text("\x89PNG\r\n\x1a\n")).raw({0, 0, 0, 13}).raw(text("IHDR")).repeat(1, 8))
      .marker("SS_END")
      .lump("MYWALL", samplePicture())
      .lump("D_RUNNIN", ByteWriter().raw(text("MUS\x1a")).le16(4).le16(16).le16(1).le16(0).le16(0).le16(0).repeat(0, 4))
      .lump("DSNEW", ByteWriter().le16(3).le16(11025).le32(4).repeat(0x80, 4))
      .lump("DEHACKED", text("Patch File\n"))
      .build();
}

TEST(IdentifySweep, EveryPrefixEndsSoundly) {
  forEachPrefix(identifiedWad(), [](const Bytes& cut, const std::string& what) {
    expectSound(runGuardedIdentified(cut, DumpLevel::Full, Selection::everything(), outputCap), what);
  });
}

TEST(IdentifySweep, EverySingleByteChangeOfTheHeadersEndsSoundly) {
  const Bytes wad = identifiedWad();
  forEachByteChange(wad, headerPlaces(wad, 0, 16), std::array<std::uint8_t, 4>{0x00, 0x01, 0x80, 0xff},
                    [](const Bytes& changed, const std::string& what) {
                      expectSound(runGuardedIdentified(changed, DumpLevel::Full, Selection::everything(), outputCap),
                                  what);
                      expectSound(runGuardedIdentified(changed, DumpLevel::Full, Selection::named("MAP01"), outputCap),
                                  what + ", MAP01");
                    });
}

}  // namespace
}  // namespace lumpwright::testing

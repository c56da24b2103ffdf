// A lump is rendered from its own bytes: what follows it in the file never
// changes its rendering, with or without identification. Only the default
// BLOCKMAP reading goes on past its lump, by design, and is left out.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/run_dump.hpp"
#include "support/run_guarded.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

using wad::DumpLevel;

// How the run ended and its text after the dump header, up to the listing line
// of the lump after.
std::string renderingBefore(const GuardedRun& run, std::string_view follower) {
  const std::string text = afterDumpHeader(run.text);
  return std::to_string(static_cast<int>(run.ending)) + "\n" + text.substr(0, text.find(std::string(follower)));
}

TEST(OwnBytes, WhatFollowsALumpDoesNotChangeItsRendering) {
  const char* const names[] = {"PNAMES",   "TEXTURE1", "PLAYPAL",  "COLORMAP", "THINGS",  "LINEDEFS", "SIDEDEFS",
                               "VERTEXES", "SEGS",     "SSECTORS", "NODES",    "SECTORS", "REJECT",   "DMXGUS",
                               "ENDOOM",   "TITLEPIC", "ANIMATED", "SWITCHES", "ZZLUMP"};
  // A count of 1fffffff, a picture header, and plain fill.
  const Bytes followers[] = {Bytes(64, 0), Bytes(64, 0xff), ByteWriter().raw({0xff, 0xff, 0xff, 0x1f}).repeat(1, 60),
                             ByteWriter().le16(1).le16(1).le16(0).le16(0).le32(0).repeat(0x41, 52)};
  for (const char* name : names) {
    for (const std::size_t length : {0, 1, 2, 3, 4, 5, 8, 11}) {
      const Bytes lump = ByteWriter().repeat(1, length);
      for (const bool identified : {false, true}) {
        std::string first;
        for (const Bytes& follower : followers) {
          const Bytes wad = WadBuilder().lump(name, lump).lump("ZZNEXT", follower).build();
          const GuardedRun run = identified
                                     ? runGuardedIdentified(wad, DumpLevel::Full, Selection::everything(), 1 << 20)
                                     : runGuarded(wad, DumpLevel::Full, Selection::everything(), 1 << 20);
          const std::string rendering = renderingBefore(run, "ZZNEXT  ");
          if (first.empty()) {
            first = rendering;
          } else {
            EXPECT_EQ(rendering, first) << name << " of " << length << " bytes" << (identified ? " with -i" : "");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumpwright::testing

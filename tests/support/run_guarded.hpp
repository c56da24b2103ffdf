#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "identify/classifier.hpp"
#include "support/wad_builder.hpp"
#include "wad/dump_level.hpp"

namespace lumpwright::testing {

// How a dump ended: the two errors that a damaged file may raise end it early.
enum class Ending { Finished, ReadFailed, PatchCountMismatch };

struct GuardedRun {
  Ending ending;
  std::string text;  // what it printed, up to the cap
  bool capped;       // it printed more than the cap
};

// Runs the whole dump of `wad` in this process; a failed read or a
// PNAMES mismatch is caught and becomes the ending (any other error fails the
// test), and the run is stopped once it has printed more than `outputCap` bytes.
GuardedRun runGuarded(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection,
                      std::uint64_t outputCap);

// The same on a file that already exists.
GuardedRun runGuardedOnFile(const std::string& path, wad::DumpLevel level, const identify::Selection& selection,
                            std::uint64_t outputCap);

// The same with --identify: the directory's context is read before the dump.
GuardedRun runGuardedIdentified(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection,
                                std::uint64_t outputCap);

// Expects the run to have ended within its output cap, with no control byte
// in its text but tab and line ends: every byte of the file that reaches the
// text is escaped.
void expectSound(const GuardedRun& run, const std::string& what);

// The bytes of a WAD whose directory stands first where a changed byte tells
// the most: from `from` to the end of the directory, and the first `lumpBytes`
// bytes of every lump.
std::vector<std::size_t> headerPlaces(const Bytes& wad, std::size_t from, std::size_t lumpBytes);

// Calls `check` with every proper prefix of `wad`, the shortest first, and the
// words that say where it was cut.
void forEachPrefix(const Bytes& wad, const std::function<void(const Bytes&, const std::string&)>& check);

// Calls `check` with `wad` changed at each of `places` to each of `values` that
// differs from the byte there, and the words that say what was changed.
void forEachByteChange(const Bytes& wad, const std::vector<std::size_t>& places, std::span<const std::uint8_t> values,
                       const std::function<void(const Bytes&, const std::string&)>& check);

}  // namespace lumpwright::testing

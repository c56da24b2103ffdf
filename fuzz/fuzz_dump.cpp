// Dumps one input once, into a sink that counts the text. The first byte of the
// input chooses how it is dumped and the rest is the WAD file, so the fuzzer
// explores the choices as it explores the file. The harness caps the text of
// one run, so that large but legitimate renderings do not stall the fuzzer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "driver/zadaruv.hpp"
#include "foundation/output.hpp"
#include "graphics/patch_names.hpp"
#include "wad/wad_file.hpp"

namespace {

using lumpwright::wad::DumpLevel;

struct OutputCapped {};

// Far above what almost every input renders; past it a run tells nothing new.
constexpr std::uint64_t outputCap = std::uint64_t{1} << 20;

// The choice byte. Bits 0 to 3 pick the level and word from `runs` (modulo its
// length): the three levels, and the words that add the selection rules, a map
// marker with its lumps and a map lump name in every map. Bits 4 to 7 are
// flags, one option each, read below where the dump is called; bit 4 (0x10) is
// --identify.
using lumpwright::driver::DumpOptions;
using lumpwright::driver::Selection;
const DumpOptions runs[] = {
    {DumpLevel::Brief, Selection::everything()},   {DumpLevel::Med, Selection::everything()},
    {DumpLevel::Full, Selection::everything()},    {DumpLevel::Full, Selection::named("E1M1")},
    {DumpLevel::Full, Selection::named("THINGS")},
};

constexpr std::uint8_t identifyFlag = 0x10;

const std::string& inputPath() {
  static const std::string path = "/tmp/lumpwright-fuzz-" + std::to_string(getpid()) + ".wad";
  return path;
}

// With `identified` (--identify) every entry is rendered as its identification
// says, as on the command line.
void runDump(DumpOptions options, bool identified) {
  std::uint64_t written = 0;
  // Once capped, the text still held (a line a writer hands on as the run
  // unwinds) is dropped when the sink is reset, not thrown again.
  lumpwright::foundation::out().redirect([&written](std::string_view block) {
    if (written > outputCap) return;
    written += block.size();
    if (written > outputCap) throw OutputCapped{};
  });
  try {
    options.identify = identified;
    // Both names are catalogued, so every run writes its dump.
    static_cast<void>(lumpwright::driver::dumpWad(lumpwright::foundation::String(inputPath()), options));
    lumpwright::foundation::out().flush();
  } catch (const lumpwright::wad::ReadFailed&) {
    // The two errors a damaged file may raise; any other escapes and is a finding.
  } catch (const lumpwright::graphics::PatchCountMismatch&) {
  } catch (const OutputCapped&) {
  }
  // After an error the text still held may itself pass the cap as it is handed on.
  try {
    lumpwright::foundation::out().flush();
  } catch (const OutputCapped&) {
  }
  lumpwright::foundation::out().redirect(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit([] { std::remove(inputPath().c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  std::FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
  std::fclose(file);

  runDump(runs[(choice & 0x0f) % std::size(runs)], (choice & identifyFlag) != 0);
  return 0;
}

// Runs the whole dump of one input, at the three levels and with a few
// selection words, into a sink that counts the text. The harness caps the text
// of one run, so that large but legitimate renderings do not stall the fuzzer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/zadaruv.hpp"
#include "foundation/output.hpp"
#include "wad/wad_file.hpp"

namespace {

using lumpwright::wad::DumpLevel;

struct ProgramEnded {
  int status;
};
struct OutputCapped {};

constexpr std::uint64_t outputCap = std::uint64_t{1} << 26;

[[noreturn]] void endProgram(int status) { throw ProgramEnded{status}; }

const std::string& inputPath() {
  static const std::string path = "/tmp/lumpwright-fuzz-" + std::to_string(getpid()) + ".wad";
  return path;
}

void runDump(DumpLevel level, const char* filter) {
  // Past the cap the sink throws once, then drops what is still flushed to it,
  // such as the rest of the buffer when the sink is taken away below.
  std::uint64_t written = 0;
  lumpwright::foundation::out().redirect([&written](std::string_view block) {
    if (written > outputCap) return;
    written += block.size();
    if (written > outputCap) throw OutputCapped{};
  });
  try {
    lumpwright::wad::WadFile file{lumpwright::foundation::String(inputPath())};
    lumpwright::driver::dumpWad(file, level, lumpwright::foundation::String(filter));
    lumpwright::foundation::out().flush();
  } catch (const ProgramEnded& ended) {
    // Only the statuses a dump can end with; 1 cannot happen, the file exists.
    if (ended.status != 3 && ended.status != 255) std::abort();
  } catch (const OutputCapped&) {
  }
  lumpwright::foundation::out().redirect(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lumpwright::foundation::setExitHandler(endProgram);
  std::atexit([] { std::remove(inputPath().c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  runDump(DumpLevel::Brief, "all");
  runDump(DumpLevel::Med, "all");
  runDump(DumpLevel::Full, "all");
  // The full level renders every lump; the words add the selection rules: a map
  // marker with its lumps, and a map lump name in every map.
  runDump(DumpLevel::Full, "E1M1");
  runDump(DumpLevel::Full, "THINGS");
  return 0;
}

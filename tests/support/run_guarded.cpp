#include "support/run_guarded.hpp"

#include "driver/zadaruv.hpp"
#include "foundation/output.hpp"
#include "identify/context.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {

namespace {

struct ProgramEnded {
  int status;
};
struct OutputCapped {};

[[noreturn]] void throwEnding(int status) { throw ProgramEnded{status}; }

GuardedRun runGuardedWith(const std::string& path, wad::DumpLevel level, std::string_view filter,
                          std::uint64_t outputCap, bool identified) {
  GuardedRun run{0, {}, false};
  foundation::setExitHandler(throwEnding);
  // Once capped, the text still held (a line a writer hands on as the run
  // unwinds) is dropped when the sink is reset, not thrown again.
  foundation::out().redirect([&run, outputCap](std::string_view block) {
    if (run.capped) return;
    run.text.append(block.substr(0, outputCap - run.text.size()));
    if (run.text.size() >= outputCap) {
      run.capped = true;
      throw OutputCapped{};
    }
  });
  try {
    wad::WadFile file{foundation::String(path)};
    if (identified) {
      file.open();
      const auto context = identify::DirectoryContext::read(file);
      driver::dumpWad(file, level, foundation::String(filter), &context);
    } else {
      driver::dumpWad(file, level, foundation::String(filter));
    }
    foundation::out().flush();
  } catch (const ProgramEnded& ended) {
    run.status = ended.status;
  } catch (const OutputCapped&) {
  }
  foundation::out().redirect(nullptr);
  foundation::setExitHandler(nullptr);
  return run;
}

}  // namespace

GuardedRun runGuardedOnFile(const std::string& path, wad::DumpLevel level, std::string_view filter,
                            std::uint64_t outputCap) {
  return runGuardedWith(path, level, filter, outputCap, false);
}

GuardedRun runGuardedIdentified(const Bytes& wad, wad::DumpLevel level, std::string_view filter,
                                std::uint64_t outputCap) {
  return runGuardedWith(writeTempFile(wad), level, filter, outputCap, true);
}

GuardedRun runGuarded(const Bytes& wad, wad::DumpLevel level, std::string_view filter, std::uint64_t outputCap) {
  return runGuardedOnFile(writeTempFile(wad), level, filter, outputCap);
}

}  // namespace lumpwright::testing

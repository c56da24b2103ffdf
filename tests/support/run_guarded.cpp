/*
 * Dumps WADs under an output cap, checks the resulting text and makes damaged inputs. The dump's
 * output is redirected into a GuardedRun, and an exception thrown from that sink stops a dump that
 * prints too much. The generators hand each damaged copy to a callback, where a guarded run and
 * the text check can follow.
 */
#include "support/run_guarded.hpp"

#include <gtest/gtest.h>

#include "driver/dump_wad.hpp"
#include "foundation/escape.hpp"
#include "foundation/output.hpp"
#include "graphics/patch_names.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {

namespace {

struct OutputCapped {};

GuardedRun runGuardedWith(const std::string& path, wad::DumpLevel level, const identify::Selection& selection,
                          std::uint64_t outputCap, bool identified) {
  // Finished also stays the ending for an unknown selection and for a capped run, so capped has to
  // be read as well.
  GuardedRun run{Ending::Finished, {}, false};
  // Once capped, the text still held (a line a writer hands on as the run
  // unwinds) is dropped when the sink is reset, not thrown again.
  foundation::out().redirect([&run, outputCap](std::string_view block) {
    if (run.capped) return;
    // The subtraction cannot wrap, since the text is shorter than the cap until capped is set, or
    // both are zero. With a cap of 10 and 7 bytes held, a block of 5 adds 3, and reaching 10 ends
    // the run.
    run.text.append(block.substr(0, outputCap - run.text.size()));
    if (run.text.size() >= outputCap) {
      run.capped = true;
      throw OutputCapped{};
    }
  });
  try {
    // A name that the damaged file no longer holds selects nothing, as in the program.
    driver::dumpWad(foundation::String(path), driver::DumpOptions{level, selection, identified});
    // Flushed inside the try, because text still buffered can reach the cap and throw.
    foundation::out().flush();
  } catch (const foundation::UnknownSelection&) {
  } catch (const wad::ReadFailed&) {
    run.ending = Ending::ReadFailed;
  } catch (const graphics::PatchCountMismatch&) {
    run.ending = Ending::PatchCountMismatch;
  } catch (const OutputCapped&) {
  }
  foundation::out().redirect(nullptr);
  return run;
}

}  // namespace

GuardedRun runGuardedOnFile(const std::string& path, wad::DumpLevel level, const identify::Selection& selection,
                            std::uint64_t outputCap) {
  return runGuardedWith(path, level, selection, outputCap, false);
}

GuardedRun runGuardedIdentified(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection,
                                std::uint64_t outputCap) {
  return runGuardedWith(writeTempFile(wad), level, selection, outputCap, true);
}

GuardedRun runGuarded(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection,
                      std::uint64_t outputCap) {
  return runGuardedOnFile(writeTempFile(wad), level, selection, outputCap);
}

void expectSound(const GuardedRun& run, const std::string& what) {
  EXPECT_FALSE(run.capped) << what << ": printed more than its cap";
  const std::string& text = run.text;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // A carriage return passes only directly before a line feed.
    const bool lineEnd = byte == '\n' || (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
    if ((byte < 0x20 && byte != '\t' && !lineEnd) || byte == 0x7f) {
      // The bad byte is not a line feed itself, so the search finds an earlier one, and the
      // excerpt runs from there through the bad byte.
      const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
      ADD_FAILURE() << what << ": a control byte in the line ["
                    << foundation::escapedWord(text.substr(start, at - start + 1)) << "]";
      return;
    }
  }
}

std::vector<std::size_t> headerPlaces(const Bytes& wad, std::size_t from, std::size_t lumpBytes) {
  // Just the low two bytes of the count, and below of each start and length, are read, so these
  // must fit in 16 bits. With 2 entries the directory ends at 12 + 32 = 44.
  const std::size_t entries = wad[4] | wad[5] << 8;
  std::vector<std::size_t> places;
  for (std::size_t at = from; at < 12 + 16 * entries; ++at) places.push_back(at);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = 12 + 16 * i;
    const std::size_t start = wad[at] | wad[at + 1] << 8;
    const std::size_t length = wad[at + 4] | wad[at + 5] << 8;
    for (std::size_t k = 0; k < lumpBytes && k < length; ++k) places.push_back(start + k);
  }
  return places;
}

void forEachPrefix(const Bytes& wad, const std::function<void(const Bytes&, const std::string&)>& check) {
  for (std::size_t size = 0; size < wad.size(); ++size) {
    check(Bytes(wad.begin(), wad.begin() + static_cast<std::ptrdiff_t>(size)), "cut at " + std::to_string(size));
  }
}

void forEachByteChange(const Bytes& wad, const std::vector<std::size_t>& places, std::span<const std::uint8_t> values,
                       const std::function<void(const Bytes&, const std::string&)>& check) {
  for (const std::size_t at : places) {
    for (const std::uint8_t value : values) {
      if (value == wad[at]) continue;
      // A fresh copy each time keeps every case to a single changed byte.
      Bytes changed = wad;
      changed[at] = value;
      check(changed, "byte " + std::to_string(at) + " set to " + std::to_string(value));
    }
  }
}

}  // namespace lumpwright::testing

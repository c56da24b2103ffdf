// Lumpwright: writes a readable, commented text rendering of a DOOM WAD file.

#include <cstdio>
#include <new>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "catalogue/resource_type.hpp"
#include "cli/image_command.hpp"
#include "cli/usage.hpp"
#include "driver/credits.hpp"
#include "driver/zadaruv.hpp"
#include "foundation/escape.hpp"
#include "foundation/output.hpp"
#include "foundation/string.hpp"
#include "graphics/patch_names.hpp"
#include "identify/context.hpp"
#include "wad/wad_file.hpp"

namespace {

using lumpwright::foundation::out;
using lumpwright::foundation::String;
using lumpwright::wad::DumpLevel;

using lumpwright::catalogue::lookupResourceType;
using lumpwright::catalogue::ResourceType;

void refuseWord(const String& word) {
  lumpwright::cli::printUsage();
  out().text("\nunknown command '");
  lumpwright::foundation::writeEscapedWord(word.view());
  out().text("'\n");
}

// The level that a command word names, if it names one.
bool levelOf(const String& word, DumpLevel& level) {
  if (word == "BRIEF") {
    level = DumpLevel::Brief;
  } else if (word == "MED") {
    level = DumpLevel::Med;
  } else if (word == "FULL") {
    level = DumpLevel::Full;
  } else {
    return false;
  }
  return true;
}

// --identify FILE [WORD]: the file is opened and its directory read first, so
// that the word may also be any name the file holds.
int runIdentified(int argc, char** argv) {
  if (argc < 3) {
    lumpwright::cli::printUsage();
    return 0;
  }
  const String all("all");
  lumpwright::wad::WadFile file{String(argv[2])};
  file.open();
  auto context = lumpwright::identify::DirectoryContext::read(file);
  if (argc == 3) {
    lumpwright::driver::dumpWad(file, DumpLevel::Brief, all, &context);
    return 0;
  }
  String word(argv[3]);
  word.toUpper();
  DumpLevel level = DumpLevel::Full;
  if (levelOf(word, level)) {
    lumpwright::driver::dumpWad(file, level, all, &context);
  } else if (lookupResourceType(word) != ResourceType::Unrecognised || context.holdsName(word)) {
    lumpwright::driver::dumpWad(file, DumpLevel::Full, word, &context);
  } else {
    refuseWord(word);
    return 255;
  }
  out().endLine();
  return 0;
}

// Reads the command word (any case) and runs the one dump it asks for; an
// unknown word is refused before the file is touched. -h, --help and --version
// count only as the one argument: with a command word after them they are file
// names like any other (a file named -h alone is reached as ./-h). -i and
// --identify come before the file name and are options wherever they stand.
int run(int argc, char** argv) {
  const String all("all");
  if (argc < 2) {
    lumpwright::cli::printUsage();
    return 0;
  }
  const std::string_view first(argv[1]);
  if (first == "-i" || first == "--identify") return runIdentified(argc, argv);
  if (lumpwright::cli::isImageOption(first)) return lumpwright::cli::runImageCommand(argc, argv);
  if (argc == 2) {
    if (first == "-h" || first == "--help") {
      lumpwright::cli::printUsage();
      lumpwright::cli::printOptions();
      return 0;
    }
    if (first == "--version") {
      out().text(lumpwright::driver::programTitle);
      out().endLine();
      return 0;
    }
  }
  lumpwright::wad::WadFile file{String(argv[1])};
  if (argc == 2) {
    lumpwright::driver::dumpWad(file, DumpLevel::Brief, all);
    return 0;
  }

  String word(argv[2]);
  word.toUpper();
  DumpLevel level = DumpLevel::Full;
  if (levelOf(word, level)) {
    lumpwright::driver::dumpWad(file, level, all);
  } else if (lookupResourceType(word) != ResourceType::Unrecognised) {
    lumpwright::driver::dumpWad(file, DumpLevel::Full, word);
  } else {
    refuseWord(word);
    return 255;
  }
  out().endLine();
  return 0;
}

// Worded as a failed C assert at line 457 of the driver's source file, zadaruv, as scripts that watch for it expect.
constexpr const char* countAssertion = "Assertion failed: size == count, file zadaruv, line 457\n";

// Runs the command and reports what stopped it: each message follows what was
// written before it, and picks the status.
int runAndReport(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const lumpwright::wad::OpenFailed& failure) {
    out().text("error opening input file ");
    lumpwright::foundation::writeEscapedWord(failure.path().view());
    out().endLine();
    return 1;
  } catch (const lumpwright::wad::ReadFailed& failure) {
    out().text("error reading file ");
    lumpwright::foundation::writeEscapedWord(failure.path().view());
    out().endLine();
    return 255;
  } catch (const lumpwright::graphics::PatchCountMismatch&) {
    out().flush();
    std::fputs(countAssertion, stderr);
    std::fputs("Abnormal program termination\n", stderr);
    return 3;
  } catch (const std::bad_alloc&) {
    // A lump whose analysis needs more memory than there is, such as a huge
    // REJECT matrix of scattered bits: what was written stays, then the reason.
    out().flush();
    std::fputs("out of memory\n", stderr);
    return 5;
  }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The formatters take and give back blocks of up to a few megabytes for each
  // lump. Kept in the heap rather than mapped and unmapped each time, they are
  // reused without a fresh page fault for every page. Interleaved runs with and
  // without (medians of 15 to 21): `lumpwright freedoom1.wad full` 175 against
  // 203 ms, freedoom2.wad 182 against 199 ms, bench/run's 256 MiB WAD 1.18
  // against 1.29 s.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
  try {
    const int status = runAndReport(argc, argv);
    out().flush();
    return status;
  } catch (const lumpwright::foundation::WriteFailed&) {
    std::fputs("error writing standard output\n", stderr);
    return 4;
  }
}

// Lumpwright: writes a readable, commented text rendering of a DOOM WAD file.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/usage.hpp"
#include "driver/credits.hpp"
#include "catalogue/resource_type.hpp"
#include "driver/zadaruv.hpp"
#include "foundation/output.hpp"
#include "foundation/string.hpp"
#include "wad/wad_file.hpp"

namespace {

using lumpwright::wad::DumpLevel;
using lumpwright::foundation::out;
using lumpwright::foundation::String;

// Reads the command word (any case) and runs the one dump it asks for; an
// unknown word is refused before the file is touched. -h, --help and --version
// count only as the one argument: with a command word after them they are file
// names like any other (a file named -h alone is reached as ./-h).
int run(int argc, char** argv) {
  const String all("all");
  if (argc < 2) {
    lumpwright::cli::printUsage();
    return 0;
  }
  if (argc == 2) {
    const std::string_view option(argv[1]);
    if (option == "-h" || option == "--help") {
      lumpwright::cli::printUsage();
      return 0;
    }
    if (option == "--version") {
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
  if (word == "BRIEF") {
    lumpwright::driver::dumpWad(file, DumpLevel::Brief, all);
  } else if (word == "MED") {
    lumpwright::driver::dumpWad(file, DumpLevel::Med, all);
  } else if (word == "FULL") {
    lumpwright::driver::dumpWad(file, DumpLevel::Full, all);
  } else if (lumpwright::catalogue::lookupResourceType(word) != lumpwright::catalogue::ResourceType::Unrecognised) {
    lumpwright::driver::dumpWad(file, DumpLevel::Full, word);
  } else {
    lumpwright::cli::printUsage();
    out().text("\nunknown command '");
    out().text(word.view());
    out().text("'\n");
    return 255;
  }
  out().endLine();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The formatters take and give back blocks of up to a few megabytes for each
  // lump. Kept in the heap rather than mapped and unmapped each time, they are
  // reused without a fresh page fault for every page.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
  try {
    lumpwright::foundation::exitProgram(run(argc, argv));
  } catch (const std::bad_alloc&) {
    // A lump whose analysis needs more memory than there is, such as a huge
    // REJECT matrix of scattered bits: what was written stays, then the reason.
    lumpwright::foundation::out().flush();
    std::fputs("out of memory\n", stderr);
    std::exit(5);
  }
}

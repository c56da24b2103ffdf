// Lumpwright: writes a readable, commented text rendering of a DOOM WAD file.

#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/diff_command.hpp"
#include "cli/folder_command.hpp"
#include "cli/image_command.hpp"
#include "cli/progress_line.hpp"
#include "cli/usage.hpp"
#include "driver/credits.hpp"
#include "driver/dump_wad.hpp"
#include "driver/write_source.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/output.hpp"
#include "foundation/string.hpp"
#include "graphics/patch_names.hpp"
#include "wad/wad_file.hpp"

namespace {

using lumpwright::foundation::LineWriter;
using lumpwright::foundation::out;
using lumpwright::foundation::String;
using lumpwright::wad::DumpLevel;

void refuseWord(const String& word) {
  lumpwright::cli::printUsage();
  LineWriter line(lumpwright::foundation::out());
  line.endLine().text("unknown command '");
  lumpwright::foundation::writeEscapedWord(line, word.view());
  line.text("'").endLine();
}

// A message about the file named `path`, on a line of its own.
void sayAboutFile(std::string_view message, const String& path) {
  LineWriter line(lumpwright::foundation::out());
  line.text(message);
  lumpwright::foundation::writeEscapedWord(line, path.view());
  line.endLine();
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

// Reads the options, the file name and the command word (any case) and runs
// the one dump they ask for. -h, --help and --version count only as the one
// argument: with a command word after them they are file names like any other
// (a file named -h alone is reached as ./-h). -i and --identify come before the
// file name and are options wherever they stand; with them the word may also be
// any name the file holds.
int run(int argc, char** argv) {
  if (argc < 2) {
    lumpwright::cli::printUsage();
    return 0;
  }
  const std::string_view first(argv[1]);
  if (lumpwright::cli::isFolderCommand(argc, argv)) return lumpwright::cli::runFolderCommand(argc, argv);
  if (lumpwright::cli::isImageOption(first)) return lumpwright::cli::runImageCommand(argc, argv);
  if (first == "--source") {
    if (argc == 3) {
      lumpwright::wad::WadFile file{String(argv[2])};
      // Where it is, on a terminal, when the text goes elsewhere.
      lumpwright::cli::ProgressLine progress(!out().lineByLine());
      lumpwright::driver::writeSource(file, out(),
                                      {.folder = nullptr, .checked = false, .progress = progress.of("entries")});
      out().flush();
      progress.clear();
      return 0;
    }
    lumpwright::cli::printUsage();
    return 0;
  }
  lumpwright::driver::DumpOptions options;
  options.identify = first == "-i" || first == "--identify";
  if (argc == 2 && !options.identify) {
    if (first == "-h" || first == "--help") {
      lumpwright::cli::printUsage();
      lumpwright::cli::printOptions();
      return 0;
    }
    if (first == "--version") {
      LineWriter(lumpwright::foundation::out()).text(lumpwright::driver::programTitle).endLine();
      return 0;
    }
  }
  const int fileArgument = options.identify ? 2 : 1;
  if (argc <= fileArgument) {
    lumpwright::cli::printUsage();
    return 0;
  }
  const bool hasWord = argc > fileArgument + 1;
  if (hasWord) {
    String word(argv[fileArgument + 1]);
    word.toUpper();
    if (!levelOf(word, options.level)) {
      options.level = DumpLevel::Full;
      options.selection = lumpwright::driver::Selection::named(word);
    }
  }
  try {
    lumpwright::driver::dumpWad(String(argv[fileArgument]), options);
  } catch (const lumpwright::foundation::UnknownSelection& unknown) {
    refuseWord(unknown.name());
    return 255;
  }
  // With a word, an empty line ends the output.
  if (hasWord) LineWriter(lumpwright::foundation::out()).endLine();
  return 0;
}

// Worded as a failed C assert at line 457 of a driver source file named zadaruv, as scripts that watch for it expect.
constexpr const char* countAssertion = "Assertion failed: size == count, file zadaruv, line 457\n";

// Runs the command and reports what stopped it: each message follows what was
// written before it, and picks the status.
int runAndReport(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const lumpwright::wad::OpenFailed& failure) {
    sayAboutFile("error opening input file ", failure.path());
    return 1;
  } catch (const lumpwright::wad::ReadFailed& failure) {
    sayAboutFile("error reading file ", failure.path());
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
  // Past a file size limit a write fails (EFBIG) rather than killing the
  // program, so that its clean-up runs and its status says what happened.
  std::signal(SIGXFSZ, SIG_IGN);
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
  // The comparison reports its own troubles, with the statuses of diff and cmp.
  if (lumpwright::cli::isDiffCommand(argc, argv)) return lumpwright::cli::runDiffCommand(argc, argv);
  try {
    const int status = runAndReport(argc, argv);
    out().flush();
    return status;
  } catch (const lumpwright::foundation::WriteFailed&) {
    std::fputs("error writing standard output\n", stderr);
    return 4;
  }
}

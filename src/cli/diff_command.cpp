/*
 * Recognises and runs the comparison of two WAD files. main asks isDiffCommand first and, on a
 * yes, hands the same arguments to runDiffCommand, which parses them, lets driver::diffWads write
 * the differences and turns its result or its exception into a status. main makes this call
 * outside its own try block, so the failures of a comparison have to be handled here.
 */
#include "cli/diff_command.hpp"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/progress_line.hpp"
#include "driver/diff_wads.hpp"
#include "foundation/errors.hpp"
#include "foundation/escape.hpp"
#include "foundation/output.hpp"

namespace lumpwright::cli {

namespace {

constexpr int sameStatus = 0;
constexpr int differentStatus = 1;
constexpr int troubleStatus = 2;

struct DiffCommand {
  bool diff = false;
  driver::DiffOptions options;
  std::vector<std::string> files;
};

bool isIdentifyOption(std::string_view argument) { return argument == "-i" || argument == "--identify"; }

// Reads the command line into `command`; the refusal when it is wrong.
std::string parse(int argc, char** argv, DiffCommand& command) {
  bool optionsEnded = false;
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument(argv[at]);
    // A lone "-" or an empty argument counts as a file, being shorter than 2 characters. In --diff
    // -- -a.wad b.wad the "--" makes -a.wad a file as well.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      command.files.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--diff") {
      command.diff = true;
    } else if (argument == "--layout") {
      command.options.layout = true;
    } else if (!isIdentifyOption(argument)) {
      return "unknown option " + foundation::escapedWord(argument) + " for --diff";
    }
  }
  if (!command.diff) return "--layout goes with --diff";
  if (command.files.size() != 2) return "--diff needs two WAD files, OLD and NEW";
  return "";
}

// Writes out what the comparison wrote before its trouble, when that can be.
void flushWhatWasWritten() {
  // A second write failure is swallowed here: thrown from inside a handler of runDiffCommand, it
  // would pass through main uncaught and end the program before the first trouble is told.
  try {
    foundation::out().flush();
  } catch (const foundation::WriteFailed&) {
  }
}

void sayOnStandardError(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

bool isDiffCommand(int argc, char** argv) {
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument(argv[at]);
    if (argument == "--diff" || argument == "--layout") return true;
    // -i --diff A B is a comparison; A --diff B is not, as A stops the search.
    if (!isIdentifyOption(argument)) return false;
  }
  return false;
}

int runDiffCommand(int argc, char** argv) {
  DiffCommand command;
  const std::string refusal = parse(argc, argv, command);
  if (!refusal.empty()) {
    sayOnStandardError(refusal);
    return troubleStatus;
  }
  // Where it is, on a terminal, when the comparison goes elsewhere.
  ProgressLine progress(!foundation::out().lineByLine());
  command.options.progress = progress.of("entries");
  try {
    const bool different =
        driver::diffWads(foundation::String(command.files[0]), foundation::String(command.files[1]), command.options);
    // Flushing inside the try turns a late write failure into status 2, where the buffered text
    // would otherwise be lost behind a 0 or 1.
    foundation::out().flush();
    progress.clear();
    return different ? differentStatus : sameStatus;
  } catch (const foundation::OpenFailed& failure) {
    progress.clear();
    sayOnStandardError("error opening input file " + foundation::escapedWord(failure.path().view()));
  } catch (const foundation::ReadFailed& failure) {
    progress.clear();
    flushWhatWasWritten();
    sayOnStandardError("error reading file " + foundation::escapedWord(failure.path().view()));
  } catch (const foundation::WriteFailed&) {
    // No flush here, as the output has just failed.
    progress.clear();
    sayOnStandardError("error writing standard output");
  } catch (const std::bad_alloc&) {
    progress.clear();
    flushWhatWasWritten();
    sayOnStandardError("out of memory");
  }
  return troubleStatus;
}

}  // namespace lumpwright::cli

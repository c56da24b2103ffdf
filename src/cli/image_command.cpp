/*
 * Writes images of a WAD as PNG, either one to standard output or all of them into a folder.
 * runImageCommand has parse fill an ImageCommand, prints the refusal if there is one, and
 * otherwise runs writeOne or writeAll. The driver finds and encodes the images and throws
 * ImageRefused when it cannot go on, which becomes one line on standard error and status 1.
 * Failures to write standard output pass through to main.
 */
#include "cli/image_command.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/progress_line.hpp"
#include "driver/image_export.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"
#include "foundation/output.hpp"

namespace lumpwright::cli {

namespace {

enum class Mode { None, One, All };

// The target is the name of an image in mode One and the path of a folder in mode All.
struct ImageCommand {
  Mode mode = Mode::None;
  driver::ImageOptions options;
  std::string wad;
  std::string target;
};

void sayOnStandardError(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

// Reads the command line into `command`; the refusal when it is wrong.
std::string parse(int argc, char** argv, ImageCommand& command) {
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view argument(argv[at]);
    if (argument == "--png" || argument == "--png-all") {
      const Mode mode = argument == "--png" ? Mode::One : Mode::All;
      // Giving the same option twice is accepted; mixing the two is refused.
      if (command.mode != Mode::None && command.mode != mode) return "give either --png or --png-all, not both";
      command.mode = mode;
    } else if (argument == "--texture") {
      command.options.texture = true;
    } else if (argument == "--palette") {
      if (at + 1 >= argc) return "--palette needs the WAD file to take the colours from";
      // The extra step of the index keeps the WAD name from being read as the first path. When
      // --palette is repeated, the last one counts.
      command.options.paletteWad = argv[++at];
    } else {
      break;
    }
  }
  if (command.mode == Mode::None) return "--palette and --texture go with --png or --png-all";
  if (command.mode == Mode::All && command.options.texture) return "--texture goes with --png, not --png-all";
  const char* const needs =
      command.mode == Mode::One ? "--png needs a WAD file and a name" : "--png-all needs a WAD file and a folder";
  if (argc - at < 2) return needs;
  // The loop stops at the first argument that is no option, so in --png W NAME --texture it stops
  // at W with three arguments left, and the message quotes --texture, the third.
  if (argc - at > 2) {
    return "options go before the WAD file; " + foundation::escapedWord(argv[at + 2]) + " is one argument too many";
  }
  command.wad = argv[at];
  command.target = argv[at + 1];
  return {};
}

int writeOne(const ImageCommand& command) {
  // Tested before the WAD is read, so that PNG bytes do not reach a terminal.
  if (isatty(STDOUT_FILENO) == 1) {
    sayOnStandardError("standard output is a terminal; redirect it into a file: > NAME.png");
    return 1;
  }
  // The whole image is in memory before the first byte goes out, so a refusal leaves standard
  // output empty.
  const driver::PngOutcome outcome = driver::imageAsPng(command.wad, command.target, command.options);
  foundation::out().text(std::string_view(reinterpret_cast<const char*>(outcome.png.data()), outcome.png.size()));
  // Flushed before the note below, so a failed write is reported by main with status 4 instead. An
  // image that lacks something is still written and still gives status 0.
  foundation::out().flush();
  if (!outcome.lacking.empty()) sayOnStandardError(outcome.lacking);
  return 0;
}

int writeAll(const ImageCommand& command) {
  ProgressLine progress;
  driver::ExportReports reports;
  reports.progress = [&progress](std::size_t written, std::size_t total, std::string_view subfolder,
                                 std::string_view file) {
    progress.show(foundation::decimalText(written) + " of " + foundation::decimalText(total) + " images, " +
                  std::string(subfolder) + "/" + std::string(file));
  };
  reports.skipped = [&progress](const std::string& line) {
    // Without this the message would run on from the progress text. Clearing also resets the
    // redraw delay, so the next image shows at once.
    progress.clear();
    sayOnStandardError(line);
  };
  reports.lacking = reports.skipped;
  driver::ExportCounts counts;
  try {
    counts = driver::exportImages(command.wad, command.target, command.options, reports);
  } catch (const foundation::ImageRefused&) {
    // Cleared before the exception goes on, because runImageCommand prints the refusal and has no
    // access to the progress line.
    progress.clear();
    throw;
  }
  progress.clear();
  foundation::LineWriter(foundation::out())
      .text(foundation::escapedWord(command.target))
      .text(": ")
      .decimal(static_cast<std::int64_t>(counts.pictures))
      .text(" pictures, ")
      .decimal(static_cast<std::int64_t>(counts.flats))
      .text(" flats and ")
      .decimal(static_cast<std::int64_t>(counts.textures))
      .text(" textures written; ")
      .decimal(static_cast<std::int64_t>(counts.shadowed))
      .text(" shadowed by a later one of the same name; ")
      .decimal(static_cast<std::int64_t>(counts.skipped))
      .text(" not drawn; ")
      .decimal(static_cast<std::int64_t>(counts.lacking))
      .text(" written with a patch missing")
      .endLine();
  // Images that were skipped or lack a patch are counted in the summary but do not change the
  // status.
  return 0;
}

}  // namespace

bool isImageOption(std::string_view argument) {
  return argument == "--png" || argument == "--png-all" || argument == "--palette" || argument == "--texture";
}

int runImageCommand(int argc, char** argv) {
  ImageCommand command;
  if (const std::string refusal = parse(argc, argv, command); !refusal.empty()) {
    sayOnStandardError(refusal);
    return 1;
  }
  try {
    return command.mode == Mode::One ? writeOne(command) : writeAll(command);
  } catch (const foundation::ImageRefused& refused) {
    sayOnStandardError(refused.message);
    return 1;
  }
}

}  // namespace lumpwright::cli

/*
 * Turns a WAD into a folder of editable files, and builds such a folder or a single source text
 * back into a WAD. runFolderCommand parses the line, then calls unpack or build, which pass the
 * work to the driver and show its progress. The driver reports trouble by exceptions: build
 * catches those about the text, the folder's files and the output, while runFolderCommand catches
 * ImageRefused from both.
 */
#include "cli/folder_command.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/progress_line.hpp"
#include "cli/usage.hpp"
#include "driver/build_wad.hpp"
#include "driver/folder_form.hpp"
#include "driver/image_export.hpp"
#include "foundation/escape.hpp"

namespace lumpwright::cli {

namespace {

using foundation::escapedWord;

struct FolderCommand {
  bool unpack = false;
  std::optional<std::string> paletteWad;
  std::string from;
  std::string to;
};

// The command, or none when the line is no folder command of two paths.
std::optional<FolderCommand> parse(int argc, char** argv) {
  FolderCommand command;
  bool named = false;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view argument(argv[at]);
    if ((argument == "--unpack" || argument == "--build") && !named) {
      command.unpack = argument == "--unpack";
      named = true;
    } else if (argument == "--palette" && !command.paletteWad && at + 1 < argc) {
      command.paletteWad = argv[++at];
    } else {
      // A second command word, a second --palette, or a --palette that ends the line also stops
      // the loop and is counted among the paths.
      break;
    }
  }
  // --palette P --unpack W D stops at index 4 with argc 6, which leaves the two paths. --unpack
  // --palette W D takes W as the palette, leaves one path and is refused.
  if (!named || argc - at != 2) return std::nullopt;
  command.from = argv[at];
  command.to = argv[at + 1];
  return command;
}

void sayOnStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

bool isFolder(const std::string& path) {
  struct stat status {};
  // stat follows links, so a link to a folder counts as one. A path that stat cannot examine is
  // taken for a text, and opening it then gives the error.
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int unpack(const FolderCommand& command) {
  ProgressLine progress;
  const std::string notice = driver::unpackWad(command.from, command.to, command.paletteWad, progress.of("entries"));
  progress.clear();
  if (!notice.empty()) sayOnStandardError(escapedWord(notice));
  return 0;
}

int build(const FolderCommand& command) {
  std::optional<graphics::Palette> palette;
  if (command.paletteWad) {
    std::string missing;
    // The colours are read before the build starts, so a palette WAD that gives none stops the
    // command before the output is touched.
    palette = driver::wadPalette(*command.paletteWad, missing);
    if (!palette) throw foundation::ImageRefused(missing + " to take the colours from");
  }
  const bool folder = isFolder(command.from);
  const std::string textPath = folder ? command.from + "/" + std::string(driver::folderTextName) : command.from;
  ProgressLine progress;
  try {
    driver::buildWad(textPath, command.to,
                     {.folder = folder ? &command.from : nullptr, .palette = palette, .progress = progress.of("")});
    progress.clear();
  } catch (const driver::SourceError& error) {
    progress.clear();
    // The path and the words a message quotes from the text are escaped, so
    // that no control byte reaches the terminal.
    const std::string path = escapedWord(textPath);
    const std::string message = escapedWord(error.message);
    if (error.line == 0) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
    } else {
      std::fprintf(stderr, "%s:%llu: %s\n", path.c_str(), static_cast<unsigned long long>(error.line), message.c_str());
    }
    return 2;
  } catch (const driver::FolderFileError& error) {
    progress.clear();
    std::fprintf(stderr, "%s: %s\n", escapedWord(error.path).c_str(), escapedWord(error.message).c_str());
    return 2;
  } catch (const driver::OutputFileError& error) {
    progress.clear();
    sayOnStandardError(escapedWord(error.message));
    return 6;
  }
  return 0;
}

}  // namespace

bool isFolderCommand(int argc, char** argv) {
  // The command word comes first or after --palette WAD.
  for (int at = 1; at < argc && at <= 3; at += 2) {
    // The index takes the values 1 and 3, stepping over the WAD name. For --palette W --png the
    // answer is false at index 3, and main goes on to the image command, which accepts a leading
    // --palette too.
    const std::string_view argument(argv[at]);
    if (argument == "--unpack" || argument == "--build") return true;
    if (argument != "--palette") return false;
  }
  return false;
}

int runFolderCommand(int argc, char** argv) {
  const std::optional<FolderCommand> command = parse(argc, argv);
  if (!command) {
    printUsage();
    return 0;
  }
  try {
    return command->unpack ? unpack(*command) : build(*command);
  } catch (const foundation::ImageRefused& refused) {
    sayOnStandardError(escapedWord(refused.message));
    return command->unpack ? 1 : 2;
  }
}

}  // namespace lumpwright::cli

/*
 * Holds the program's help as fixed text and writes it to standard output through
 * foundation::out(). printUsage gives the title lines and the dump commands, and stands alone
 * where a command line is incomplete; for --help, main calls printOptions straight after it.
 * Neither function flushes: main does so once the command has returned its status.
 */
#include "cli/usage.hpp"

#include "driver/credits.hpp"
#include "foundation/line_writer.hpp"

namespace lumpwright::cli {

using foundation::LineWriter;

void printUsage() {
  // main turns the command word to upper case before comparing it, so brief, med and full work in
  // any case.
  LineWriter(foundation::out())
      .text(driver::programTitle)
      .endLine()
      .text(driver::authorLine)
      .endLine()
      .text(driver::contactLine)
      .endLine()
      .lines(
          "\n"
          "lumpwright arguments\n"
          "------------------\n"
          "lumpwright WadFilename           brief list of everything in the wad file\n"
          "lumpwright WadFilename brief     brief list of everything in the wad file\n"
          "lumpwright WadFilename med       add disk locations and sizes\n"
          "lumpwright WadFilename full      full dump WAD file to text\n"
          "lumpwright WadFilename E1M1      full dump of entire E1M1 mission\n"
          "lumpwright WadFilename sarge1    full dump of SARGE1 to text\n"
          "lumpwright WadFilename playpal   full dump of the palettes to text\n"
          "lumpwright WadFilename colormap  full dump of the color maps to text\n"
          "lumpwright WadFilename reject    full dump of the reject table to text\n"
          "\n");
}

// The option names are plain text here, separate from the strings that main and the command
// parsers compare, so renaming an option means changing both places. The statuses in the --diff
// row likewise repeat the constants of diff_command.cpp.
void printOptions() {
  // Keeps the 33-character column of the usage text, and continuation lines begin with that many
  // blanks. A command too long for it, such as --png with its redirection, has its description
  // start on the next line. The first --palette row belongs to the PNG commands and the second to
  // --unpack and --build. The "-" for standard input is resolved in buildWad.
  foundation::writeLines(foundation::out(),
                         "options\n"
                         "-------\n"
                         "lumpwright -i WadFilename [word] identify every entry by context and content;\n"
                         "                                 the word may also be any name in the file\n"
                         "                                 (also --identify)\n"
                         "lumpwright --png WadFilename name > name.png\n"
                         "                                 write the picture, flat, texture, PLAYPAL or\n"
                         "                                 COLORMAP of that name as a PNG image\n"
                         "lumpwright --png-all WadFilename folder\n"
                         "                                 write every picture, flat and texture as\n"
                         "                                 PNG files into folder\n"
                         "  --palette WadFilename          before the file name: the colours of that\n"
                         "                                 WAD's PLAYPAL\n"
                         "  --texture                      before the file name: the texture of that\n"
                         "                                 name, whatever entries bear it\n"
                         "lumpwright --source WadFilename  write the source text of the wad file, which\n"
                         "                                 --build turns back into the same bytes\n"
                         "lumpwright --build Text Out      write the wad file that a source text describes\n"
                         "                                 (Text may be - for standard input)\n"
                         "lumpwright --unpack WadFilename folder\n"
                         "                                 write the source text into folder as wad.txt,\n"
                         "                                 with its pictures, flats, sounds, texts and\n"
                         "                                 music as files that other tools edit\n"
                         "lumpwright --build folder Out    write the wad file that the folder describes\n"
                         "  --palette WadFilename          before either: the colours of that WAD's PLAYPAL\n"
                         "lumpwright --diff Old New        the entries of New that differ from Old's by\n"
                         "                                 their bytes, each with the lines of its\n"
                         "                                 rendering that differ (status 1; 0 when none)\n"
                         "  --layout                       with --diff: also where the lumps, the gaps\n"
                         "                                 and the directory lie\n"
                         "lumpwright -h                    this text (also --help)\n"
                         "lumpwright --version             the program name and version\n"
                         "\n");
}

}  // namespace lumpwright::cli

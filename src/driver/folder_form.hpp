#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/job_pool.hpp"
#include "foundation/output.hpp"
#include "foundation/output_folder.hpp"
#include "foundation/progress.hpp"
#include "graphics/pixels.hpp"
#include "identify/formats.hpp"

// The folder form of a WAD (--unpack DIR, --build DIR): the source text as
// DIR/wad.txt, in which pictures, flats, sounds, texts and music are each a
// reference to a file of DIR that other tools edit, with the lines that keep
// what the file does not hold.
namespace lumpwright::driver {

// The text's name in the folder.
inline constexpr std::string_view folderTextName = "wad.txt";

// The added lines of the folder form, after the source's prefix: a reference
// names the form and the file ("picture pictures/TROOA1.png"); a picture's
// offsets and a sound's pad bytes follow it.
inline constexpr std::string_view offsetsWords = "offsets ";
inline constexpr std::string_view padsWords = "pads ";

// The form that begins a reference line's words, and the file after it.
std::optional<std::pair<identify::FolderForm, std::string_view>> readReference(std::string_view words);

// A lump made a file of the folder, ready to be written: its bytes, or the
// image that is encoded as its PNG when it is written.
struct PreparedFile {
  identify::FolderFile form;
  std::vector<std::uint8_t> bytes;
  std::optional<graphics::IndexedImage> image;
  // The lines after the reference, without their line ends.
  std::vector<std::string> lines;
  // Whether the lump's rendering must follow the lines: a picture whose layout
  // the image does not give.
  bool layoutFollows = false;
};

// Writes the files of the folder form into the folder `path`, which is
// created, or may exist when it is empty.
class FolderWriter {
 public:
  // Throws foundation::ImageRefused with the line that refuses the folder.
  // Without a palette, pictures and flats stay rendered in the text.
  FolderWriter(const std::string& path, std::optional<graphics::Palette> palette);

  // The file of an entry's bytes, where the folder form holds them exactly.
  std::optional<PreparedFile> prepare(const identify::FolderFile& form, std::span<const std::uint8_t> bytes) const;
  // Writes the file under the entry's name (a second entry of a name gets a
  // name of its own), then its reference and lines into `text`. Images are
  // encoded and files written on the pool's threads meanwhile.
  void write(PreparedFile&& file, std::string_view entryName, foundation::Output& text);
  // The output of wad.txt, written into the folder as it is made.
  foundation::Output& text() { return text_; }
  // Writes the rest of wad.txt and closes it, once every file is written.
  // Throws foundation::ImageRefused with the first file that could not be.
  void finish();

 private:
  const foundation::OutputFolder& subfolder(std::string_view name);

  foundation::OutputFolder top_;
  // A deque, whose folders stay in place for the jobs that write into them.
  std::deque<std::pair<std::string, foundation::OutputFolder>> subfolders_;
  std::optional<graphics::Palette> palette_;
  std::set<std::string> taken_;
  foundation::OutputFolder::Stream textFile_;
  foundation::Output text_;
  // The first file that could not be written, and whether memory ran out.
  std::mutex failureMutex_;
  std::string failure_;
  bool outOfMemory_ = false;
  // Last, so that it waits for its jobs before the rest goes.
  foundation::JobPool pool_;
};

// Writes the folder form of the WAD at `wadPath` into the folder at
// `folderPath`, its images in the colours of the PLAYPAL of `paletteWad`, else
// of the WAD. Returns the notice that a WAD without a palette keeps its images
// in the text, or nothing. Throws foundation::ImageRefused with the line that
// refuses the folder or the palette WAD. `progress` is told each entry.
std::string unpackWad(const std::string& wadPath, const std::string& folderPath,
                      const std::optional<std::string>& paletteWad, const foundation::Progress& progress = {});

// Reads the files that a folder's text refers to.
class FolderReader {
 public:
  // The folder at `path`; throws SourceError when it cannot be opened.
  explicit FolderReader(const std::string& path);
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;
  ~FolderReader();

  // The bytes of the lump that the reference on line `line` stands for: its
  // file, the lines after the reference (`kept`: a picture's offsets and
  // layout, a sound's pads) and, for a picture or flat of RGB colours, the
  // palette. Throws FolderFileError naming the file, or SourceError naming
  // the line.
  std::string lumpOf(identify::FolderForm form, std::string_view file, std::span<const std::string_view> kept,
                     std::uint64_t line, const std::optional<graphics::Palette>& palette) const;

 private:
  std::vector<std::uint8_t> readFile(std::string_view file) const;

  std::string path_;
  int descriptor_ = -1;
};

}  // namespace lumpwright::driver

/*
 * Turns lumps into files that other tools can edit, and turns such files back into lump bytes. On
 * the way out, `unpackWad` opens the WAD, settles the palette and lets `writeSource` write through
 * a `FolderWriter`, whose `prepare` decides whether a lump can become a file and whose `write`
 * adds the reference to the text and queues the file on a pool. `finish` must come last, as
 * failures on the pool's threads surface only there. On the way back, `readReference` splits a
 * reference line and `FolderReader::lumpOf` rebuilds the lump from the file and the lines kept
 * after it.
 */
#include "driver/folder_form.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "driver/image_export.hpp"
#include "driver/source_text.hpp"
#include "driver/write_source.hpp"
#include "foundation/errors.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "graphics/flat_pixels.hpp"
#include "graphics/picture.hpp"
#include "graphics/png_decoder.hpp"
#include "graphics/png_encoder.hpp"
#include "sound/dmx_sound.hpp"

namespace lumpwright::driver {

namespace {

using foundation::FolderFileError;
using foundation::SourceError;
using identify::FolderForm;

// The words of each form's reference, in the order of the forms.
constexpr std::array<std::pair<FolderForm, std::string_view>, 4> referenceWords = {{
    {FolderForm::Picture, "picture "},
    {FolderForm::Flat, "flat "},
    {FolderForm::Sound, "sound "},
    {FolderForm::Copy, "file "},
}};

// Writing and reading share the one table, so a form's words cannot differ between the two
// directions.
std::string_view wordsOf(FolderForm form) {
  for (const auto& [of, words] : referenceWords) {
    if (of == form) return words;
  }
  // Reached for `FolderForm::None`, which has no reference; `prepare` makes no file for it.
  return {};
}

// The span only views the text, which must outlive it.
std::span<const std::uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The largest side of a picture that the folder form builds.
constexpr std::uint32_t largestPictureSide = 4096;

}  // namespace

// "picture pictures/TROOA1.png" gives the Picture form and "pictures/TROOA1.png". The space that
// ends each table word keeps "pictures" from passing for "picture", and a word with no file after
// it is no reference.
std::optional<std::pair<FolderForm, std::string_view>> readReference(std::string_view words) {
  for (const auto& [form, start] : referenceWords) {
    if (words.starts_with(start) && words.size() > start.size()) return std::pair(form, words.substr(start.size()));
  }
  return std::nullopt;
}

// The output's sink writes each block of text straight to `textFile_`, so a failed write throws
// out of whichever call passed the block on. The sink holds `this`, so the writer must stay where
// it was built.
FolderWriter::FolderWriter(const std::string& path, std::optional<graphics::Palette> palette)
    : palette_(palette), text_([this](std::string_view block) {
        if (std::string failure = textFile_.write(asBytes(block)); !failure.empty())
          throw foundation::ImageRefused(failure);
      }) {
  // A path that is no directory yet passes this test and is left to `top_.open`; the error code
  // keeps the filesystem calls from throwing their own exceptions.
  std::error_code error;
  if (std::filesystem::is_directory(path, error) && !std::filesystem::is_empty(path, error))
    throw foundation::ImageRefused(foundation::escapedWord(path) + " is not empty; unpack into a new folder");
  if (std::string refusal = top_.open(path); !refusal.empty()) throw foundation::ImageRefused(refusal);
  if (std::string refusal = top_.create(std::string(folderTextName), textFile_); !refusal.empty())
    throw foundation::ImageRefused(refusal);
}

// Returning nothing means that the lump stays rendered in the text. This only reads the writer's
// state and queues nothing, so the result can still be dropped before `write`.
std::optional<PreparedFile> FolderWriter::prepare(const identify::FolderFile& form,
                                                  std::span<const std::uint8_t> bytes) const {
  PreparedFile file{.form = form, .bytes = {}, .image = {}, .lines = {}};
  switch (form.form) {
    case FolderForm::None:
      return std::nullopt;
    case FolderForm::Copy:
      file.bytes.assign(bytes.begin(), bytes.end());
      return file;
    case FolderForm::Sound: {
      std::optional<sound::SoundFile> wav = sound::soundAsWav(bytes);
      if (!wav) return std::nullopt;
      file.bytes = std::move(wav->wav);
      // The pad bytes have no place in the WAV, so they go into a line of their own, which
      // `lumpOf` reads back.
      if (!wav->pads.empty()) file.lines.push_back(std::string(padsWords) + hexBytesText(wav->pads));
      return file;
    }
    case FolderForm::Flat: {
      const auto size = graphics::flatSize(bytes.size());
      // The size follows from the byte count alone: 4096 bytes make a flat of 64 x 64. A lump of
      // another length, or a missing palette, leaves the flat in the text.
      if (!size || !palette_) return std::nullopt;
      graphics::IndexedImage& flat = file.image.emplace(size->width, size->height);
      std::copy(bytes.begin(), bytes.end(), flat.indexes.begin());
      // A flat has no holes, so every pixel is marked as covered.
      std::fill(flat.covered.begin(), flat.covered.end(), 1);
      return file;
    }
    case FolderForm::Picture: {
      if (!palette_) return std::nullopt;
      std::optional<graphics::IndexedImage> drawn = graphics::drawPicture(bytes);
      if (!drawn) return std::nullopt;
      graphics::IndexUse use;
      use.add(drawn->indexes.data(), drawn->covered.data(), drawn->indexes.size());
      // `write` encodes the image as an indexed PNG, so a picture whose indexes do not fit one is
      // turned away here, before a reference to it exists.
      if (!use.fitsIndexed()) return std::nullopt;
      file.lines.push_back(std::string(offsetsWords) + std::to_string(drawn->leftOffset) + " " +
                           std::to_string(drawn->topOffset));
      const std::string laidOut = graphics::encodePicture(*drawn);
      // One image can be laid out as picture bytes in more than one way. If encoding the drawn
      // image does not give back the same bytes, length included, the original layout has to
      // follow in the text or it would be lost.
      file.layoutFollows = !std::equal(bytes.begin(), bytes.end(), asBytes(laidOut).begin(), asBytes(laidOut).end());
      file.image = std::move(drawn);
      return file;
    }
  }
  return std::nullopt;
}

// Opens each subfolder on first use, so a form that no entry takes opens none. The returned
// reference is kept by jobs on the pool, which is why the folders sit in a container that does not
// move them when it grows.
const foundation::OutputFolder& FolderWriter::subfolder(std::string_view name) {
  for (const auto& [of, folder] : subfolders_) {
    if (of == name) return folder;
  }
  foundation::OutputFolder folder;
  // Opened before it is added, so a refused folder is not remembered as usable.
  if (std::string refusal = folder.openInside(top_, std::string(name)); !refusal.empty())
    throw foundation::ImageRefused(refusal);
  return subfolders_.emplace_back(std::string(name), std::move(folder)).second;
}

// The name is chosen, the lines are written and the subfolder is opened on the caller's thread, so
// `taken_`, `subfolders_` and the text need no lock and the references keep the order of the
// calls. Only encoding and writing the file go to the pool.
void FolderWriter::write(PreparedFile&& file, std::string_view entryName, foundation::Output& text) {
  // File names are told apart without their case, as some file systems do.
  const std::string base = foundation::fileNameOf(entryName);
  std::string name;
  // With the base TROOA1 and the extension png, the first entry gets TROOA1.png and the second
  // TROOA1~2.png. The key includes the folder, so equal names in different folders do not clash,
  // and it is lowercased while the written name keeps its case.
  for (std::uint32_t copy = 1;; ++copy) {
    name = base;
    if (copy != 1) name.append("~").append(std::to_string(copy));
    name.append(".").append(file.form.extension);
    std::string key = std::string(file.form.folder) + "/" + name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (taken_.insert(key).second) break;
  }
  foundation::LineWriter line(text);
  line.text(addedLinePrefix).text(wordsOf(file.form.form)).text(file.form.folder).character('/').text(name).endLine();
  for (const std::string& kept : file.lines) line.text(addedLinePrefix).text(kept).endLine();

  const foundation::OutputFolder& folder = subfolder(file.form.folder);
  // The size that the job keeps in memory while it waits, counted before `file` is moved away. An
  // image counts its indexes and its coverage: 64 x 64 pixels make 8192.
  const std::size_t held = file.bytes.size() + (file.image ? 2 * file.image->indexes.size() : 0);
  const bool pictureOffsets = file.form.form == FolderForm::Picture;
  pool_.run(
      [this, &folder, name = std::move(name), file = std::move(file), pictureOffsets]() mutable {
        std::string failure;
        bool outOfMemory = false;
        try {
          // The palette is there whenever an image is, since `prepare` makes none without it. Only
          // a picture has its offsets written into the PNG.
          if (file.image) file.bytes = *graphics::encodeIndexedPng(*file.image, *palette_, pictureOffsets);
          failure = folder.writeFile(name, file.bytes);
        } catch (const std::bad_alloc&) {
          // Caught here and passed on as a flag, so that `finish` can throw it again on the
          // caller's thread.
          outOfMemory = true;
        }
        if (failure.empty() && !outOfMemory) return;
        const std::lock_guard lock(failureMutex_);
        // Only the first failure to take the lock is kept; later ones do not replace it.
        if (failure_.empty()) failure_ = failure;
        outOfMemory_ = outOfMemory_ || outOfMemory;
      },
      held);
}

// Waiting comes first: once no job runs, the failure fields are complete and can be read without
// the lock. The flush must precede the close, or the end of the text would have nowhere to go.
// Running out of memory is reported ahead of a refused file.
void FolderWriter::finish() {
  pool_.wait();
  if (outOfMemory_) throw std::bad_alloc();
  if (!failure_.empty()) throw foundation::ImageRefused(failure_);
  text_.flush();
  if (std::string failure = textFile_.close(); !failure.empty()) throw foundation::ImageRefused(failure);
}

std::string unpackWad(const std::string& wadPath, const std::string& folderPath,
                      const std::optional<std::string>& paletteWad, const foundation::Progress& progress) {
  // The file is opened first, so that a missing one is named as the input.
  wad::WadFile file{foundation::String(wadPath)};
  try {
    // This only proves that the input can be opened, before the palette is looked for and before
    // any folder is made.
    file.open();
    file.close();
  } catch (const wad::OpenFailed&) {
    throw foundation::ImageRefused("error opening input file " + foundation::escapedWord(wadPath));
  }
  std::string missing;
  const std::optional<graphics::Palette> palette = wadPalette(paletteWad ? *paletteWad : wadPath, missing);
  // A palette WAD that was asked for and gives no palette is an error, while a WAD without one of
  // its own only earns the notice. Both are settled before `FolderWriter` touches the folder, so
  // this refusal leaves nothing behind.
  if (paletteWad && !palette) throw foundation::ImageRefused(missing + " to take the colours from");
  std::string notice;
  if (!palette) {
    notice = missing + ": its pictures and flats stay in " + std::string(folderTextName) +
             "; give the colours with --palette WAD";
  }
  FolderWriter folder(folderPath, palette);
  writeSource(file, folder.text(), {.folder = &folder, .checked = false, .progress = progress});
  folder.finish();
  return notice;
}

namespace {

// A reference's file, checked to stay inside the folder: a relative path of
// names, none of them "." or "..".
bool staysInside(std::string_view file) {
  if (file.empty() || file.front() == '/') return false;
  std::size_t start = 0;
  // The bound includes the end itself so that a trailing slash is caught: for "a/" the second
  // round starts at 2, finds an empty part and refuses. An empty part also rules out "a//b".
  while (start <= file.size()) {
    const std::size_t end = std::min(file.find('/', start), file.size());
    const std::string_view part = file.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// "L T": a picture's left and top offsets, each a signed 16-bit decimal.
std::optional<std::pair<std::int16_t, std::int16_t>> readOffsets(std::string_view words) {
  std::int16_t left = 0;
  std::int16_t top = 0;
  const char* const end = words.data() + words.size();
  const auto first = std::from_chars(words.data(), end, left);
  if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return std::nullopt;
  const auto second = std::from_chars(first.ptr + 1, end, top);
  if (second.ec != std::errc() || second.ptr != end) return std::nullopt;
  return std::pair(left, top);
}

// Whether the drawing of a picture's bytes is the image read from its file.
bool drawsAs(std::span<const std::uint8_t> lump, const graphics::IndexedImage& image) {
  const std::optional<graphics::IndexedImage> drawn = graphics::drawPicture(lump);
  if (!drawn || drawn->width != image.width || drawn->height != image.height || drawn->leftOffset != image.leftOffset ||
      drawn->topOffset != image.topOffset || drawn->covered != image.covered)
    return false;
  // An index under an uncovered pixel is not part of the picture, so a difference there does not
  // count.
  for (std::size_t pixel = 0; pixel < image.indexes.size(); ++pixel) {
    if (image.covered[pixel] != 0 && drawn->indexes[pixel] != image.indexes[pixel]) return false;
  }
  return true;
}

}  // namespace

FolderReader::FolderReader(const std::string& path) : path_(path) {
  // `O_DIRECTORY` makes the open fail when the path names something other than a folder. The
  // descriptor stays open for the reader's life, and `readFile` starts each lookup from it.
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) throw SourceError{0, "cannot open the folder: " + std::string(std::strerror(errno))};
}

FolderReader::~FolderReader() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::vector<std::uint8_t> FolderReader::readFile(std::string_view file) const {
  const std::string shown = path_ + "/" + std::string(file);
  const auto refuse = [&shown](const std::string& why) { return FolderFileError(shown, why); };
  if (!staysInside(file)) throw refuse("not a file inside the folder");
  // Each folder on the way and the file itself are opened without following a
  // link, so that no link planted in the folder reads a file from elsewhere.
  int at = descriptor_;
  std::size_t start = 0;
  // Holds only descriptors opened in this call. It starts at -1 so that the first `closeOpened`
  // does nothing and the reader's own `descriptor_` is never closed here.
  int opened = -1;
  const auto closeOpened = [&opened] {
    if (opened >= 0) ::close(opened);
  };
  while (true) {
    const std::size_t slash = file.find('/', start);
    const std::string part(
        file.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    const bool last = slash == std::string_view::npos;
    const int next = ::openat(at, part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? 0 : O_DIRECTORY));
    // Saved at once, because the `close` that follows may change `errno`. That close has to wait
    // until after `openat`, which still needs the parent folder.
    const int error = errno;
    closeOpened();
    if (next < 0) throw refuse(error == ELOOP ? "a symbolic link, which is not followed" : std::strerror(error));
    opened = next;
    at = next;
    if (last) break;
    start = slash + 1;
  }
  struct stat status {};
  // Asks the open descriptor and not the path, so the file checked is the one that is read, even
  // if the name is replaced meanwhile.
  if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
    closeOpened();
    throw refuse("not a regular file");
  }
  // The size is fixed here: bytes appended later are not read, and an empty file gives an empty
  // vector without entering the loop.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(opened, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A read of zero bytes before the expected size means that the file has become shorter, which
    // is refused so that no lump is padded with zeros.
    if (got <= 0) {
      const int error = got < 0 ? errno : 0;
      closeOpened();
      throw refuse(error != 0 ? std::strerror(error) : "it shrank while it was read");
    }
    done += static_cast<std::size_t>(got);
  }
  closeOpened();
  return bytes;
}

// `line` is the line of the reference itself, so `kept[0]` stands on `line + 1`, the number that
// the errors about these lines name.
std::string FolderReader::lumpOf(FolderForm form, std::string_view file, std::span<const std::string_view> kept,
                                 std::uint64_t line, const std::optional<graphics::Palette>& palette) const {
  const std::vector<std::uint8_t> bytes = readFile(file);
  const std::string shown = path_ + "/" + std::string(file);
  if (form == FolderForm::Copy) {
    if (!kept.empty()) throw SourceError{line + 1, "a file's lump has no lines after its reference"};
    return {bytes.begin(), bytes.end()};
  }
  if (form == FolderForm::Sound) {
    std::string pads;
    if (!kept.empty()) {
      const std::optional<std::string> read =
          isAddedLine(kept[0], padsWords) ? readHexBytes(kept[0].substr(addedLinePrefix.size() + padsWords.size()))
                                          : std::nullopt;
      // The line must hold the pads of both ends together, 32 bytes, and be the only one. With no
      // line at all, `pads` goes on empty.
      if (!read || read->size() != 2 * sound::dmxPadSize || kept.size() > 1)
        throw SourceError{line + 1, "expected the 32 pad bytes of the sound, in hex"};
      pads = *read;
    }
    try {
      return sound::wavAsSound(bytes, pads);
    } catch (const sound::WavUnreadable& unreadable) {
      throw FolderFileError(shown, unreadable.what());
    }
  }
  graphics::ReadPng png;
  try {
    // The limit on the sides applies to flats as well, which are decoded here before their own
    // sizes are checked.
    png = graphics::decodePng(bytes, palette, largestPictureSide);
  } catch (const graphics::PngNeedsPalette&) {
    throw FolderFileError(shown, "an image in colours needs a palette: the text has no PLAYPAL; give --palette WAD");
  } catch (const graphics::PngUnreadable& unreadable) {
    throw FolderFileError(shown, unreadable.what());
  }
  graphics::IndexedImage& image = png.image;
  if (form == FolderForm::Flat) {
    const std::size_t length = image.indexes.size();
    const auto size = graphics::flatSize(length);
    // The pixel count alone is not enough: an image of 128 x 64 has the 8192 pixels of a 64 x 128
    // flat, and only the width tells that its rows are wrong.
    if (!size || size->width != image.width)
      throw FolderFileError(shown, std::to_string(image.width) + " x " + std::to_string(image.height) +
                                       " is no size of a flat (64 x 64, 64 x 128, 128 x 128 or 256 x 256)");
    if (!kept.empty()) throw SourceError{line + 1, "a flat has no lines after its reference"};
    return {image.indexes.begin(), image.indexes.end()};
  }
  // A picture: its offsets from the file's grAb chunk, else from the text.
  std::size_t next = 0;
  std::pair<std::int16_t, std::int16_t> offsets{0, 0};
  // The offsets line may be missing; then `next` stays 0, all kept lines count as layout, and the
  // offsets are 0 and 0 unless the PNG brings its own.
  if (!kept.empty() && isAddedLine(kept[0], offsetsWords)) {
    const auto read = readOffsets(kept[0].substr(addedLinePrefix.size() + offsetsWords.size()));
    if (!read) throw SourceError{line + 1, "expected the left and top offsets, two decimals from -32768 to 32767"};
    offsets = *read;
    next = 1;
  }
  if (png.offsets) {
    // Checked before the casts below, which would otherwise turn 32768 into -32768.
    if (png.offsets->x < -32768 || png.offsets->x > 32767 || png.offsets->y < -32768 || png.offsets->y > 32767)
      throw FolderFileError(shown, "its grAb offsets do not fit in 16 bits");
    offsets = {static_cast<std::int16_t>(png.offsets->x), static_cast<std::int16_t>(png.offsets->y)};
  }
  // Set before `drawsAs`, which compares the offsets too: a picture that was only shifted no
  // longer matches its kept layout and is encoded anew.
  image.leftOffset = offsets.first;
  image.topOffset = offsets.second;
  // The layout kept in the text stands while the image is the one it draws.
  if (next < kept.size()) {
    const wad::LumpReading layout = decodeRendering(kept.subspan(next));
    if (!layout.error.empty()) throw SourceError{line + 1 + next + layout.errorLine, layout.error};
    if (drawsAs(asBytes(layout.bytes), image)) return layout.bytes;
  }
  // Taken when no layout was kept or when the image has been edited since; the kept bytes would
  // bring back the old picture.
  return graphics::encodePicture(image);
}

}  // namespace lumpwright::driver

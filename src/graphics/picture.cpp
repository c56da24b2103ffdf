#include "graphics/picture.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/bytes.hpp"
#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "graphics/offset_table.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::graphics {

namespace {

using foundation::out;

// The 8-byte header of a picture lump.
struct PictureHeader {
  static constexpr std::size_t diskSize = 8;

  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t leftOffset = 0;
  std::uint16_t rightOffset = 0;
};

// One run of pixels of a column, starting at `rowStart`.
struct PicturePost {
  std::uint8_t rowStart = 0xff;
  std::uint8_t pixelCount = 0;
  std::array<std::uint8_t, 255> pixels{};
};

// How reading a post ended.
enum class PostRead { Post, EndOfColumn, EndOfFile };

// The longest text of one post: prefix, row and count, 255 pixels and their
// continuation indents, and one byte of slack for the four-byte copies below.
constexpr std::size_t postTextLimit = 9 + 15 + 255 * 3 + 15 * 25 + 1 + 1;

// For each byte value, "%2x " (two lowercase hex digits, a blank before a
// single one, then a blank) padded to four bytes, so a pixel is one copy.
struct PaddedHexTexts {
  char text[256][4];
  constexpr PaddedHexTexts() : text() {
    for (int value = 0; value < 256; ++value) {
      const char* pair = foundation::hexPairs.of(static_cast<std::uint8_t>(value));
      text[value][0] = value < 16 ? ' ' : pair[0];
      text[value][1] = pair[1];
      text[value][2] = ' ';
      text[value][3] = ' ';
    }
  }
};
constexpr PaddedHexTexts paddedHex;

// "%2x ": writes the byte and its blank.
char* writePaddedHex(char* place, std::uint8_t value) {
  std::memcpy(place, paddedHex.text[value], 4);
  return place + 3;
}

char* writeBlanks(char* place, std::size_t count) {
  std::memset(place, ' ', count);
  return place + count;
}

// A picture lump: its header and column offsets are read first; then each
// column is read and printed post by post, so that memory holds one post
// however the offsets overlap.
class Picture {
 public:
  // Reads the header and the column offsets of the lump at the current position.
  void readHeader(wad::WadFile& file);
  // Prints the header, the offsets and then every column, each read from the
  // lump start plus its offset; a read that meets the end of the file ends what
  // it reads, and the notice follows the last column.
  void print(wad::WadFile& file, std::uint32_t lumpStart);

 private:
  // Prints column `index`, whose posts start at `position`.
  void printColumn(wad::WadFile& file, std::uint32_t index, std::uint32_t position);

  bool headerRead_ = false;
  bool fileEnded_ = false;
  PictureHeader header_;
  foundation::SizedArray<std::uint32_t> offsets_;
};

void Picture::readHeader(wad::WadFile& file) {
  std::array<std::uint8_t, PictureHeader::diskSize> bytes{};
  if (file.readSome(bytes.data(), bytes.size()) != bytes.size()) {
    fileEnded_ = true;
    return;
  }
  headerRead_ = true;
  header_.width = foundation::readLe16(bytes, 0);
  header_.height = foundation::readLe16(bytes, 2);
  header_.leftOffset = foundation::readLe16(bytes, 4);
  header_.rightOffset = foundation::readLe16(bytes, 6);
  offsets_ = readOffsets(file, header_.width);
  if (offsets_.count() < header_.width) fileEnded_ = true;
}

// Reads the post at the file position. A row start of 0xff ends the column; so
// does the end of the file, and a post it cuts short is dropped.
PostRead readPost(wad::WadFile& file, PicturePost& post) {
  if (file.readSome(&post.rowStart, 1) != 1) return PostRead::EndOfFile;
  if (post.rowStart == 0xff) return PostRead::EndOfColumn;
  std::array<std::uint8_t, 2> countAndPad{};
  if (file.readSome(countAndPad.data(), countAndPad.size()) != countAndPad.size()) return PostRead::EndOfFile;
  post.pixelCount = countAndPad[0];
  // The pixels and the byte after them must all be there.
  if (file.bytesInside(file.tell(), post.pixelCount + 1u) < post.pixelCount + 1u) return PostRead::EndOfFile;
  file.readSome(post.pixels.data(), post.pixelCount);
  file.seek(file.tell() + 1);
  return PostRead::Post;
}

void printPost(const PicturePost& post, bool first) {
  char* const start = out().reserve(postTextLimit);
  char* place = start;
  if (!first) place = writeBlanks(place, 9);
  // "  %2x    %2x     ": the row start and the pixel count.
  place = writeBlanks(place, 2);
  place = writePaddedHex(place, post.rowStart);
  place = writeBlanks(place, 3);
  place = writePaddedHex(place, post.pixelCount);
  place = writeBlanks(place, 4);
  for (std::uint32_t pixel = 0; pixel < post.pixelCount; ++pixel) {
    if (pixel > 0 && pixel % 16 == 0) {
      *place++ = '\n';
      place = writeBlanks(place, 24);
    }
    place = writePaddedHex(place, post.pixels[pixel]);
  }
  *place++ = '\n';
  out().commit(static_cast<std::size_t>(place - start));
}

void Picture::printColumn(wad::WadFile& file, std::uint32_t index, std::uint32_t position) {
  out().text("   (");
  out().hex(index, 4);
  out().character(')');
  file.seek(position);
  PicturePost post;
  bool first = true;
  for (;;) {
    const PostRead read = readPost(file, post);
    if (read == PostRead::EndOfFile) fileEnded_ = true;
    if (read != PostRead::Post) break;
    printPost(post, first);
    first = false;
  }
  if (first) out().text("         0\n");
}

void Picture::print(wad::WadFile& file, std::uint32_t lumpStart) {
  if (headerRead_) {
    out().text("//                left  right\n// width height offset offset\n    ");
    out().hex(header_.width, 4);
    out().text("   ");
    out().hex(header_.height, 4);
    out().text("   ");
    out().hex(header_.leftOffset, 4);
    out().text("   ");
    out().hex(header_.rightOffset, 4);
    out().endLine();
    printOffsets(offsets_, 6);
    out().text("// Column Row Count Pixels\n");
    // Columns are shown only when every offset was read.
    if (!fileEnded_) {
      for (std::uint32_t index = 0; index < offsets_.count(); ++index) {
        // A 32-bit sum, as the offsets are counted from the lump start.
        printColumn(file, index, static_cast<std::uint32_t>(lumpStart + offsets_.at(index)));
      }
    }
  }
  if (fileEnded_) wad::noteFileEndsInsideLump();
}

}  // namespace

void dumpPicture(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  Picture picture;
  picture.readHeader(file);
  picture.print(file, entry.diskStart);
}

}  // namespace lumpwright::graphics

#include "graphics/picture.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/bytes.hpp"
#include "foundation/ordered_list.hpp"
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
  foundation::ByteBuffer pixels;
};

using PictureColumn = foundation::OrderedList<PicturePost>;

// The longest text of one post: prefix, row and count, 255 pixels and their
// continuation indents.
constexpr std::size_t postTextLimit = 9 + 15 + 255 * 3 + 15 * 25 + 1;

// "%2x": a byte in two lowercase hexadecimal digits, a blank before a single one.
char* writePaddedHex(char* place, std::uint8_t value) {
  const char* pair = foundation::hexPairs.of(value);
  place[0] = value < 16 ? ' ' : pair[0];
  place[1] = pair[1];
  return place + 2;
}

char* writeBlanks(char* place, std::size_t count) {
  std::memset(place, ' ', count);
  return place + count;
}

// A picture lump: its header and column offsets are read first; then each
// column is read and printed in turn, so that memory holds one column at a
// time however the offsets overlap.
class Picture {
 public:
  // Reads the header and the column offsets of the lump at the current position.
  void readHeader(wad::WadFile& file);
  // Prints the header, the offsets and then every column, each read from the
  // lump start plus its offset; a read that meets the end of the file ends what
  // it reads, and the notice follows the last column.
  void print(wad::WadFile& file, std::uint32_t lumpStart);

 private:
  void readColumn(wad::WadFile& file, std::uint32_t position, PictureColumn& column);
  static void printColumn(std::uint32_t index, const PictureColumn& column);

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

// Reads posts until a row start of 0xff. The end of the file ends the column as
// well; a post it cuts short is dropped.
void Picture::readColumn(wad::WadFile& file, std::uint32_t position, PictureColumn& column) {
  file.seek(position);
  column.clear();
  for (;;) {
    std::uint8_t rowStart = 0;
    if (file.readSome(&rowStart, 1) != 1) break;
    if (rowStart == 0xff) return;
    std::array<std::uint8_t, 2> countAndPad{};
    if (file.readSome(countAndPad.data(), countAndPad.size()) != countAndPad.size()) break;
    const std::uint8_t pixelCount = countAndPad[0];
    // The pixels and the byte after them must all be there.
    if (file.bytesInside(file.tell(), pixelCount + 1u) < pixelCount + 1u) break;
    PicturePost post;
    post.rowStart = rowStart;
    post.pixelCount = pixelCount;
    post.pixels.resize(pixelCount);
    if (pixelCount > 0) file.readSome(post.pixels.data(), post.pixels.byteSize());
    file.seek(file.tell() + 1);
    column.append(std::move(post));
  }
  fileEnded_ = true;
}

void Picture::printColumn(std::uint32_t index, const PictureColumn& column) {
  out().text("   (");
  out().hex(index, 4);
  out().character(')');
  if (column.count() == 0) {
    out().text("         0\n");
    return;
  }
  bool first = true;
  for (const PicturePost& post : column) {
    char* const start = out().reserve(postTextLimit);
    char* place = start;
    if (!first) place = writeBlanks(place, 9);
    first = false;
    place = writeBlanks(place, 2);
    place = writePaddedHex(place, post.rowStart);
    place = writeBlanks(place, 4);
    place = writePaddedHex(place, post.pixelCount);
    place = writeBlanks(place, 5);
    for (std::uint32_t pixel = 0; pixel < post.pixels.count(); ++pixel) {
      if (pixel > 0 && pixel % 16 == 0) {
        *place++ = '\n';
        place = writeBlanks(place, 24);
      }
      place = writePaddedHex(place, post.pixels.at(pixel));
      *place++ = ' ';
    }
    *place++ = '\n';
    out().commit(static_cast<std::size_t>(place - start));
  }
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
      PictureColumn column;
      for (std::uint32_t index = 0; index < offsets_.count(); ++index) {
        // A 32-bit sum, as the offsets are counted from the lump start.
        readColumn(file, static_cast<std::uint32_t>(lumpStart + offsets_.at(index)), column);
        printColumn(index, column);
      }
    }
  }
  if (fileEnded_) wad::noteFileEndsInsideLump();
}

}  // namespace

void dumpPicture(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel) {
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  Picture picture;
  picture.readHeader(file);
  picture.print(file, entry.diskStart);
}

}  // namespace lumpwright::graphics

/*
 * Recognises a file format from the first bytes of a lump and writes the comment line that names
 * it above the lump's hex dump. findSignature tries the formats in a fixed order and returns the
 * first that matches; isDemoVersion is a separate test for a lump already thought to be a demo.
 * The dump functions go through dumpSigned, which reads the head afresh, so no header numbers are
 * kept from recognition. The line writers therefore check lengths again and leave out what a short
 * head does not hold. PNG and MIDI numbers are read big-endian, those of the other formats
 * little-endian.
 */
#include "identify/signatures.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "wad/lump_view.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::identify {

namespace {

// The length is compared first, since memcmp would otherwise read past the end of a short head.
bool startsWith(std::span<const std::uint8_t> head, std::string_view signature) {
  return head.size() >= signature.size() && std::memcmp(head.data(), signature.data(), signature.size()) == 0;
}

// Nothing is checked here: the caller makes sure that both bytes lie within the span.
std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// The high half is widened before the shift; as a promoted signed int, its top bit would be
// shifted into the sign. The bytes 00 00 01 40 give 320.
std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(readBe16(bytes, offset)) << 16 | readBe16(bytes, offset + 2);
}

// An MPEG audio frame header: the sync bits, then a version, layer, bit rate
// and sample rate that are not reserved.
bool isMpegFrame(std::span<const std::uint8_t> head) {
  // The sync is eleven set bits: the whole first byte and the top three of the second.
  if (head.size() < 4 || head[0] != 0xff || (head[1] & 0xe0) != 0xe0) return false;
  const unsigned version = (head[1] >> 3) & 3;
  const unsigned layer = (head[1] >> 1) & 3;
  const unsigned bitRate = head[2] >> 4;
  const unsigned sampleRate = (head[2] >> 2) & 3;
  // Bit rate 0, the free format, is refused along with the reserved values. The bytes ff fb 90
  // give version 3, layer 1, bit rate 9 and sample rate 0, and pass.
  return version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 && sampleRate != 3;
}

// A picture's width and height as its header gives them.
struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The width and height of a BMP picture: after the 14-byte file header, the size
// of the information header, which tells its kind, then the two numbers, 16-bit
// in the oldest kind and 32-bit (the height negative for rows top-down) in the
// others.
constexpr std::size_t bmpHeadSize = 26;

// Writes `size` just when it returns true. It needs 26 bytes of head, more than the other formats
// do, so signatureHeadSize must not fall below that or no BMP would be recognised.
bool readBmpSize(std::span<const std::uint8_t> head, PictureSize& size) {
  if (!startsWith(head, "BM") || head.size() < bmpHeadSize) return false;
  const std::uint32_t infoSize = foundation::readLe32(head, 14);
  // Held in 64 bits so that a negative height can be negated: the lowest 32-bit value,
  // -2147483648, becomes 2147483648, which still fits the unsigned result.
  std::int64_t width = 0;
  std::int64_t height = 0;
  if (infoSize == 12) {
    // The numbers of the 12-byte header are unsigned and two bytes each, so the height follows at
    // 20, not at 22, and cannot be negative.
    width = foundation::readLe16(head, 18);
    height = foundation::readLe16(head, 20);
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
             infoSize == 124) {
    width = static_cast<std::int32_t>(foundation::readLe32(head, 18));
    height = static_cast<std::int32_t>(foundation::readLe32(head, 22));
  } else {
    // An unlisted header size means no BMP: the letters BM alone could begin a text as well.
    return false;
  }
  if (width <= 0 || height == 0) return false;
  size.width = static_cast<std::uint32_t>(width);
  size.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
  return true;
}

// The size of a PCX picture from its window (first and last column and row,
// 16-bit each): the manufacturer byte 0a, a known version, run-length encoding
// and a known number of bits per pixel, in a lump that holds the 128-byte header.
bool readPcxSize(std::span<const std::uint8_t> head, std::uint64_t lumpLength, PictureSize& size) {
  // The 12 bytes cover the last field read, at offset 10. The 128 are asked of the whole lump,
  // which may be longer than the head.
  if (head.size() < 12 || lumpLength < 128 || head[0] != 0x0a) return false;
  const std::uint8_t version = head[1];
  const std::uint8_t bitsPerPixel = head[3];
  // Versions 0, 2, 3, 4 and 5 pass.
  if (version == 1 || version > 5 || head[2] != 1) return false;
  if (bitsPerPixel != 1 && bitsPerPixel != 2 && bitsPerPixel != 4 && bitsPerPixel != 8) return false;
  const std::uint16_t left = foundation::readLe16(head, 4);
  const std::uint16_t top = foundation::readLe16(head, 6);
  const std::uint16_t right = foundation::readLe16(head, 8);
  const std::uint16_t bottom = foundation::readLe16(head, 10);
  // Equal edges are allowed and give a size of 1. Reversed ones must be turned away before the
  // unsigned subtraction below, which would wrap.
  if (right < left || bottom < top) return false;
  // The last column belongs to the window, hence the 1: columns 0 to 319 are 320 wide. The sum is
  // made in 32 bits because 0 to 65535 gives 65536, too much for 16.
  size.width = std::uint32_t{right} - left + 1;
  size.height = std::uint32_t{bottom} - top + 1;
  return true;
}

// " 12." after a comma and the words before it: a decimal field.
void field(foundation::LineWriter& line, std::string_view before, std::uint64_t value, std::string_view after = "") {
  // The values passed here are at most 32 bits wide, so the cast to a signed 64-bit number keeps
  // them as they are.
  line.text(before).decimal(static_cast<std::int64_t>(value)).character('.').text(after);
}

// ", 64. x 64.": the size of a picture.
void sizeFields(foundation::LineWriter& line, const PictureSize& size) {
  field(line, ", ", size.width, " x ");
  field(line, "", size.height);
}

// The comment line of each signature: the format's name and what its header
// says, from the lump's first bytes.
void pngImageLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// PNG image");
  // The IHDR chunk comes first: its length, its name, then width and height.
  if (head.size() >= 24 && std::memcmp(head.data() + 12, "IHDR", 4) == 0) {
    field(line, ", ", readBe32(head, 16), " by ");
    field(line, "", readBe32(head, 20), " pixels");
  }
}

void jpegImageLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// JPEG image");
}

void musMusicLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// MUS music");
  // The 16-bit field at offset 6, where the score starts, is left out of the line.
  if (head.size() >= 16) {
    field(line, ", score length ", foundation::readLe16(head, 4));
    field(line, ", ", foundation::readLe16(head, 8), " primary channels");
    field(line, ", ", foundation::readLe16(head, 10), " secondary channels");
    field(line, ", ", foundation::readLe16(head, 12), " instruments");
  }
}

void midiMusicLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// MIDI music");
  // The chunk's name and its 32-bit length fill the first 8 bytes, so the three 16-bit fields
  // stand at 8, 10 and 12 and end at 14. The division is printed as the plain number stored.
  if (head.size() >= 14) {
    field(line, ", format ", readBe16(head, 8));
    field(line, ", ", readBe16(head, 10), " tracks");
    field(line, ", division ", readBe16(head, 12));
  }
}

void oggAudioLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// Ogg audio");
}

void flacAudioLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// FLAC audio");
}

// Serves both ways of finding an MP3, by its ID3 tag and by a bare frame header, so the line holds
// nothing that depends on either.
void mp3AudioLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// MP3 audio");
}

void waveAudioLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// RIFF WAVE audio");
}

void dmxSoundLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// DMX sound");
  if (head.size() >= 8) {
    field(line, ", sample rate ", foundation::readLe16(head, 2));
    field(line, ", ", foundation::readLe32(head, 4), " samples");
  }
}

void speakerSoundLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// PC speaker sound");
  if (head.size() >= 4) field(line, ", ", foundation::readLe16(head, 2), " tones");
}

// Unlike the other line writers, this one may read the lump beyond its head, because the directory
// can stand anywhere in it.
void acsBytecodeLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView& lump) {
  line.text("// ACS bytecode");
  if (head.size() < 4) return;
  // This view points into the head and is later replaced by literals, not by a view of `inner`,
  // which is gone by the time the format is written.
  std::string_view format(reinterpret_cast<const char*>(head.data()), 4);
  // An ACS0 header whose directory is preceded by ACSE or ACSe holds the
  // newer format behind a header the older engines can read.
  if (format == std::string_view("ACS\0", 4) && head.size() >= 8) {
    // A digit zero stands for the NUL, so that the name can be printed.
    format = "ACS0";
    const std::uint32_t directory = foundation::readLe32(head, 4);
    std::array<char, 4> inner{};
    // The inner name is the four bytes just before the directory: for a directory at 100, it is
    // read at 96. An offset of 12 or more keeps it clear of the 8-byte outer header and the
    // subtraction from wrapping. When the read comes back short, the format stays ACS0.
    if (directory >= 12 && lump.read(directory - 4, inner.data(), inner.size()) == inner.size()) {
      const std::string_view innerText(inner.data(), inner.size());
      if (innerText == "ACSE") format = "ACSE";
      if (innerText == "ACSe") format = "ACSe";
    }
  }
  // The four bytes are ACS and a NUL in a lump too short to hold the
  // directory's offset: escaped as a name is, so that no NUL is written.
  line.text(", ");
  line.text(foundation::EscapedName(format).view());
}

void bmpImageLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// BMP image");
  PictureSize size;
  // When the size cannot be read, the line ends after the format's name rather than showing zeros.
  if (readBmpSize(head, size)) sizeFields(line, size);
}

void pcxImageLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView& lump) {
  line.text("// PCX image");
  PictureSize size;
  // The lump's length is passed, not the head's, because the 128-byte test is about the whole
  // lump.
  if (readPcxSize(head, lump.length(), size)) sizeFields(line, size);
}

void fon1FontLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// font FON1");
}

void fon2FontLine(foundation::LineWriter& line, std::span<const std::uint8_t>, const wad::LumpView&) {
  line.text("// font FON2");
}

void demoLine(foundation::LineWriter& line, std::span<const std::uint8_t> head, const wad::LumpView&) {
  line.text("// demo");
  // The byte is printed as it stands, with no check against the known versions: 109 gives ",
  // version 109."
  if (!head.empty()) field(line, ", version ", head[0]);
}

}  // namespace

// The order is part of the result, as the first match wins. Formats with a distinctive beginning
// are tried whatever `which` says; the looser tests come after them and depend on it.
Rendering findSignature(std::span<const std::uint8_t> head, std::uint64_t lumpLength, Signatures which) {
  if (startsWith(head, "\x89PNG\r\n\x1a\n")) return Rendering::PngImage;
  if (startsWith(head, "\xff\xd8\xff")) return Rendering::JpegImage;
  if (startsWith(head, "MUS\x1a")) return Rendering::MusMusic;
  if (startsWith(head, "MThd")) return Rendering::MidiMusic;
  if (startsWith(head, "OggS")) return Rendering::OggAudio;
  if (startsWith(head, "fLaC")) return Rendering::FlacAudio;
  // Bytes 4 to 7 hold the RIFF length and are passed over. A RIFF file of another form, without
  // WAVE at 8, is not taken for audio.
  if (startsWith(head, "RIFF") && head.size() >= 12 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) {
    return Rendering::WaveAudio;
  }
  if (startsWith(head, "ID3")) return Rendering::Mp3Audio;
  // The length 4 is given because a bare literal would end at the NUL, and ACS alone would then
  // match any text that begins with those letters.
  if (startsWith(head, std::string_view("ACS\0", 4)) || startsWith(head, "ACSE") || startsWith(head, "ACSe")) {
    return Rendering::AcsBytecode;
  }
  if (startsWith(head, "FON1")) return Rendering::Fon1Font;
  if (startsWith(head, "FON2")) return Rendering::Fon2Font;
  // The beginnings of BMP and PCX are too short to trust, so their header fields are checked too.
  // The size that comes with the check is not used here.
  PictureSize size;
  if (readBmpSize(head, size)) return Rendering::BmpImage;
  if (readPcxSize(head, lumpLength, size)) return Rendering::PcxImage;
  // identifyEntry asks for Magic when a catalogued name already explains the lump, such as a table
  // or a palette, whose numbers might pass the tests below by chance.
  if (which == Signatures::Magic) return Rendering::NotKnown;
  // DMX sound: format 3, sample rate, sample count, then the samples.
  if (head.size() >= 8 && foundation::readLe16(head, 0) == 3 && lumpLength >= 8 &&
      foundation::readLe32(head, 4) == lumpLength - 8) {
    // The lump has to be exactly as long as its count says: 1000 samples make 1008 bytes. Testing
    // for 8 bytes first keeps the unsigned subtraction from wrapping.
    return Rendering::DmxSound;
  }
  // PC speaker sound: format 0, tone count, then one byte per tone.
  if (head.size() >= 4 && foundation::readLe16(head, 0) == 0 && lumpLength >= 4 &&
      foundation::readLe16(head, 2) == lumpLength - 4) {
    // As above, 40 tones make 44 bytes. The count has 16 bits, so no lump over 65539 bytes passes,
    // while four zero bytes do, as a sound without tones.
    return Rendering::SpeakerSound;
  }
  // A frame header has no length to compare with the lump, which makes this the weakest test: it
  // comes last and has to be asked for with All. A file with an ID3 tag was matched further up in
  // any case.
  if (which == Signatures::All && isMpegFrame(head)) return Rendering::Mp3Audio;
  return Rendering::NotKnown;
}

bool isDemoVersion(std::uint8_t firstByte) {
  // One byte proves little, so identifyEntry asks this after the name or the catalogue has pointed
  // to a demo. Any other byte just sends the lump on to its remaining tests.
  return (firstByte >= 104 && firstByte <= 111) || (firstByte >= 200 && firstByte <= 204) ||
         (firstByte >= 210 && firstByte <= 214) || firstByte == 221;
}

namespace {

// The comment line of a signature, then the hex dump of the whole lump.
template <void (*writeLine)(foundation::LineWriter&, std::span<const std::uint8_t>, const wad::LumpView&)>
void dumpSigned(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                const wad::Rendering& rendering) {
  const wad::LumpView lump(file, entry);
  std::array<std::uint8_t, signatureHeadSize> bytes{};
  // A lump shorter than the array gives a smaller count. The span below ends there, so the zeros
  // that fill the rest are not taken for header bytes.
  const std::size_t got = lump.read(0, bytes.data(), bytes.size());
  {
    // The block ends the writer's life before dumpHex writes to the same output, so the comment
    // line is complete ahead of the dump.
    foundation::LineWriter line(output);
    writeLine(line, std::span<const std::uint8_t>(bytes.data(), got), lump);
    line.endLine();
  }
  wad::dumpHex(output, file, entry, rendering);
}

}  // namespace

// The line writer is a template argument, so this function and those below it share one parameter
// list and differ in nothing but the line they write.
void dumpPngImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<pngImageLine>(output, file, entry, rendering);
}
void dumpJpegImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering) {
  dumpSigned<jpegImageLine>(output, file, entry, rendering);
}
void dumpMusMusic(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<musMusicLine>(output, file, entry, rendering);
}
void dumpMidiMusic(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering) {
  dumpSigned<midiMusicLine>(output, file, entry, rendering);
}
void dumpOggAudio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<oggAudioLine>(output, file, entry, rendering);
}
void dumpFlacAudio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering) {
  dumpSigned<flacAudioLine>(output, file, entry, rendering);
}
void dumpMp3Audio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<mp3AudioLine>(output, file, entry, rendering);
}
void dumpWaveAudio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering) {
  dumpSigned<waveAudioLine>(output, file, entry, rendering);
}
void dumpDmxSound(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<dmxSoundLine>(output, file, entry, rendering);
}
void dumpSpeakerSound(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering& rendering) {
  dumpSigned<speakerSoundLine>(output, file, entry, rendering);
}
void dumpAcsBytecode(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     const wad::Rendering& rendering) {
  dumpSigned<acsBytecodeLine>(output, file, entry, rendering);
}
void dumpBmpImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<bmpImageLine>(output, file, entry, rendering);
}
void dumpPcxImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<pcxImageLine>(output, file, entry, rendering);
}
void dumpFon1Font(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<fon1FontLine>(output, file, entry, rendering);
}
void dumpFon2Font(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering) {
  dumpSigned<fon2FontLine>(output, file, entry, rendering);
}
void dumpDemo(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
              const wad::Rendering& rendering) {
  dumpSigned<demoLine>(output, file, entry, rendering);
}

}  // namespace lumpwright::identify

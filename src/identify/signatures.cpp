#include "identify/signatures.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "foundation/bytes.hpp"
#include "foundation/output.hpp"
#include "wad/lump_view.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::identify {

namespace {

using foundation::out;

bool startsWith(std::span<const std::uint8_t> head, std::string_view signature) {
  return head.size() >= signature.size() && std::memcmp(head.data(), signature.data(), signature.size()) == 0;
}

std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(readBe16(bytes, offset)) << 16 | readBe16(bytes, offset + 2);
}

// An MPEG audio frame header: the sync bits, then a version, layer, bit rate
// and sample rate that are not reserved.
bool isMpegFrame(std::span<const std::uint8_t> head) {
  if (head.size() < 4 || head[0] != 0xff || (head[1] & 0xe0) != 0xe0) return false;
  const unsigned version = (head[1] >> 3) & 3;
  const unsigned layer = (head[1] >> 1) & 3;
  const unsigned bitRate = head[2] >> 4;
  const unsigned sampleRate = (head[2] >> 2) & 3;
  return version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 && sampleRate != 3;
}

// " 12." after a comma and the words before it: a decimal field.
void field(std::string_view before, std::uint64_t value, std::string_view after = "") {
  out().text(before);
  out().decimal(static_cast<std::int64_t>(value));
  out().character('.');
  out().text(after);
}

void writeSignatureLine(const wad::LumpView& lump, Rendering kind) {
  std::array<std::uint8_t, signatureHeadSize> bytes{};
  const std::size_t got = lump.read(0, bytes.data(), bytes.size());
  const std::span<const std::uint8_t> head(bytes.data(), got);
  switch (kind) {
    case Rendering::PngImage:
      out().text("// PNG image");
      // The IHDR chunk comes first: its length, its name, then width and height.
      if (head.size() >= 24 && std::memcmp(head.data() + 12, "IHDR", 4) == 0) {
        field(", ", readBe32(head, 16), " by ");
        field("", readBe32(head, 20), " pixels");
      }
      break;
    case Rendering::JpegImage:
      out().text("// JPEG image");
      break;
    case Rendering::MusMusic:
      out().text("// MUS music");
      if (head.size() >= 16) {
        field(", score length ", foundation::readLe16(head, 4));
        field(", ", foundation::readLe16(head, 8), " primary channels");
        field(", ", foundation::readLe16(head, 10), " secondary channels");
        field(", ", foundation::readLe16(head, 12), " instruments");
      }
      break;
    case Rendering::MidiMusic:
      out().text("// MIDI music");
      if (head.size() >= 14) {
        field(", format ", readBe16(head, 8));
        field(", ", readBe16(head, 10), " tracks");
        field(", division ", readBe16(head, 12));
      }
      break;
    case Rendering::OggAudio:
      out().text("// Ogg audio");
      break;
    case Rendering::FlacAudio:
      out().text("// FLAC audio");
      break;
    case Rendering::Mp3Audio:
      out().text("// MP3 audio");
      break;
    case Rendering::WaveAudio:
      out().text("// RIFF WAVE audio");
      break;
    case Rendering::DmxSound:
      out().text("// DMX sound");
      if (head.size() >= 8) {
        field(", sample rate ", foundation::readLe16(head, 2));
        field(", ", foundation::readLe32(head, 4), " samples");
      }
      break;
    case Rendering::SpeakerSound:
      out().text("// PC speaker sound");
      if (head.size() >= 4) field(", ", foundation::readLe16(head, 2), " tones");
      break;
    case Rendering::AcsBytecode: {
      out().text("// ACS bytecode");
      if (head.size() < 4) break;
      std::string_view format(reinterpret_cast<const char*>(head.data()), 4);
      // An ACS0 header whose directory is preceded by ACSE or ACSe holds the
      // newer format behind a header the older engines can read.
      if (format == std::string_view("ACS\0", 4) && head.size() >= 8) {
        format = "ACS0";
        const std::uint32_t directory = foundation::readLe32(head, 4);
        std::array<char, 4> inner{};
        if (directory >= 12 && lump.read(directory - 4, inner.data(), inner.size()) == inner.size()) {
          const std::string_view innerText(inner.data(), inner.size());
          if (innerText == "ACSE") format = "ACSE";
          if (innerText == "ACSe") format = "ACSe";
        }
      }
      out().text(", ");
      out().text(format);
      break;
    }
    default:
      break;
  }
  out().endLine();
}

}  // namespace

Rendering findSignature(std::span<const std::uint8_t> head, std::uint64_t lumpLength, Signatures which) {
  if (startsWith(head, "\x89PNG\r\n\x1a\n")) return Rendering::PngImage;
  if (startsWith(head, "\xff\xd8\xff")) return Rendering::JpegImage;
  if (startsWith(head, "MUS\x1a")) return Rendering::MusMusic;
  if (startsWith(head, "MThd")) return Rendering::MidiMusic;
  if (startsWith(head, "OggS")) return Rendering::OggAudio;
  if (startsWith(head, "fLaC")) return Rendering::FlacAudio;
  if (startsWith(head, "RIFF") && head.size() >= 12 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) {
    return Rendering::WaveAudio;
  }
  if (startsWith(head, "ID3")) return Rendering::Mp3Audio;
  if (startsWith(head, std::string_view("ACS\0", 4)) || startsWith(head, "ACSE") || startsWith(head, "ACSe")) {
    return Rendering::AcsBytecode;
  }
  if (which == Signatures::Magic) return Rendering::NotKnown;
  // DMX sound: format 3, sample rate, sample count, then the samples.
  if (head.size() >= 8 && foundation::readLe16(head, 0) == 3 && lumpLength >= 8 &&
      foundation::readLe32(head, 4) == lumpLength - 8) {
    return Rendering::DmxSound;
  }
  // PC speaker sound: format 0, tone count, then one byte per tone.
  if (head.size() >= 4 && foundation::readLe16(head, 0) == 0 && lumpLength >= 4 &&
      foundation::readLe16(head, 2) == lumpLength - 4) {
    return Rendering::SpeakerSound;
  }
  if (which == Signatures::All && isMpegFrame(head)) return Rendering::Mp3Audio;
  return Rendering::NotKnown;
}

void dumpSignature(wad::WadFile& file, const wad::DirEntry& entry, Rendering kind) {
  writeSignatureLine(wad::LumpView(file, entry), kind);
  wad::dumpHex(file, entry, wad::DumpLevel::Full);
}

}  // namespace lumpwright::identify

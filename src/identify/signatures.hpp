#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "identify/catalogue_rendering.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// How many bytes of a lump's start findSignature needs at most.
inline constexpr std::size_t signatureHeadSize = 32;

// Which signatures a lump is tested for. Magic numbers are long enough never to
// begin a table by chance; the sound headers (a format number and a count that
// fits the length) and a bare MPEG frame header (eleven set bits) are not, so
// they are looked for only where sound or unknown data may stand.
enum class Signatures : std::uint8_t { Magic, MagicAndSoundHeaders, All };

// The signature rendering (PngImage ... Fon2Font) of a lump that begins with
// `head` and is `lumpLength` bytes long; NotKnown when it begins with none of
// the signatures asked for.
Rendering findSignature(std::span<const std::uint8_t> head, std::uint64_t lumpLength, Signatures which);

// Whether a lump's first byte is the version of a game that records demos with
// a version byte: DOOM 1.4 to 1.91 (104 to 111), the Boom family (200 to 204),
// later Boom ports (210 to 214) and MBF21 (221).
bool isDemoVersion(std::uint8_t firstByte);

// The formatters of the signature renderings: one comment line naming the
// format, with what its header says, then the hex dump of the whole lump.
void dumpPngImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpJpegImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering);
void dumpMusMusic(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpMidiMusic(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering);
void dumpOggAudio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpFlacAudio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering);
void dumpMp3Audio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpWaveAudio(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                   const wad::Rendering& rendering);
void dumpDmxSound(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpSpeakerSound(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                      const wad::Rendering& rendering);
void dumpAcsBytecode(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                     const wad::Rendering& rendering);
void dumpBmpImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpPcxImage(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpFon1Font(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpFon2Font(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                  const wad::Rendering& rendering);
void dumpDemo(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
              const wad::Rendering& rendering);

}  // namespace lumpwright::identify

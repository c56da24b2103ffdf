/*
 * Turns a DMX sound lump into a WAV file and back, with libsndfile working on memory instead of
 * files on disk. One set of callbacks serves both ways: their user pointer is a MemoryFile, which
 * holds the position and says whether bytes are read from a span or written to a vector. The way
 * out checks the header, cuts off the pads and returns them only if they can't be derived; the way
 * back mixes and rounds the samples, then puts pads around them. Both must derive missing pads
 * alike, or the round trip changes bytes.
 */
#include "sound/dmx_sound.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/bytes.hpp"

namespace lumpwright::sound {

namespace {

constexpr std::uint32_t dmxFormat = 3;
// The greatest rate that the header's 16-bit field holds.
constexpr std::uint32_t largestRate = 65535;

// A file in memory for libsndfile's virtual I/O: read from `bytes`, or
// written to `written`.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  // Null when reading; it also decides which of the two sizes counts.
  std::vector<std::uint8_t>* written = nullptr;
  // One position for reads and writes. A seek may leave it beyond the end.
  sf_count_t at = 0;

  sf_count_t size() const {
    return written != nullptr ? static_cast<sf_count_t>(written->size()) : static_cast<sf_count_t>(bytes.size());
  }
};

sf_count_t lengthOf(void* data) { return static_cast<MemoryFile*>(data)->size(); }

sf_count_t seekIn(sf_count_t offset, int whence, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const sf_count_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->size() : 0;
  // A refused seek leaves the position as it was.
  if (base + offset < 0) return -1;
  file->at = base + offset;
  return file->at;
}

sf_count_t readFrom(void* target, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  // Zero when the position lies beyond the end, so such a read gives 0 bytes, the end of the file
  // to libsndfile.
  const sf_count_t left = std::max<sf_count_t>(0, file->size() - file->at);
  const sf_count_t taken = std::min(count, left);
  if (taken > 0) std::memcpy(target, file->bytes.data() + file->at, static_cast<std::size_t>(taken));
  file->at += taken;
  return taken;
}

sf_count_t writeTo(const void* source, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  std::vector<std::uint8_t>& target = *file->written;
  const auto end = static_cast<std::size_t>(file->at + count);
  // Only grows: libsndfile goes back to rewrite the WAV header, and 44 bytes written at 0 into
  // 1000 must leave the other 956. A write beyond the end leaves zeros in the gap.
  if (end > target.size()) target.resize(end);
  std::memcpy(target.data() + file->at, source, static_cast<std::size_t>(count));
  file->at += count;
  return count;
}

sf_count_t tellOf(void* data) { return static_cast<MemoryFile*>(data)->at; }

// The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
SF_VIRTUAL_IO memoryIo{lengthOf, seekIn, readFrom, writeTo, tellOf};

struct Closer {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundHandle = std::unique_ptr<SNDFILE, Closer>;

}  // namespace

std::optional<SoundFile> soundAsWav(std::span<const std::uint8_t> lump) {
  if (lump.size() < dmxHeaderSize) return std::nullopt;
  const std::uint32_t format = foundation::readLe16(lump, 0);
  const std::uint32_t rate = foundation::readLe16(lump, 2);
  const std::uint64_t count = foundation::readLe32(lump, 4);
  // The size check above keeps this subtraction from wrapping. A lump of 48 bytes must count 40
  // samples, of which 8 are played; a count of exactly 32 passes and has no played samples.
  if (format != dmxFormat || rate == 0 || count != lump.size() - dmxHeaderSize || count < 2 * dmxPadSize)
    return std::nullopt;
  const std::span<const std::uint8_t> samples = lump.subspan(dmxHeaderSize);
  const std::span<const std::uint8_t> played = samples.subspan(dmxPadSize, samples.size() - 2 * dmxPadSize);

  SoundFile file;
  MemoryFile memory{.bytes = {}, .written = &file.wav};
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  const SoundHandle wav(sf_open_virtual(&memoryIo, SFM_WRITE, &info, &memory));
  if (!wav) return std::nullopt;
  // Raw bytes need no conversion, as 8-bit WAV samples are unsigned like those of the lump.
  if (sf_write_raw(wav.get(), played.data(), static_cast<sf_count_t>(played.size())) !=
      static_cast<sf_count_t>(played.size()))
    return std::nullopt;
  // With nothing played, 0x80, the middle of the unsigned range, stands in for both end samples,
  // as it does in wavAsSound.
  const std::uint8_t first = played.empty() ? 0x80 : played.front();
  const std::uint8_t last = played.empty() ? 0x80 : played.back();
  const bool padsCopied =
      std::all_of(samples.begin(), samples.begin() + dmxPadSize, [first](std::uint8_t pad) { return pad == first; }) &&
      std::all_of(samples.end() - dmxPadSize, samples.end(), [last](std::uint8_t pad) { return pad == last; });
  if (!padsCopied) {
    // Front pads first, then back pads: the 32 bytes that wavAsSound splits in the middle.
    file.pads.assign(reinterpret_cast<const char*>(samples.data()), dmxPadSize);
    file.pads.append(reinterpret_cast<const char*>(samples.data() + samples.size() - dmxPadSize), dmxPadSize);
  }
  return file;
}

std::string wavAsSound(std::span<const std::uint8_t> wav, std::string_view pads) {
  MemoryFile memory{.bytes = wav, .written = nullptr};
  // Must be zeroed: libsndfile expects a format of 0 when it opens a file to read, and fills in
  // the fields itself.
  SF_INFO info{};
  const SoundHandle file(sf_open_virtual(&memoryIo, SFM_READ, &info, &memory));
  // Without a handle to ask, a null one gives the error of the failed open.
  if (!file) throw WavUnreadable(std::string("not a sound file that can be read: ") + sf_strerror(nullptr));
  if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) throw WavUnreadable("not a WAV file");
  if (info.samplerate < 1 || static_cast<std::uint32_t>(info.samplerate) > largestRate)
    throw WavUnreadable("its rate of " + std::to_string(info.samplerate) + " Hz is not 1 to 65535");
  if (info.channels < 1) throw WavUnreadable("it has no channels");
  const auto channels = static_cast<std::size_t>(info.channels);
  // What a DMX sound can count: the played samples and the pads in 32 bits.
  if (info.frames < 0 || static_cast<std::uint64_t>(info.frames) > 0xffffffffu - 2 * dmxPadSize)
    throw WavUnreadable("it is too long for a sound lump");
  const auto frames = static_cast<std::size_t>(info.frames);

  // The front pads are only reserved here, since the first sample they may copy is not known yet.
  std::string lump(dmxHeaderSize + dmxPadSize, '\0');
  foundation::writeLe(lump.data(), dmxFormat, 2);
  foundation::writeLe(lump.data() + 2, static_cast<std::uint32_t>(info.samplerate), 2);
  // The count includes the pads: 100 frames give 132. The length check above keeps it within 32
  // bits.
  foundation::writeLe(lump.data() + 4, static_cast<std::uint32_t>(frames + 2 * dmxPadSize), 4);
  lump.reserve(dmxHeaderSize + frames + 2 * dmxPadSize);
  // Read a block of frames at a time as 16-bit samples, which libsndfile scales
  // 8-bit ones to exactly, and mix the channels.
  constexpr std::size_t blockFrames = 4096;
  std::vector<short> block(blockFrames * channels);
  std::size_t done = 0;
  while (done < frames) {
    const sf_count_t got = sf_readf_short(file.get(), block.data(), static_cast<sf_count_t>(blockFrames));
    // The file promised more frames than it gives. Without this the loop would never end.
    if (got <= 0) throw WavUnreadable("its samples are cut short");
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame) {
      long sum = 0;
      for (std::size_t channel = 0; channel < channels; ++channel) sum += block[frame * channels + channel];
      // Channels of 1000 and 501 mix to 750, then (750 + 128) >> 8 is 3, stored as 131. An 8-bit
      // 200 arrives as 18432 and comes back as 200. The limit is for values such as 32767, which
      // would round to 128.
      const long mixed = sum / static_cast<long>(channels);
      // Rounded to 8 bits, the top value kept in range.
      const long rounded = std::min<long>((mixed + 128) >> 8, 127);
      lump += static_cast<char>(rounded + 128);
    }
    done += static_cast<std::size_t>(got);
  }
  // The loop leaves at least `frames` samples, so this can only cut surplus ones, which the count
  // already written leaves out.
  lump.resize(dmxHeaderSize + dmxPadSize + frames);
  // Taken before the back pads are appended, while the last byte is still a sample.
  const char first = frames == 0 ? '\x80' : lump[dmxHeaderSize + dmxPadSize];
  const char last = frames == 0 ? '\x80' : lump.back();
  // Pads of another length, an empty string included, are ignored in favour of the copies.
  if (pads.size() == 2 * dmxPadSize) {
    std::copy(pads.begin(), pads.begin() + dmxPadSize, lump.begin() + dmxHeaderSize);
    lump.append(pads.substr(dmxPadSize));
  } else {
    std::fill(lump.begin() + dmxHeaderSize, lump.begin() + dmxHeaderSize + dmxPadSize, first);
    lump.append(dmxPadSize, last);
  }
  return lump;
}

}  // namespace lumpwright::sound

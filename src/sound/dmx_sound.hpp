#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumpwright::sound {

// A WAV file that cannot be made a DMX sound: the words say why.
class WavUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A DMX sound (format 3) is a header of the format, the rate and the sample
// count, then the samples: 8-bit unsigned, mono, with 16 bytes at each end that
// the game does not play (pad bytes).
inline constexpr std::size_t dmxHeaderSize = 8;
inline constexpr std::size_t dmxPadSize = 16;

// A DMX sound as a WAV file of its played samples, 8-bit unsigned mono PCM at
// its rate, and what the file does not hold: its 32 pad bytes when they are
// not 16 copies of the first played sample and 16 of the last.
struct SoundFile {
  std::vector<std::uint8_t> wav;
  std::string pads;
};

// None when the lump is no sound that a WAV file and its pads give back
// exactly: a format other than 3, a rate of 0, a count that disagrees with
// the lump's length or leaves no room for the pads.
std::optional<SoundFile> soundAsWav(std::span<const std::uint8_t> lump);

// The DMX sound of a WAV file of 8 or 16 bits (or any other PCM that
// libsndfile reads), mono or stereo (the channels mixed), at a rate of 1 to
// 65535 Hz, with the pads given (32 bytes), or else copies of its first and
// last samples. Throws WavUnreadable.
std::string wavAsSound(std::span<const std::uint8_t> wav, std::string_view pads);

}  // namespace lumpwright::sound

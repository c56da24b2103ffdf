// DMX sounds as WAV files and back: the played samples in the file, the pads
// kept beside it where they are not copies, and the lumps no file holds.

#include "sound/dmx_sound.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// Builds sound lumps by hand and checks their conversion to a WAV and back. A lump here is an
// 8-byte header, two 16-bit fields and a 32-bit count, then the samples; the count is written as
// given, so a test can make it disagree with them. Round trips are compared byte for byte.
Bytes sound(unsigned format, unsigned rate, std::uint32_t count, const Bytes& samples) {
  return ByteWriter().le16(static_cast<int>(format)).le16(static_cast<int>(rate)).le32(count).raw(samples);
}

// Up to 48 samples no value repeats (the last is 0x40 + 47 * 3 = 205), so a pad cannot pass for a
// copy of a played sample.
Bytes ramp(std::size_t size) {
  Bytes samples(size);
  for (std::size_t i = 0; i < size; ++i) samples[i] = static_cast<std::uint8_t>(0x40 + i * 3);
  return samples;
}

std::string text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(DmxSound, AWavAndItsPadsGiveTheSoundBackAndCopiedPadsNeedNoLine) {
  struct Case {
    const char* name;
    Bytes samples;
    bool padsKept;
  };
  // Of 40 samples, 16 at each end are pads and 8 are played: indexes 0 to 15 take sample 16, and
  // 39 down to 24 take sample 23.
  Bytes copied = ramp(40);
  for (std::size_t i = 0; i < 16; ++i) {
    copied[i] = copied[16];
    copied[copied.size() - 1 - i] = copied[copied.size() - 17];
  }
  const Case cases[] = {
      {"pads of their own", ramp(48), true},
      {"pads that copy the ends", copied, false},
      {"nothing but pads", ramp(32), true},
  };
  for (const Case& c : cases) {
    const Bytes lump = sound(3, 22050, static_cast<std::uint32_t>(c.samples.size()), c.samples);
    const auto file = sound::soundAsWav(lump);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(!file->pads.empty(), c.padsKept) << c.name;
    EXPECT_EQ(sound::wavAsSound(file->wav, file->pads), text(lump)) << c.name;
  }
}

TEST(DmxSound, ALumpThatAWavCannotHoldExactlyHasNoFile) {
  EXPECT_FALSE(sound::soundAsWav(sound(2, 11025, 40, ramp(40)))) << "another format";
  EXPECT_FALSE(sound::soundAsWav(sound(3, 0, 40, ramp(40)))) << "a rate of 0";
  EXPECT_FALSE(sound::soundAsWav(sound(3, 11025, 41, ramp(40)))) << "a count past the end";
  EXPECT_FALSE(sound::soundAsWav(sound(3, 11025, 39, ramp(40)))) << "bytes after the samples";
  EXPECT_FALSE(sound::soundAsWav(sound(3, 11025, 31, ramp(31)))) << "shorter than its pads";
  EXPECT_FALSE(sound::soundAsWav(Bytes{3, 0, 0x11})) << "a cut header";
}

TEST(DmxSound, AFileThatIsNoWavOrOfTooHighARateIsRefused) {
  const auto file = sound::soundAsWav(sound(3, 11025, 40, ramp(40)));
  ASSERT_TRUE(file);
  Bytes fast = file->wav;
  // The rate field of the fmt chunk, and the byte rate after it.
  ByteWriter rate;
  // 70000 is more than the lump's 16-bit rate can hold. Offset 24 follows 12 bytes of RIFF header,
  // 8 of chunk header and 4 of format and channel count.
  rate.le32(70000).le32(70000);
  std::copy(rate.bytes().begin(), rate.bytes().end(), fast.begin() + 24);
  EXPECT_THROW(sound::wavAsSound(fast, ""), sound::WavUnreadable);
  EXPECT_THROW(sound::wavAsSound(Bytes{'R', 'I', 'F', 'F'}, ""), sound::WavUnreadable);
}

}  // namespace
}  // namespace lumpwright::testing

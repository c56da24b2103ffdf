// --png-all of freedoom2.wad against an independent reading: every picture and
// flat that python3-omg reads, decoded from the written PNG with python3-pil,
// pixel for pixel, and a tenth of the textures composed from omg's definitions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.hpp"

namespace lumpwright::testing {
namespace {

TEST(PngFreedoom, PicturesFlatsAndTexturesMatchAnIndependentDecoding) {
  const std::string wad = "/usr/share/games/doom/freedoom2.wad";
  if (!std::filesystem::exists(wad)) GTEST_SKIP() << "freedoom is not installed";
  if (runShell("/usr/bin/python3 -c 'import omg, PIL'").status != 0) {
    GTEST_SKIP() << "python3-omg or python3-pil is not installed";
  }
  const std::string folder = newTempFolder() + "/images";
  const RunResult written = runLumpwright({"--png-all", wad, folder});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "");
  EXPECT_EQ(written.out, folder +
                             ": 2783 pictures, 233 flats and 903 textures written; 0 shadowed by a later one of the "
                             "same name; 0 not drawn; 0 written with a patch missing\n");
  const RunResult compared =
      runShell("/usr/bin/python3 " + shellQuote(std::string(LUMPWRIGHT_SOURCE_DIR) + "/tests/cli/compare_png_omg.py") +
               " " + shellQuote(wad) + " " + shellQuote(folder) + " 10");
  EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
  EXPECT_EQ(compared.out, "pictures 2782, flats 233, textures 91\n") << compared.err;
}

}  // namespace
}  // namespace lumpwright::testing

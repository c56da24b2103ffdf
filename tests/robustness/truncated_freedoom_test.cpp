/*
 * Cuts each installed Freedoom WAD to one third and two thirds of its size and runs the built
 * binary on the copy at full level. Each run must exit with 0, name the missing directory and
 * leave standard error empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// The first `size` bytes of the file at `path`, as a new file.
std::string cutCopy(const std::string& path, std::uintmax_t size) {
  std::ifstream file(path, std::ios::binary);
  // The buffer gets its full size first, so a `size` beyond the end of the file would leave zero
  // bytes at the tail.
  Bytes bytes(size);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return writeTempFile(bytes, "cut.wad");
}

TEST(TruncatedFreedoom, SaysWhereTheFileEndsAndExitsNormally) {
  const auto wads = installedFreedoomWads();
  if (wads.empty()) GTEST_SKIP() << "the freedoom and freedm packages are not installed";
  for (const auto& path : wads) {
    const auto size = std::filesystem::file_size(path);
    // Both cuts must fall before the directory, since the notice expected below counts 0 entries
    // read.
    for (const auto part : {size / 3, 2 * size / 3}) {
      const std::string cut = cutCopy(path, part);
      const RunResult run = runLumpwright({cut, "full"});
      EXPECT_EQ(run.status, 0) << cut;
      EXPECT_NE(run.out.find("// the directory runs past the end of the file after 0 of "), std::string::npos)
          << path << " cut at " << part;
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
}  // namespace lumpwright::testing

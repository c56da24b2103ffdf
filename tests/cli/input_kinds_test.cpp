// What can be dumped: a regular file, or a pipe, which is read whole first. A
// directory or a device is refused like a missing file, and a file that is cut
// while it is dumped reads like a file that was that short from the start.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/sample_lumps.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// The text after the 12 lines of the dump header.
std::string afterHeader(const std::string& text) {
  std::size_t at = 0;
  for (int line = 0; line < 12 && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(InputKinds, ADirectoryOrADeviceIsNotOpened) {
  const std::string folder = newTempFolder();
  for (const std::string& path : {folder, std::string("/dev/zero"), std::string("/dev/null")}) {
    for (const char* word : {"brief", "full"}) {
      const RunResult run = runLumpwright({path, word});
      EXPECT_EQ(run.status, 1) << path;
      EXPECT_EQ(run.out, "error opening input file " + path + "\n") << path;
    }
  }
  // As for a missing file, the name with ".wad" appended is tried next.
  const std::string named = folder + "/doom";
  std::filesystem::create_directory(named);
  std::filesystem::copy_file(writeTempFile(sampleWad()), named + ".wad");
  const RunResult run = runLumpwright({named, "med"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(startsWith(afterHeader(run.out), "PWAD         (number of dir entries = "));
  EXPECT_NE(run.out.find("// Lumpwright of DOOM WAD file " + named + ".wad\n"), std::string::npos);
}

TEST(InputKinds, APipeIsReadWholeThenDumped) {
  const std::string path = writeTempFile(sampleWad());
  const RunResult fromFile = runLumpwright({path, "full"});
  ASSERT_EQ(fromFile.status, 0);
  const RunResult fromPipe =
      runShell("cat " + shellQuote(path) + " | " + shellQuote(LUMPWRIGHT_BINARY) + " /dev/stdin full");
  EXPECT_EQ(fromPipe.status, 0);
  EXPECT_NE(fromPipe.out.find("// Lumpwright of DOOM WAD file /dev/stdin\n"), std::string::npos);
  EXPECT_EQ(afterHeader(fromPipe.out), afterHeader(fromFile.out));
  // A pipe shorter than a header is a short file.
  const RunResult shortPipe = runShell("printf PWA | " + shellQuote(LUMPWRIGHT_BINARY) + " /dev/stdin");
  EXPECT_EQ(shortPipe.status, 0);
  EXPECT_EQ(afterHeader(shortPipe.out), "// the file ends inside the WAD header: 3 of c bytes read\n");
}

// The dump goes to a pipe whose reader, after the first 400,000 bytes of text,
// cuts the file in the middle of its first lump and then reads the rest. The
// program is then at most its output buffer and the pipe's ahead of the reader,
// far from the cut, so what it reads later meets the new end.
TEST(InputKinds, AFileCutWhileItIsDumpedReadsLikeAShortFile) {
  if (!haveProgram("truncate") || !haveProgram("head")) GTEST_SKIP() << "needs truncate and head";
  const std::string folder = newTempFolder();
  const std::string path = folder + "/cut.wad";
  std::filesystem::copy_file(writeTempFile(WadBuilder()
                                               .directoryFirst()
                                               .lump("DEMO1", Bytes(1 << 20, 0x41))
                                               .lump("PLAYPAL", Bytes(768, 0))
                                               .lump("PNAMES", ByteWriter().le32(1).name("WALL"))
                                               .build()),
                             path);
  const std::string cut = "600000";
  const RunResult whileCut =
      runShell("{ " + shellQuote(LUMPWRIGHT_BINARY) + " " + shellQuote(path) + " full; echo $? >" +
               shellQuote(folder + "/status") + "; } | { head -c 400000 >/dev/null; truncate -s " + cut + " " +
               shellQuote(path) + "; cat; }");
  EXPECT_EQ(readFile(folder + "/status"), "0\n");
  const RunResult shortFile = runLumpwright({path, "full"});
  ASSERT_EQ(shortFile.status, 0);
  ASSERT_GT(shortFile.out.size(), 400000u);
  EXPECT_EQ(whileCut.out, shortFile.out.substr(400000));
  EXPECT_TRUE(endsWith(shortFile.out,
                       "// the lump runs past the end of the file: 92784 of 100000 bytes read\n"
                       "PLAYPAL      (disk start = 10003c, disk length = 300)\n"
                       "// the lump runs past the end of the file: 0 of 300 bytes read\n"
                       "PNAMES       (disk start = 10033c, disk length = c)\n"
                       "   1 // pname entries follow:\n// pname\n//   num name\n"
                       "// the lump runs past the end of the file: 0 of c bytes read\n\n"));
}

}  // namespace
}  // namespace lumpwright::testing

/*
 * Runs the program's source writer, unpacker and builder inside the test process, so that their
 * exceptions reach the test. Source text is caught from out(), while built WADs go to temporary
 * files and are read back for comparison as bytes.
 */
#include "support/round_trip.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/build_wad.hpp"
#include "driver/folder_form.hpp"
#include "driver/write_source.hpp"
#include "support/capture_output.hpp"
#include "support/run_binary.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {

std::string sourceOf(const std::string& path) {
  return captureOutput([&] {
    wad::WadFile file{foundation::String(path)};
    driver::writeSource(file, foundation::out(), {.folder = nullptr, .checked = true, .progress = {}});
  });
}

Bytes buildFrom(const std::string& text, std::uint64_t heldInMemory) {
  const std::string textPath = writeTempFile(Bytes(text.begin(), text.end()), "source.txt");
  const std::string outPath = std::filesystem::path(textPath).parent_path() / "built.wad";
  driver::buildWad(textPath, outPath, {.folder = nullptr, .palette = {}, .progress = {}, .heldInMemory = heldInMemory});
  return fileBytes(outPath);
}

Bytes folderRoundTrip(const std::string& path) {
  const std::string folder = newTempFolder() + "/unpacked";
  // Unpacking starts with no folder at this path. The WAD built later lies beside it, as
  // unpacked.wad, not inside.
  std::filesystem::remove_all(folder);
  driver::unpackWad(path, folder, std::nullopt);
  const std::string outPath = folder + ".wad";
  // Every lump waits in the store's file, where a source's build holds them in
  // memory: the round trips cover both.
  driver::buildWad(folder + "/wad.txt", outPath,
                   {.folder = &folder, .palette = std::nullopt, .progress = {}, .heldInMemory = 0});
  return fileBytes(outPath);
}

// Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file that
// cannot be opened gives no bytes.
Bytes fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace lumpwright::testing

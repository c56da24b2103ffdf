// Dumps one input once, into a sink that counts the text, or makes the PNG of
// its first images. The first byte of the input chooses how it is dumped and
// the rest is the WAD file, so the fuzzer explores the choices as it explores
// the file. The harness caps the text of one run, so that large but legitimate
// renderings do not stall the fuzzer. With the source flag it writes the
// input's source text and builds it back: the bytes must come back, which tests
// every renderer's parser too.

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "driver/build_wad.hpp"
#include "driver/dump_wad.hpp"
#include "driver/folder_form.hpp"
#include "driver/image_export.hpp"
#include "driver/source_text.hpp"
#include "driver/write_source.hpp"
#include "foundation/bytes.hpp"
#include "foundation/output.hpp"
#include "graphics/patch_names.hpp"
#include "graphics/textures.hpp"
#include "wad/directory.hpp"
#include "wad/lump_view.hpp"
#include "wad/wad_file.hpp"

namespace {

using lumpwright::wad::DumpLevel;

struct OutputCapped {};

// Far above what almost every input renders; past it a run tells nothing new.
constexpr std::uint64_t outputCap = std::uint64_t{1} << 20;

// The choice byte. Bits 0 to 3 pick the level and word from `runs` (modulo its
// length): the three levels, and the words that add the selection rules, a map
// marker with its lumps and a map lump name in every map. Bits 4 to 7 are
// flags, one option each, read below where the dump is called; bit 4 (0x10) is
// --identify. Bit 5 (0x20) draws images as --png does instead of the dump.
// Bit 6 (0x40) writes the source text and builds it back instead of both.
using lumpwright::driver::DumpOptions;
using lumpwright::driver::Selection;
const DumpOptions runs[] = {
    {DumpLevel::Brief, Selection::everything()},   {DumpLevel::Med, Selection::everything()},
    {DumpLevel::Full, Selection::everything()},    {DumpLevel::Full, Selection::named("E1M1")},
    {DumpLevel::Full, Selection::named("THINGS")},
};

constexpr std::uint8_t identifyFlag = 0x10;
constexpr std::uint8_t imagesFlag = 0x20;
constexpr std::uint8_t sourceFlag = 0x40;
// With the source flag, both of these also build the input from its folder.
constexpr std::uint8_t folderBits = 0x30;

const std::string& inputPath() {
  static const std::string path = "/tmp/lumpwright-fuzz-" + std::to_string(getpid()) + ".wad";
  return path;
}

// With `identified` (--identify) every entry is rendered as its identification
// says, as on the command line.
void runDump(DumpOptions options, bool identified) {
  std::uint64_t written = 0;
  // Once capped, the text still held (a line a writer hands on as the run
  // unwinds) is dropped when the sink is reset, not thrown again.
  lumpwright::foundation::out().redirect([&written](std::string_view block) {
    if (written > outputCap) return;
    written += block.size();
    if (written > outputCap) throw OutputCapped{};
  });
  try {
    options.identify = identified;
    // Both names are catalogued, so every run writes its dump; a selection
    // that knew neither would select nothing, as the program says.
    lumpwright::driver::dumpWad(lumpwright::foundation::String(inputPath()), options);
    lumpwright::foundation::out().flush();
  } catch (const lumpwright::wad::ReadFailed&) {
    // The two errors a damaged file may raise; any other escapes and is a finding.
  } catch (const lumpwright::graphics::PatchCountMismatch&) {
  } catch (const lumpwright::foundation::UnknownSelection&) {
  } catch (const OutputCapped&) {
  }
  // After an error the text still held may itself pass the cap as it is handed on.
  try {
    lumpwright::foundation::out().flush();
  } catch (const OutputCapped&) {
  }
  lumpwright::foundation::out().redirect(nullptr);
}

// Makes the PNG of the first entries and the first textures of the input, as
// --png and --png --texture do. Few names, and no picture or texture of more
// than 2^16 pixels (nor the name of such a texture), so that a run costs about
// what a dump does: each name reads the directory anew, and a large image
// takes long to encode while its drawing runs the same code as a small one's.
void runImages() {
  constexpr std::size_t namesTried = 4;
  constexpr std::uint64_t largest = std::uint64_t{1} << 16;
  lumpwright::wad::WadFile file{lumpwright::foundation::String(inputPath())};
  std::vector<std::string> entries;
  std::vector<std::string> textures;
  std::vector<std::string> largeTextures;
  try {
    file.open();
    for (const lumpwright::wad::DirEntry& entry : lumpwright::wad::readDirectory(file)) {
      std::uint8_t size[4] = {};
      const bool largePicture =
          lumpwright::wad::LumpView(file, entry).read(0, size, 4) == 4 &&
          lumpwright::foundation::readLe16(size, 0) * std::uint64_t{lumpwright::foundation::readLe16(size, 2)} >
              largest;
      if (entries.size() < namesTried && !largePicture) entries.emplace_back(entry.name.view());
      if (entry.name != "TEXTURE1" && entry.name != "TEXTURE2") continue;
      for (const auto& texture :
           lumpwright::graphics::decodeTextureDefinitions(lumpwright::wad::LumpView(file, entry).readWhole())) {
        const bool large = std::uint64_t{texture.width} * texture.height > largest;
        (large ? largeTextures : textures).emplace_back(texture.name.view());
      }
    }
  } catch (const lumpwright::wad::OpenFailed&) {
    return;
  }
  const auto large = [&](const std::string& name) {
    return std::any_of(largeTextures.begin(), largeTextures.end(),
                       [&](const std::string& texture) { return strcasecmp(texture.c_str(), name.c_str()) == 0; });
  };
  lumpwright::driver::ImageOptions options;
  // Each image on its own, as --png makes one: a refusal is its one line.
  const auto draw = [&options](const std::string& name) {
    try {
      static_cast<void>(lumpwright::driver::imageAsPng(inputPath(), name, options));
    } catch (const lumpwright::foundation::ImageRefused&) {
    }
  };
  try {
    for (const std::string& name : entries) {
      if (!large(name)) draw(name);
    }
    options.texture = true;
    for (std::size_t at = 0; at < textures.size() && at < namesTried; ++at) {
      if (!large(textures[at])) draw(textures[at]);
    }
  } catch (const lumpwright::wad::ReadFailed&) {
    // As in the dump, the one error a damaged file may raise.
  }
}

const std::string& pathOf(const char* suffix) {
  static const std::string base = "/tmp/lumpwright-fuzz-" + std::to_string(getpid());
  static std::string paths[3];
  std::string& path = paths[suffix[0] == 't' ? 0 : suffix[0] == 'o' ? 1 : 2];
  if (path.empty()) path = base + suffix;
  return path;
}

std::string fileText(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) != 0;) text.append(block, got);
  std::fclose(file);
  return text;
}

// Writes the source text to be built.
void writeText(const std::string& text) {
  std::FILE* file = std::fopen(pathOf("text").c_str(), "wb");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
  std::fclose(file);
}

struct Listed {
  std::string nameField;
  std::string bytes;
  bool operator==(const Listed&) const = default;
};

// The entries of a WAD as a reader of its own takes them: each name field and
// the bytes its position and length reach inside the file.
std::vector<Listed> entriesOf(std::string_view wad) {
  std::vector<Listed> entries;
  if (wad.size() < 12) return entries;
  const auto le32 = [&](std::size_t at) {
    return lumpwright::foundation::readLe32(std::span(reinterpret_cast<const std::uint8_t*>(wad.data()), wad.size()),
                                            at);
  };
  const std::uint64_t directory = le32(8);
  for (std::uint64_t i = 0; i < le32(4) && directory + 16 * (i + 1) <= wad.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(directory + 16 * i);
    const std::uint64_t start = std::min<std::uint64_t>(le32(at), wad.size());
    const std::uint64_t end = std::min<std::uint64_t>(start + le32(at + 4), wad.size());
    entries.push_back({std::string(wad.substr(at + 8, 8)), std::string(wad.substr(start, end - start))});
  }
  return entries;
}

// Removes, copies and swaps blocks of the source text (an entry's listing line
// and its rendering), as the input's bytes choose, and builds it: the WAD built
// must hold the entries of the edited text, each with its bytes.
void runStructuralEdit(std::string_view wad, const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  using lumpwright::driver::closingLinePrefix;
  using lumpwright::driver::directoryCutPrefix;
  using lumpwright::driver::fillerWords;
  const std::string fillerStart = std::string(lumpwright::driver::addedLinePrefix) + std::string(fillerWords);
  std::size_t tail = 0;
  while (tail + 1 < lines.size() && !(lines[tail].empty() && (lines[tail + 1].starts_with(fillerStart) ||
                                                              lines[tail + 1].starts_with(closingLinePrefix))))
    ++tail;
  std::size_t first = 0;
  while (first < tail && !lumpwright::wad::readHeaderLine(lines[first])) ++first;
  std::vector<std::size_t> starts;
  for (std::size_t i = first + 1; i < tail; ++i) {
    if (lines[i].starts_with(directoryCutPrefix)) return;
    if (lumpwright::wad::readListingLine(lines[i])) starts.push_back(i);
  }
  std::vector<Listed> entries = entriesOf(wad);
  if (starts.empty() || first >= tail || starts.size() != entries.size()) return;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  for (std::size_t i = 0; i < starts.size(); ++i)
    blocks.emplace_back(starts[i], i + 1 < starts.size() ? starts[i + 1] : tail);

  std::uint64_t choice = std::hash<std::string_view>{}(wad);
  for (int step = 0; step < 2; ++step, choice /= 7) {
    const std::size_t at = choice % blocks.size();
    const std::size_t other = (choice >> 20) % blocks.size();
    switch (choice % 3) {
      case 0:
        if (blocks.size() > 1) {
          blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(at));
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      case 1:
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(other), blocks[at]);
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(other), entries[at]);
        break;
      default:
        std::swap(blocks[at], blocks[other]);
        std::swap(entries[at], entries[other]);
    }
  }
  std::string edited;
  const auto add = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) edited.append(lines[i]).push_back('\n');
  };
  add(0, starts.front());
  for (const auto& [from, to] : blocks) add(from, to);
  add(tail, lines.size());
  writeText(edited);
  try {
    lumpwright::driver::buildWad(pathOf("text"), pathOf("out"));
  } catch (const lumpwright::driver::SourceError& error) {
    // Past 4 GiB is the one refusal an edit of a whole text may meet.
    if (error.message == "the WAD grows past 4 GiB") return;
    std::fprintf(stderr, "edited source line %llu: %s\n", static_cast<unsigned long long>(error.line),
                 error.message.c_str());
    std::abort();
  }
  if (entriesOf(fileText(pathOf("out"))) != entries) {
    std::fputs("the WAD built from the edited source does not hold its entries\n", stderr);
    std::abort();
  }
}

// --source, then --build of its text: the WAD built must be the input, byte for
// byte. A source larger than the cap is not built.
void runRoundTrip(const std::uint8_t* wad, std::size_t size, std::uint8_t choice);

// Unpacks the input into a folder and builds the folder back: the bytes must
// come back, through every file the folder form writes.
void runFolderRoundTrip(const std::uint8_t* wad, std::size_t size) {
  const std::string folder = pathOf("folder");
  std::filesystem::remove_all(folder);
  try {
    lumpwright::driver::unpackWad(inputPath(), folder, std::nullopt);
    lumpwright::driver::buildWad(folder + "/wad.txt", pathOf("out"),
                                 {.folder = &folder, .palette = std::nullopt, .progress = {}});
  } catch (const lumpwright::driver::SourceError& error) {
    std::fprintf(stderr, "folder text line %llu: %s\n", static_cast<unsigned long long>(error.line),
                 error.message.c_str());
    std::abort();
  } catch (const lumpwright::driver::FolderFileError& error) {
    std::fprintf(stderr, "%s: %s\n", error.path.c_str(), error.message.c_str());
    std::abort();
  }
  const std::string built = fileText(pathOf("out"));
  if (built.size() != size || (size != 0 && std::memcmp(built.data(), wad, size) != 0)) {
    std::fputs("the WAD built from the folder differs from the input\n", stderr);
    std::abort();
  }
}

void runRoundTrip(const std::uint8_t* wad, std::size_t size, std::uint8_t choice) {
  std::string text;
  bool capped = false;
  lumpwright::foundation::out().redirect([&text, &capped](std::string_view block) {
    if (capped) return;
    text.append(block);
    if (text.size() > 8 * outputCap) {
      capped = true;
      throw OutputCapped{};
    }
  });
  try {
    lumpwright::wad::WadFile file{lumpwright::foundation::String(inputPath())};
    lumpwright::driver::writeSource(file, lumpwright::foundation::out(),
                                    {.folder = nullptr, .checked = true, .progress = {}});
    lumpwright::foundation::out().flush();
  } catch (const OutputCapped&) {
  }
  try {
    lumpwright::foundation::out().flush();
  } catch (const OutputCapped&) {
  }
  lumpwright::foundation::out().redirect(nullptr);
  if (capped) return;
  writeText(text);
  try {
    lumpwright::driver::buildWad(pathOf("text"), pathOf("out"));
  } catch (const lumpwright::driver::SourceError& error) {
    std::fprintf(stderr, "source line %llu: %s\n", static_cast<unsigned long long>(error.line), error.message.c_str());
    std::abort();
  }
  const std::string built = fileText(pathOf("out"));
  if (built.size() != size || (size != 0 && std::memcmp(built.data(), wad, size) != 0)) {
    std::fputs("the WAD built from the source differs from the input\n", stderr);
    std::abort();
  }
  runStructuralEdit(std::string_view(reinterpret_cast<const char*>(wad), size), text);
  // The folder writes files and starts the job pool's threads, which costs a
  // run several times what the rest does: one round trip in four has it.
  if ((choice & folderBits) == folderBits) runFolderRoundTrip(wad, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The paths are made first, so that they outlive the handler that removes
  // their files at exit.
  static_cast<void>(inputPath());
  for (const char* suffix : {"text", "out", "folder"}) static_cast<void>(pathOf(suffix));
  std::atexit([] {
    std::remove(inputPath().c_str());
    std::remove(pathOf("text").c_str());
    std::remove(pathOf("out").c_str());
    std::filesystem::remove_all(pathOf("folder"));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  std::FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
  std::fclose(file);

  if ((choice & sourceFlag) != 0) {
    runRoundTrip(data + 1, size - 1, choice);
  } else if ((choice & imagesFlag) != 0) {
    runImages();
  } else {
    runDump(runs[(choice & 0x0f) % std::size(runs)], (choice & identifyFlag) != 0);
  }
  return 0;
}

/*
 * Renders one entry at a time into a string that is cleared and reused, and offers helpers that
 * load a lump's bytes and split text into lines.
 */
#include "driver/memory_rendering.hpp"

#include <new>

#include "driver/dump_wad.hpp"
#include "foundation/errors.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::driver {

const std::string& MemoryRendering::of(const identify::Rendering& rendering, wad::WadFile& file,
                                       const wad::DirEntry& entry) {
  text_.clear();
  whole_ = false;
  try {
    render(memory_, rendering, file, entry);
    whole_ = true;
  } catch (const std::bad_alloc&) {
  } catch (const wad::ReadFailed&) {
  } catch (const foundation::PatchCountMismatch&) {
  }
  // After an exception too, the output may still buffer text, which must reach text_ before its
  // last character is checked.
  memory_.flush();
  // A rendering cut off within a line gets the line end that linesOf counts on.
  if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  return text_;
}

std::string lumpBytes(wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::LumpView lump(file, entry);
  std::string bytes(static_cast<std::size_t>(lump.bytesInside()), '\0');
  bytes.resize(lump.read(0, bytes.data(), bytes.size()));
  return bytes;
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace lumpwright::driver

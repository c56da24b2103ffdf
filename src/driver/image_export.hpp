#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pixels.hpp"

namespace lumpwright::driver {

struct ImageOptions {
  // The name is taken as a texture's, whatever entries bear it (--texture).
  bool texture = false;
  // The colours come from this WAD's PLAYPAL instead of the file's (--palette).
  std::optional<std::string> paletteWad;
};

// The PNG of one entry or texture; for a texture written without some of its
// patches, the line that names them.
struct PngOutcome {
  std::vector<std::uint8_t> png;
  std::string lacking;
};

// The entry `name` of the WAD (any case; the last entry of the name wins),
// identified as --identify does, as a PNG: a picture, a flat, PLAYPAL, COLORMAP
// or a lump that is a PNG already. A texture of TEXTURE1 or TEXTURE2 when no
// entry of the name is one of those, or with `texture` always; its patches are
// the file's entries, else those of the `paletteWad`, the IWAD it was made for.
// Throws foundation::ImageRefused with the one line that refuses it.
PngOutcome imageAsPng(const std::string& wadPath, std::string_view name, const ImageOptions& options);

struct ExportCounts {
  std::size_t pictures = 0;
  std::size_t flats = 0;
  std::size_t textures = 0;
  // Entries and textures that a later one of the same name and kind replaces.
  std::size_t shadowed = 0;
  // Those that cannot be drawn, each told through `skipped`.
  std::size_t skipped = 0;
  // Textures written without a patch that no entry draws, each told through `lacking`.
  std::size_t lacking = 0;
};

struct ExportReports {
  // Before each image: how many are written of how many, its subfolder and file name.
  std::function<void(std::size_t written, std::size_t total, std::string_view subfolder, std::string_view file)>
      progress;
  // The line that says why an entry or a texture is not written.
  std::function<void(const std::string& line)> skipped;
  // The line that names the patches a texture is written without.
  std::function<void(const std::string& line)> lacking;
};

// Writes every picture, flat and texture of the WAD as a PNG into the
// subfolders pictures, flats and textures of `folder` (created when missing),
// each as its name, escaped as a file name, and ".png"; how many of each.
// Throws foundation::ImageRefused with the one line that refuses the folder
// or stops the writing.
ExportCounts exportImages(const std::string& wadPath, const std::string& folder, const ImageOptions& options,
                          const ExportReports& reports);

// Palette 0 of the last PLAYPAL of the WAD at `wadPath`; none, with the words
// that say why, when it has none or one too short. Throws
// foundation::ImageRefused when the file cannot be opened.
std::optional<graphics::Palette> wadPalette(const std::string& wadPath, std::string& missing);

}  // namespace lumpwright::driver

#pragma once

#include <exception>

#include "wad/formatter.hpp"

namespace lumpwright::graphics {

// Thrown when a PNAMES lump's stored count disagrees with its length, before
// anything of the lump is written; main reports it.
class PatchCountMismatch : public std::exception {
 public:
  const char* what() const noexcept override { return "the PNAMES count disagrees with its length"; }
};

// The count, then the numbered names; throws PatchCountMismatch when the count
// the file holds does not fit the lump's length.
void dumpPatchNames(wad::WadFile& file, const wad::DirEntry& entry, const wad::Rendering& rendering);

}  // namespace lumpwright::graphics

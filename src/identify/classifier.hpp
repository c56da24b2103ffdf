#pragma once

#include <cstdint>

#include "foundation/string.hpp"
#include "identify/catalogue_rendering.hpp"
#include "identify/context.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::identify {

// Which entries a dump lists: every entry, or those that one name selects (for
// a map marker, the marker with its map lumps).
class Selection {
 public:
  static Selection everything() { return Selection(); }
  // The name in any case; it is kept in upper case, as the command line gives it.
  static Selection named(foundation::String name) {
    name.toUpper();
    return Selection(std::move(name));
  }

  bool isEverything() const { return !named_; }
  // The name, for a selection that is not everything.
  const foundation::String& name() const { return name_; }

 private:
  Selection() = default;
  explicit Selection(foundation::String name) : named_(true), name_(std::move(name)) {}

  bool named_ = false;
  foundation::String name_;
};

// What a dump asks about the entries: which names can select any, which entries
// a selection takes and how each is rendered. The catalogue answers by name
// alone; the context (--identify) by each entry's place in the directory and by
// its bytes.
class Classifier {
 public:
  virtual ~Classifier() = default;

  // Whether a selection by `name` (upper case) may be made at all.
  virtual bool knows(const foundation::String& name) = 0;
  // Whether `selection` takes entry `index`. Asked of every entry the dump
  // walks, in directory order, as the selection of map lumps follows the last
  // map marker.
  virtual bool selects(const Selection& selection, std::uint32_t index, const wad::DirEntry& entry) = 0;
  // How entry `index`, selected, is rendered at the full level.
  virtual Rendering classify(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index) = 0;
};

// By name, from the catalogue: names match as they are written, and a map
// lump belongs to the catalogued map marker before it.
class CatalogueClassifier final : public Classifier {
 public:
  bool knows(const foundation::String& name) override;
  bool selects(const Selection& selection, std::uint32_t index, const wad::DirEntry& entry) override;
  Rendering classify(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index) override;

 private:
  foundation::String currentMap_;
};

// By context and content: a name may be any the file holds, names match in any
// case, and a marker found by structure selects its whole map.
class ContextClassifier final : public Classifier {
 public:
  explicit ContextClassifier(DirectoryContext context) : context_(std::move(context)) {}

  bool knows(const foundation::String& name) override;
  bool selects(const Selection& selection, std::uint32_t index, const wad::DirEntry& entry) override;
  Rendering classify(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index) override;

  DirectoryContext& context() { return context_; }

 private:
  DirectoryContext context_;
  foundation::String currentMap_;
};

}  // namespace lumpwright::identify

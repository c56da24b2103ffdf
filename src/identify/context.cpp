#include "identify/context.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/bytes.hpp"
#include "graphics/patch_names.hpp"
#include "wad/directory.hpp"

namespace lumpwright::identify {

namespace {

constexpr std::uint64_t key(std::string_view name) {
  std::uint64_t packed = 0;
  for (const char character : name) {
    const char upper = character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    packed = (packed << 8) | static_cast<unsigned char>(upper);
  }
  return packed;
}

// The lumps that may follow a binary map's marker.
constexpr std::array<std::uint64_t, 12> binaryMapLumps = {
    key("THINGS"), key("LINEDEFS"), key("SIDEDEFS"), key("VERTEXES"), key("SEGS"),     key("SSECTORS"),
    key("NODES"),  key("SECTORS"),  key("REJECT"),   key("BLOCKMAP"), key("BEHAVIOR"), key("SCRIPTS"),
};

// The lumps that may follow a GL marker.
constexpr std::array<std::uint64_t, 5> glMapLumps = {
    key("GL_VERT"), key("GL_SEGS"), key("GL_SSECT"), key("GL_NODES"), key("GL_PVS"),
};

struct NamespaceMarker {
  std::uint64_t key;
  Namespace space;
  bool start;
};

constexpr std::array<NamespaceMarker, 30> namespaceMarkers = {{
    {key("S_START"), Namespace::Sprites, true},   {key("S_END"), Namespace::Sprites, false},
    {key("SS_START"), Namespace::Sprites, true},  {key("SS_END"), Namespace::Sprites, false},
    {key("P_START"), Namespace::Patches, true},   {key("P_END"), Namespace::Patches, false},
    {key("PP_START"), Namespace::Patches, true},  {key("PP_END"), Namespace::Patches, false},
    {key("P1_START"), Namespace::Patches, true},  {key("P1_END"), Namespace::Patches, false},
    {key("P2_START"), Namespace::Patches, true},  {key("P2_END"), Namespace::Patches, false},
    {key("P3_START"), Namespace::Patches, true},  {key("P3_END"), Namespace::Patches, false},
    {key("F_START"), Namespace::Flats, true},     {key("F_END"), Namespace::Flats, false},
    {key("FF_START"), Namespace::Flats, true},    {key("FF_END"), Namespace::Flats, false},
    {key("F1_START"), Namespace::Flats, true},    {key("F1_END"), Namespace::Flats, false},
    {key("F2_START"), Namespace::Flats, true},    {key("F2_END"), Namespace::Flats, false},
    {key("F3_START"), Namespace::Flats, true},    {key("F3_END"), Namespace::Flats, false},
    {key("TX_START"), Namespace::Graphics, true}, {key("TX_END"), Namespace::Graphics, false},
    {key("HI_START"), Namespace::Graphics, true}, {key("HI_END"), Namespace::Graphics, false},
    {key("C_START"), Namespace::Colormaps, true}, {key("C_END"), Namespace::Colormaps, false},
}};

const NamespaceMarker* findNamespaceMarker(std::uint64_t nameKey) {
  // Every marker ends in _START or _END, which most names do not.
  if ((nameKey & 0xffffffffu) != key("_END") && (nameKey & 0xffffffffffffu) != key("_START")) return nullptr;
  for (const auto& marker : namespaceMarkers) {
    if (marker.key == nameKey) return &marker;
  }
  return nullptr;
}

template <std::size_t size>
bool among(std::uint64_t nameKey, const std::array<std::uint64_t, size>& keys) {
  return std::find(keys.begin(), keys.end(), nameKey) != keys.end();
}

// The name of the GL marker that goes with a map: GL_ and the map's name, or
// GL_LEVEL when that would not fit into 8 characters.
std::uint64_t glMarkerKey(const foundation::String& mapName) {
  if (mapName.length() > 5) return key("GL_LEVEL");
  return key("GL_" + std::string(mapName.view()));
}

// Directory entries read in one piece, 64 KiB.
constexpr std::uint32_t blockEntries = 4096;

// The most open namespace starts kept (32 MB of indexes); deeper ones only close.
constexpr std::size_t mostTracked = std::size_t{1} << 23;

}  // namespace

std::uint64_t caselessKey(std::string_view name) { return name.size() <= 8 ? key(name) : 0; }

DirectoryContext DirectoryContext::read(wad::WadFile& file) {
  DirectoryContext context;
  context.file_ = &file;
  wad::WadHeader header;
  if (!header.read(file)) return context;
  context.directoryStart_ = header.directoryStart;
  // Only entries that the file holds whole.
  const std::uint64_t whole = file.bytesInside(header.directoryStart, std::uint64_t{16} * header.entryCount) / 16;
  context.count_ = static_cast<std::uint32_t>(whole);
  context.gatherPatchNames();
  return context;
}

// Entries are read a block at a time, into the block of the two used less
// recently: a map's lookahead and the walk behind it each keep theirs.
const std::uint8_t* DirectoryContext::bytesAt(std::uint32_t index) {
  const std::uint32_t first = index - index % blockEntries;
  for (std::size_t slot = 0; slot < blocks_.size(); ++slot) {
    if (blocks_[slot].count != 0 && blocks_[slot].first == first) {
      lastBlock_ = slot;
      return blocks_[slot].bytes.data() + std::size_t{16} * (index - first);
    }
  }
  lastBlock_ = 1 - lastBlock_;
  Block& block = blocks_[lastBlock_];
  block.first = first;
  block.count = std::min(blockEntries, count_ - first);
  block.bytes.resize(std::size_t{16} * block.count);
  // A file cut since it was opened leaves the rest of the entries zero.
  const std::size_t got =
      file_->readAt(directoryStart_ + std::uint64_t{16} * first, block.bytes.data(), block.bytes.size());
  std::fill(block.bytes.begin() + static_cast<std::ptrdiff_t>(got), block.bytes.end(), 0);
  return block.bytes.data() + std::size_t{16} * (index - first);
}

wad::DirEntry DirectoryContext::entryAt(std::uint32_t index) {
  wad::DirEntry entry;
  entry.decode(std::span<const std::uint8_t, 16>(bytesAt(index), 16));
  return entry;
}

std::uint64_t DirectoryContext::keyAt(std::uint32_t index) {
  if (index >= count_) return 0;
  return key(wad::DirEntry::nameIn(bytesAt(index)));
}

// Every name that a PNAMES lump lists. Lumps at one position share one read of
// the longest of them; the name fields of lumps whose names lie on the same
// 8-byte grid are merged, so that each field is read once.
void DirectoryContext::gatherPatchNames() {
  struct Lump {
    std::uint32_t start;
    std::uint32_t length;
  };
  std::vector<Lump> lumps;
  const auto compact = [&lumps] {
    std::sort(lumps.begin(), lumps.end(), [](const Lump& a, const Lump& b) {
      return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    lumps.erase(
        std::unique(lumps.begin(), lumps.end(), [](const Lump& a, const Lump& b) { return a.start == b.start; }),
        lumps.end());
  };
  std::size_t compactAt = std::size_t{1} << 16;
  for (std::uint32_t index = 0; index < count_; ++index) {
    const std::uint8_t* bytes = bytesAt(index);
    if (wad::DirEntry::nameIn(bytes) != "PNAMES") continue;
    const wad::DirEntry entry = entryAt(index);
    if (file_->bytesInside(entry.diskStart, entry.diskLength) < 12) continue;
    lumps.push_back({entry.diskStart, entry.diskLength});
    if (lumps.size() >= compactAt) {
      compact();
      compactAt = std::max(compactAt, 2 * lumps.size());
    }
  }
  compact();

  // The name fields of each lump: as many as its count says and it holds.
  struct Fields {
    std::uint64_t first;
    std::uint64_t end;
  };
  std::vector<Fields> fields;
  for (const Lump& lump : lumps) {
    const std::uint64_t inside = file_->bytesInside(lump.start, lump.length);
    std::array<std::uint8_t, 4> countBytes{};
    if (file_->readAt(lump.start, countBytes.data(), countBytes.size()) != countBytes.size()) continue;
    const std::uint64_t count = graphics::patchNamesHeld(foundation::readLe32(countBytes, 0), inside);
    if (count != 0) fields.push_back({lump.start + std::uint64_t{4}, lump.start + 4 + graphics::patchNameSize * count});
  }
  std::sort(fields.begin(), fields.end(), [](const Fields& a, const Fields& b) {
    return a.first % 8 != b.first % 8 ? a.first % 8 < b.first % 8 : a.first < b.first;
  });

  std::array<std::uint8_t, 8 * std::size_t{512}> names{};
  for (std::size_t at = 0; at < fields.size();) {
    // One run of fields on the same grid that overlap or touch.
    Fields run = fields[at++];
    while (at < fields.size() && fields[at].first % 8 == run.first % 8 && fields[at].first <= run.end) {
      run.end = std::max(run.end, fields[at++].end);
    }
    for (std::uint64_t done = run.first; done < run.end;) {
      const auto batch = static_cast<std::size_t>(std::min<std::uint64_t>(run.end - done, names.size()));
      // A file that shrinks under the read ends the list where it ends.
      const std::size_t read = file_->readAt(done, names.data(), batch) / 8;
      for (std::size_t name = 0; name < read; ++name) {
        const foundation::String text(reinterpret_cast<const char*>(names.data() + 8 * name), 8);
        patchKeys_.push_back(key(text.view()));
      }
      if (8 * read != batch) break;
      done += batch;
    }
  }
  std::sort(patchKeys_.begin(), patchKeys_.end());
  patchKeys_.erase(std::unique(patchKeys_.begin(), patchKeys_.end()), patchKeys_.end());
}

const EntryContext& DirectoryContext::entry(std::uint32_t index) {
  static const EntryContext none;
  if (index >= count_) return none;
  walkTo(index);
  return current_;
}

const MapContext* DirectoryContext::mapOf(std::uint32_t index) {
  if (index >= count_) return nullptr;
  walkTo(index);
  return currentMap_;
}

bool DirectoryContext::holdsName(const foundation::String& name) {
  if (name.length() == 0 || name.length() > 8 || file_ == nullptr) return false;
  const std::uint64_t wanted = key(name.view());
  for (std::uint32_t index = 0; index < count_; ++index) {
    if (keyAt(index) == wanted) return true;
  }
  return false;
}

bool DirectoryContext::inMapNamed(std::uint32_t index, const foundation::String& name) {
  const MapContext* map = mapOf(index);
  return map != nullptr && name.length() <= 8 && key(map->name.view()) == key(name.view());
}

void DirectoryContext::walkTo(std::uint32_t index) {
  if (next_ != 0 && index + 1 == next_) return;
  if (index < next_) restart();
  while (next_ <= index) step();
}

void DirectoryContext::restart() {
  next_ = 0;
  current_ = EntryContext();
  currentMap_ = nullptr;
  for (auto& starts : openStarts_) starts.clear();
  untracked_.fill(0);
  tracked_ = 0;
  inMap_ = false;
  inGlGroup_ = false;
}

Namespace DirectoryContext::innermost() const {
  Namespace space = Namespace::None;
  std::uint32_t latest = 0;
  for (std::size_t kind = 1; kind < openStarts_.size(); ++kind) {
    if (!openStarts_[kind].empty() && (space == Namespace::None || openStarts_[kind].back() > latest)) {
      space = static_cast<Namespace>(kind);
      latest = openStarts_[kind].back();
    }
  }
  return space;
}

void DirectoryContext::openNamespace(Namespace space, std::uint32_t index) {
  const auto kind = static_cast<std::size_t>(space);
  if (tracked_ == mostTracked) {
    ++untracked_[kind];
    return;
  }
  openStarts_[kind].push_back(index);
  ++tracked_;
}

// An end closes the innermost open namespace of its kind.
void DirectoryContext::closeNamespace(Namespace space) {
  const auto kind = static_cast<std::size_t>(space);
  if (untracked_[kind] != 0) {
    --untracked_[kind];
  } else if (!openStarts_[kind].empty()) {
    openStarts_[kind].pop_back();
    --tracked_;
  }
}

// A map is found at its marker, whatever directly precedes THINGS or TEXTMAP:
// its lumps and its GL group are read ahead here, once.
void DirectoryContext::startMap(std::uint32_t index) {
  inMap_ = true;
  map_ = MapContext();
  map_.name = entryAt(index).name;
  map_.marker = index;
  map_.textMap = keyAt(index + 1) == key("TEXTMAP");
  std::uint32_t end = index + 2;
  if (!map_.textMap) {
    while (end < count_ && among(keyAt(end), binaryMapLumps)) {
      if (keyAt(end) == key("BEHAVIOR")) map_.hasBehavior = true;
      ++end;
    }
  } else {
    // Up to and including ENDMAP; without one, TEXTMAP stands alone.
    std::uint32_t search = end;
    bool behavior = false;
    for (; search < count_; ++search) {
      const std::uint64_t name = keyAt(search);
      if (name == key("ENDMAP") || name == key("THINGS") || name == key("TEXTMAP")) break;
      if (name == key("BEHAVIOR")) behavior = true;
    }
    if (search < count_ && keyAt(search) == key("ENDMAP")) {
      end = search + 1;
      map_.hasBehavior = behavior;
    }
  }
  lumpsEnd_ = end;
  if (end < count_ && keyAt(end) == glMarkerKey(map_.name)) {
    map_.hasGlNodes = true;
    map_.glMarker = end;
    ++end;
    for (; end < count_ && among(keyAt(end), glMapLumps); ++end) {
      if (keyAt(end) == key("GL_VERT")) map_.glVertexSignature = map::readNodeSignature(*file_, entryAt(end));
    }
  }
  map_.end = end;
}

void DirectoryContext::startGlGroup(std::uint32_t index) {
  inGlGroup_ = true;
  glGroup_ = MapContext();
  glGroup_.name = foundation::String(entryAt(index).name.view().substr(3));
  glGroup_.marker = index;
  glGroup_.hasGlNodes = true;
  glGroup_.glMarker = index;
  std::uint32_t end = index + 1;
  for (; end < count_ && among(keyAt(end), glMapLumps); ++end) {
    if (keyAt(end) == key("GL_VERT")) glGroup_.glVertexSignature = map::readNodeSignature(*file_, entryAt(end));
  }
  glGroup_.end = end;
}

MapPart DirectoryContext::mapPartOf(std::uint32_t index) {
  if (index == map_.marker) return MapPart::Marker;
  if (index < lumpsEnd_) {
    return map_.textMap && index + 1 == lumpsEnd_ && keyAt(index) == key("ENDMAP") ? MapPart::TextMapEnd
                                                                                   : MapPart::Lump;
  }
  return index == map_.glMarker ? MapPart::GlMarker : MapPart::GlLump;
}

void DirectoryContext::step() {
  const std::uint32_t index = next_++;
  const std::uint64_t nameKey = keyAt(index);
  EntryContext entry;
  currentMap_ = nullptr;

  // Namespaces: the innermost open one holds the entry.
  if (const NamespaceMarker* marker = findNamespaceMarker(nameKey)) {
    entry.namespaceMarker = true;
    if (marker->start) {
      openNamespace(marker->space, index);
    } else {
      closeNamespace(marker->space);
    }
  } else {
    entry.space = innermost();
  }

  // Maps, then GL groups of their own among the entries no map holds; a GL
  // group's entries are its own, even a map's marker among them.
  if (inMap_ && index >= map_.end) inMap_ = false;
  const std::uint64_t nextKey = keyAt(index + 1);
  if (!inMap_ && (nextKey == key("THINGS") || nextKey == key("TEXTMAP"))) startMap(index);
  if (inMap_) {
    entry.mapPart = mapPartOf(index);
    currentMap_ = &map_;
  }
  if (inGlGroup_ && index >= glGroup_.end) inGlGroup_ = false;
  if (!inGlGroup_ && entry.mapPart == MapPart::None && nextKey == key("GL_VERT")) {
    const wad::DirEntry marker = entryAt(index);
    const std::string_view name = marker.name.view();
    if (name.size() >= 4 && key(name.substr(0, 3)) == key("GL_")) startGlGroup(index);
  }
  if (inGlGroup_) {
    entry.mapPart = index == glGroup_.marker ? MapPart::GlMarker : MapPart::GlLump;
    currentMap_ = &glGroup_;
  }

  if (nameKey != 0) entry.patchName = std::binary_search(patchKeys_.begin(), patchKeys_.end(), nameKey);
  current_ = entry;
}

}  // namespace lumpwright::identify

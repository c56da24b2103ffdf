#include "identify/context.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "foundation/bytes.hpp"
#include "wad/directory.hpp"
#include "wad/lump_view.hpp"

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

// Reads the names of one PNAMES lump, as far as both the lump and the file
// hold them, and adds their keys.
void addPatchNames(wad::WadFile& file, const wad::DirEntry& entry, std::vector<std::uint64_t>& keys) {
  const wad::LumpView lump(file, entry);
  const std::uint64_t inside = lump.bytesInside();
  if (inside < 4) return;
  std::array<std::uint8_t, 4> countBytes{};
  if (lump.read(0, countBytes.data(), countBytes.size()) != countBytes.size()) return;
  const std::uint64_t count = std::min<std::uint64_t>(foundation::readLe32(countBytes, 0), (inside - 4) / 8);
  std::array<std::uint8_t, 8 * 512> names{};
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t batch = std::min<std::uint64_t>(count - done, 512);
    // A file that shrinks under the read ends the list where it ends.
    const std::uint64_t read = lump.read(4 + 8 * done, names.data(), batch * 8) / 8;
    for (std::uint64_t name = 0; name < read; ++name) {
      const foundation::String text(reinterpret_cast<const char*>(names.data() + 8 * name), 8);
      keys.push_back(key(text.view()));
    }
    if (read != batch) return;
    done += batch;
  }
}

}  // namespace

std::uint64_t caselessKey(std::string_view name) { return name.size() <= 8 ? key(name) : 0; }

DirectoryContext DirectoryContext::read(wad::WadFile& file) {
  wad::WadHeader header;
  if (!header.read(file)) return DirectoryContext();

  std::vector<wad::DirEntry> entries;
  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    const std::uint64_t position = header.directoryStart + std::uint64_t{wad::DirEntry::diskSize} * index;
    if (file.bytesInside(position, wad::DirEntry::diskSize) < wad::DirEntry::diskSize) break;
    wad::DirEntry entry;
    if (!entry.read(file, position)) break;
    entries.push_back(std::move(entry));
  }
  const auto count = static_cast<std::uint32_t>(entries.size());
  std::vector<std::uint64_t> keys(count);
  for (std::uint32_t index = 0; index < count; ++index) keys[index] = key(entries[index].name.view());

  DirectoryContext context;
  context.entries_.resize(count);

  // Namespaces: the innermost open one holds the entry.
  std::vector<Namespace> open;
  for (std::uint32_t index = 0; index < count; ++index) {
    EntryContext& entry = context.entries_[index];
    if (const NamespaceMarker* marker = findNamespaceMarker(keys[index])) {
      entry.namespaceMarker = true;
      if (marker->start) {
        open.push_back(marker->space);
      } else {
        const auto closed = std::find(open.rbegin(), open.rend(), marker->space);
        if (closed != open.rend()) open.erase(std::next(closed).base());
      }
      continue;
    }
    if (!open.empty()) entry.space = open.back();
  }

  // Maps: a marker is whatever directly precedes THINGS or TEXTMAP.
  const auto nameAt = [&](std::uint32_t index) { return index < count ? keys[index] : 0; };
  for (std::uint32_t index = 0; index + 1 < count;) {
    const bool binary = keys[index + 1] == key("THINGS");
    const bool text = keys[index + 1] == key("TEXTMAP");
    if (!binary && !text) {
      ++index;
      continue;
    }
    MapContext map;
    map.name = entries[index].name;
    map.marker = index;
    map.textMap = text;
    std::uint32_t end = index + 2;
    if (binary) {
      while (end < count && among(keys[end], binaryMapLumps)) ++end;
    } else {
      // Up to and including ENDMAP; without one, TEXTMAP stands alone.
      std::uint32_t search = end;
      while (search < count && keys[search] != key("ENDMAP") && keys[search] != key("THINGS") &&
             keys[search] != key("TEXTMAP")) {
        ++search;
      }
      if (search < count && keys[search] == key("ENDMAP")) end = search + 1;
    }
    const std::uint32_t lumpsEnd = end;
    if (nameAt(end) == glMarkerKey(map.name)) {
      map.hasGlNodes = true;
      map.glMarker = end;
      ++end;
      while (end < count && among(keys[end], glMapLumps)) ++end;
    }
    map.end = end;
    const auto mapIndex = static_cast<std::uint32_t>(context.maps_.size());
    for (std::uint32_t member = index; member < end; ++member) {
      EntryContext& entry = context.entries_[member];
      entry.map = mapIndex;
      if (member == index) {
        entry.mapPart = MapPart::Marker;
      } else if (member < lumpsEnd) {
        entry.mapPart =
            text && member + 1 == lumpsEnd && keys[member] == key("ENDMAP") ? MapPart::TextMapEnd : MapPart::Lump;
        if (keys[member] == key("BEHAVIOR")) map.hasBehavior = true;
      } else {
        entry.mapPart = member == map.glMarker ? MapPart::GlMarker : MapPart::GlLump;
        if (keys[member] == key("GL_VERT")) map.glVertexSignature = map::readNodeSignature(file, entries[member]);
      }
    }
    context.maps_.push_back(std::move(map));
    index = end;
  }

  // GL groups of their own, as a separate GL nodes file holds them.
  for (std::uint32_t index = 0; index + 1 < count; ++index) {
    const std::string_view name = entries[index].name.view();
    if (context.entries_[index].mapPart != MapPart::None || name.size() < 4 || key(name.substr(0, 3)) != key("GL_") ||
        keys[index + 1] != key("GL_VERT")) {
      continue;
    }
    MapContext map;
    map.name = foundation::String(name.substr(3));
    map.marker = index;
    map.hasGlNodes = true;
    map.glMarker = index;
    std::uint32_t end = index + 1;
    while (end < count && among(keys[end], glMapLumps)) ++end;
    map.end = end;
    const auto mapIndex = static_cast<std::uint32_t>(context.maps_.size());
    for (std::uint32_t member = index; member < end; ++member) {
      context.entries_[member].map = mapIndex;
      context.entries_[member].mapPart = member == index ? MapPart::GlMarker : MapPart::GlLump;
      if (keys[member] == key("GL_VERT")) map.glVertexSignature = map::readNodeSignature(file, entries[member]);
    }
    context.maps_.push_back(std::move(map));
    index = end - 1;
  }

  // Patch names: every name that a PNAMES lump lists, each lump read once.
  std::vector<std::uint64_t> patchKeys;
  std::set<std::pair<std::uint32_t, std::uint32_t>> lumpsRead;
  for (std::uint32_t index = 0; index < count; ++index) {
    if (entries[index].name != "PNAMES") continue;
    if (!lumpsRead.insert({entries[index].diskStart, entries[index].diskLength}).second) continue;
    addPatchNames(file, entries[index], patchKeys);
    std::sort(patchKeys.begin(), patchKeys.end());
    patchKeys.erase(std::unique(patchKeys.begin(), patchKeys.end()), patchKeys.end());
  }
  for (std::uint32_t index = 0; index < count; ++index) {
    if (!entries[index].name.view().empty() && entries[index].name.length() <= 8) {
      context.entries_[index].patchName = std::binary_search(patchKeys.begin(), patchKeys.end(), keys[index]);
    }
  }

  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  context.nameKeys_ = std::move(keys);
  return context;
}

const EntryContext& DirectoryContext::entry(std::uint32_t index) const {
  static const EntryContext none;
  return index < entries_.size() ? entries_[index] : none;
}

const MapContext* DirectoryContext::mapOf(std::uint32_t index) const {
  const EntryContext& context = entry(index);
  return context.mapPart == MapPart::None ? nullptr : &maps_[context.map];
}

bool DirectoryContext::holdsName(const foundation::String& name) const {
  if (name.length() == 0 || name.length() > 8) return false;
  return std::binary_search(nameKeys_.begin(), nameKeys_.end(), key(name.view()));
}

bool DirectoryContext::inMapNamed(std::uint32_t index, const foundation::String& name) const {
  const MapContext* map = mapOf(index);
  return map != nullptr && name.length() <= 8 && key(map->name.view()) == key(name.view());
}

}  // namespace lumpwright::identify

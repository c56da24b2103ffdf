#include "catalogue/resource_type.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"

namespace lumpwright::catalogue {

namespace {

// A catalogued name is at most 8 bytes: packed into one number it sorts and
// compares in a single step.
constexpr std::uint64_t nameKey(std::string_view name) {
  std::uint64_t key = 0;
  for (const char character : name) key = (key << 8) | static_cast<unsigned char>(character);
  return key;
}

struct KeyedRow {
  std::uint64_t key;
  ResourceType type;
};

// The catalogue sorted by name, keeping only the first row of each name.
std::vector<KeyedRow> buildIndex() {
  const auto rows = catalogue::catalogueRows();
  std::vector<KeyedRow> index;
  index.reserve(rows.size());
  for (const auto& row : rows) index.push_back({nameKey(row.name), row.type});
  std::stable_sort(index.begin(), index.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
  index.erase(
      std::unique(index.begin(), index.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key == b.key; }),
      index.end());
  return index;
}

}  // namespace

ResourceType lookupResourceType(const foundation::String& name) {
  static const std::vector<KeyedRow> index = buildIndex();
  // No catalogued name is empty, longer than 8 bytes or holds a NUL.
  if (name.length() == 0 || name.length() > 8) return ResourceType::Unrecognised;
  const std::uint64_t key = nameKey(name.view());
  const auto found = std::lower_bound(index.begin(), index.end(), key,
                                      [](const KeyedRow& row, std::uint64_t k) { return row.key < k; });
  return found != index.end() && found->key == key ? found->type : ResourceType::Unrecognised;
}

bool isMapMarker(const foundation::String& name) {
  return name.length() == 4 && (name[0] == 'E' || name[0] == 'e') && name[1] >= '1' && name[1] <= '3' &&
         (name[2] == 'M' || name[2] == 'm') && name[3] >= '1' && name[3] <= '9';
}

bool isMapLump(const foundation::String& name) {
  static constexpr std::array<std::uint64_t, 10> mapLumps = {
      nameKey("THINGS"),   nameKey("LINEDEFS"), nameKey("SIDEDEFS"), nameKey("VERTEXES"), nameKey("SEGS"),
      nameKey("SSECTORS"), nameKey("NODES"),    nameKey("SECTORS"),  nameKey("REJECT"),   nameKey("BLOCKMAP")};
  // The names are 4 to 8 characters long; most entries are ruled out at once.
  if (name.length() < 4 || name.length() > 8) return false;
  // Upper case, packed into one number like the catalogue's names.
  std::uint64_t key = 0;
  for (const char character : name.view()) {
    const auto byte = static_cast<unsigned char>(character);
    key = (key << 8) | (byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte);
  }
  return std::find(mapLumps.begin(), mapLumps.end(), key) != mapLumps.end();
}

}  // namespace lumpwright::catalogue

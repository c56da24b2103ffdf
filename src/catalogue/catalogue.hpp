#pragma once

#include <span>
#include <string_view>

#include "catalogue/resource_type.hpp"

namespace lumpwright::catalogue {

struct CatalogueRow {
  std::string_view name;
  catalogue::ResourceType type;
};

// The built-in lump names, in their fixed order; a name may stand twice.
std::span<const CatalogueRow> catalogueRows();

}  // namespace lumpwright::catalogue

#pragma once

#include <cstdint>

#include "catalogue/resource_type.hpp"
#include "wad/rendering.hpp"

namespace lumpwright::identify {

using wad::Rendering;
using wad::RenderingKind;

// The rendering that a catalogued kind gets without identification.
Rendering catalogueRendering(catalogue::ResourceType type);

}  // namespace lumpwright::identify

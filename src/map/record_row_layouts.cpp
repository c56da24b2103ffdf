/*
 * Collects the twelve row layouts into a new vector on each call, the DOOM tables first, then the
 * Hexen and GL forms.
 */
#include "map/map_tables.hpp"

namespace lumpwright::map {

std::vector<wad::LayoutView> recordRowLayouts() {
  return {thingRowLayout(),      linedefRowLayout(),      sidedefRowLayout(),  vertexRowLayout(),
          segRowLayout(),        ssectorRowLayout(),      nodeRowLayout(),     sectorRowLayout(),
          hexenThingRowLayout(), hexenLinedefRowLayout(), glVertexRowLayout(), glSegRowLayout()};
}

}  // namespace lumpwright::map

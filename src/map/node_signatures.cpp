/*
 * Recognises node lumps that carry a later format's signature and prints them as a heading plus a
 * hex dump. Reading fetches up to four bytes and hands them, with the lump's name, to the
 * classifier, which accepts a signature only in lumps that can carry it. Dumping does not classify
 * again: it relies on the kind and signature already held by the rendering.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/line_writer.hpp"
#include "map/node_formats.hpp"
#include "wad/lump_notices.hpp"
#include "wad/raw_dumps.hpp"

namespace lumpwright::map {

namespace {

// Only `name` is folded, so `upper` must already be in capitals. The size test comes first because
// std::equal takes no end for `upper`.
bool sameName(std::string_view name, std::string_view upper) {
  return name.size() == upper.size() &&
         std::equal(name.begin(), name.end(), upper.begin(),
                    [](char given, char wanted) { return std::toupper(static_cast<unsigned char>(given)) == wanted; });
}

bool isOneOf(std::string_view signature, std::initializer_list<std::string_view> known) {
  return std::find(known.begin(), known.end(), signature) != known.end();
}

}  // namespace

NodeSignature nodeSignatureOf(std::string_view lumpName, std::span<const std::uint8_t> firstBytes) {
  NodeSignature found;
  // Fewer than four bytes cannot hold a signature, so a short or empty lump counts as None.
  if (firstBytes.size() < found.text.size()) return found;
  std::memcpy(found.text.data(), firstBytes.data(), found.text.size());
  const std::string_view signature = found.view();
  if (sameName(lumpName, "NODES") || sameName(lumpName, "SSECTORS") || sameName(lumpName, "SEGS") ||
      sameName(lumpName, "ZNODES")) {
    if (isOneOf(signature, {"XNOD", "ZNOD"})) found.format = NodeFormat::Extended;
    if (isOneOf(signature, {"XGLN", "XGL2", "XGL3", "ZGLN", "ZGL2", "ZGL3"})) found.format = NodeFormat::Gl;
  } else if (sameName(lumpName, "GL_VERT") || sameName(lumpName, "GL_SEGS") || sameName(lumpName, "GL_SSECT") ||
             sameName(lumpName, "GL_NODES")) {
    // GL_VERT gives the version; a later version that changes GL_SEGS and
    // GL_SSECT (gNd3) marks them too.
    if (isOneOf(signature, {"gNd2", "gNd3", "gNd4", "gNd5"})) found.format = NodeFormat::Gl;
  }
  // Clears ordinary data copied above, so text is set only beside a recognised format: gNd2 in
  // NODES gives None and four zero chars.
  if (found.format == NodeFormat::None) found.text = {};
  return found;
}

NodeSignature readNodeSignature(wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::LumpView lump(file, entry);
  std::uint8_t first[4] = {};
  const std::size_t got = lump.read(0, first, sizeof first);
  // Passes only the bytes actually read, so padding zeros never count as lump data.
  return nodeSignatureOf(lump.name(), std::span<const std::uint8_t>(first, got));
}

void dumpNodeSignature(foundation::Output& output, wad::WadFile& file, const wad::DirEntry& entry,
                       const wad::Rendering& rendering) {
  foundation::LineWriter(output)
      .text(rendering.kind == wad::RenderingKind::ExtendedNodes ? "// extended nodes " : "// GL nodes ")
      .text(rendering.signatureText())
      .endLine();
  wad::dumpHex(output, file, entry, rendering);
}

}  // namespace lumpwright::map

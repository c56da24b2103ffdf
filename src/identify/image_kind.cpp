/*
 * Decides whether a directory entry can be turned into an image, and as which kind. identifyImage
 * lets identifyEntry settle the rendering from context, name and bytes, then maps the image
 * renderings straight to an ImageKind. Raw or sound-like bytes become a flat when inFlatPlace
 * finds the entry where flats belong. What is left gets ImageKind::None and a phrase from
 * describe, which goes by the rendering first and by the catalogued type when the rendering is a
 * bare hex dump.
 */
#include "identify/image_kind.hpp"

#include "catalogue/resource_type.hpp"
#include "identify/identify.hpp"

namespace lumpwright::identify {

namespace {

using catalogue::ResourceType;

// What a lump that is no image is, for the message that refuses it.
std::string_view describe(Rendering rendering, ResourceType type) {
  // A switch rather than a table, so that a rendering without a case draws a warning.
  switch (rendering.kind) {
    case Rendering::Things:
    case Rendering::Linedefs:
    case Rendering::Sidedefs:
    case Rendering::Vertexes:
    case Rendering::Segs:
    case Rendering::Ssectors:
    case Rendering::Nodes:
    case Rendering::Sectors:
    case Rendering::Reject:
    case Rendering::Blockmap:
    case Rendering::GlPvs:
    case Rendering::HexenThings:
    case Rendering::HexenLinedefs:
    case Rendering::ExtendedNodes:
    case Rendering::GlNodes:
    case Rendering::GlVertexes:
    case Rendering::GlSegs:
    case Rendering::BlockmapByOffsets:
      return "a map lump";
    case Rendering::Nothing:
      return "a marker";
    case Rendering::Empty:
      return "an empty lump";
    case Rendering::TextureTable:
      return "a texture table";
    case Rendering::PatchNames:
      return "a patch-name table";
    case Rendering::Animated:
    case Rendering::Switches:
      return "a Boom table";
    case Rendering::Characters:
    case Rendering::Text:
      return "text";
    case Rendering::JpegImage:
      return "a JPEG image";
    case Rendering::MusMusic:
      return "MUS music";
    case Rendering::MidiMusic:
      return "MIDI music";
    case Rendering::OggAudio:
      return "Ogg audio";
    case Rendering::FlacAudio:
      return "FLAC audio";
    case Rendering::Mp3Audio:
      return "MP3 audio";
    case Rendering::WaveAudio:
      return "RIFF WAVE audio";
    case Rendering::DmxSound:
      return "a DMX sound";
    case Rendering::SpeakerSound:
      return "a PC speaker sound";
    case Rendering::AcsBytecode:
      return "ACS bytecode";
    case Rendering::BmpImage:
      return "a BMP image";
    case Rendering::PcxImage:
      return "a PCX image";
    case Rendering::Fon1Font:
    case Rendering::Fon2Font:
      return "a font";
    case Rendering::Demo:
      return "a demo";
    // Hex says nothing of what the bytes are, so the catalogued type below supplies the words. A
    // lump catalogued as a demo whose first byte is no game version comes this way and is still
    // called a demo.
    case Rendering::Hex:
      break;
    case Rendering::NotKnown:
      return "of no known format";
    // identifyImage returns for these five kinds before it asks for a description; they are listed
    // to keep the switch complete.
    case Rendering::Palettes:
    case Rendering::Colormaps:
    case Rendering::Picture:
    case Rendering::NotAPicture:
    case Rendering::PngImage:
      return "an image";
  }
  switch (type) {
    case ResourceType::EndScreen:
      return "an end screen";
    case ResourceType::MidiInstruments:
      return "an instrument bank";
    case ResourceType::Demo:
      return "a demo";
    case ResourceType::Music:
      return "music";
    case ResourceType::SpeakerSound:
      return "a PC speaker sound";
    case ResourceType::Sound:
      return "a sound";
    default:
      return "raw data";
  }
}

// Flats stand in a flat namespace, or outside every namespace under a catalogued flat name.
bool inFlatPlace(const wad::DirEntry& entry, const EntryContext& context) {
  // A marker that holds bytes can be identified as Hex too. Ruling out markers and map lumps first
  // keeps them from passing as flats.
  if (context.namespaceMarker || context.mapPart != MapPart::None) return false;
  if (context.space == Namespace::Flats) return true;
  // The catalogued name counts only outside the namespaces; within sprites, say, a flat's name
  // does not make a flat.
  return context.space == Namespace::None && catalogue::lookupResourceType(entry.name) == ResourceType::Flat;
}

}  // namespace

ImageIdentity identifyImage(wad::WadFile& file, const wad::DirEntry& entry, std::uint32_t index,
                            DirectoryContext& context) {
  // The name and bytes come from `entry` and the surroundings from `index`, so both must refer to
  // the same place in the directory.
  const Rendering rendering = identifyEntry(file, entry, index, context);
  switch (rendering.kind) {
    case Rendering::Picture:
      return {ImageKind::Picture, {}};
    case Rendering::NotAPicture:
      return {ImageKind::NotAPicture, {}};
    case Rendering::PngImage:
      return {ImageKind::Png, {}};
    case Rendering::Palettes:
      return {ImageKind::Palettes, {}};
    case Rendering::Colormaps:
      return {ImageKind::Colormaps, {}};
    // A 4096-byte flat that begins 00 00 fc 0f reads as format 0 with 4092 tones, which is 4096 -
    // 4, and so arrives as SpeakerSound.
    case Rendering::Hex:
    case Rendering::DmxSound:
    case Rendering::SpeakerSound:
      // Flat bytes may begin like a sound header by chance.
      if (inFlatPlace(entry, context.entry(index))) return {ImageKind::Flat, {}};
      break;
    default:
      break;
  }
  // The description is a string literal, so the view in the result stays valid after the call.
  return {ImageKind::None, describe(rendering, catalogue::lookupResourceType(entry.name))};
}

}  // namespace lumpwright::identify

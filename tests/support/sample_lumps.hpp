#pragma once

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

// Small but real-looking lumps of every kind the program renders, shared by the
// tests and the generator of examples/sample.wad.
Bytes sampleThings();
Bytes sampleLinedefs();
Bytes sampleSidedefs();
Bytes sampleVertexes();
Bytes sampleSegs();
Bytes sampleSsectors();
Bytes sampleNodes();
Bytes sampleSectors();
Bytes sampleReject();
Bytes sampleBlockmap();
Bytes samplePalette();
Bytes sampleColormaps();
Bytes sampleEndScreen();
Bytes sampleDemo();
Bytes sampleMidiInstruments();
Bytes sampleGusInstruments();
Bytes sampleMusic();
Bytes sampleSound();
Bytes sampleSpeakerSound();
Bytes samplePatchNames();
Bytes sampleTextureTable();
Bytes samplePicture();
Bytes sampleFlat();

// The sample WAD's directory: one lump of every kind of the dispatch table.
WadBuilder sampleWadBuilder();
// The whole sample WAD.
Bytes sampleWad();

}  // namespace lumpwright::testing

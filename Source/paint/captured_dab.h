// A brush dab captured from the picture: the rectangular selection of the current document, in
// grey levels, becomes the shape the brush paints with. The brush engine, the brush ghost and the
// dab preview all read the one captured dab; the engine holds the addresses of its width and
// height from start-up, so the record never moves.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct ScriptSession;
struct ScriptRecordHeader;

struct CapturedDab {
  TbxHandle handle = nullptr;  // width x height bytes, rows top to bottom, no padding
  int16_t width = 0;
  int16_t height = 0;
};
extern CapturedDab the_captured_dab;

constexpr int16_t kCaptureBrushOpcode = 124;
constexpr uint16_t kCaptureBrushOpcodeFlags = 0x2 | 0x8;  // needs a document and a selection
constexpr int16_t kControlDabType = 155;
constexpr int16_t kControlBrushDabPreview = 23;
constexpr uint32_t kDabFlagPenPicture = 0x04;  // the dab carries colour of its own

// Dark pixels deposit the most paint: 255 minus the mean of the three colour bytes.
constexpr uint8_t captured_dab_byte(uint32_t pixel) {
  const uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
  return static_cast<uint8_t>(255 - sum / 3);
}

// The Capture Dab command. Does nothing unless the current document, with no layer selected,
// has a rectangular selection.
void capture_brush_dab();
void free_captured_dab();
bool capture_brush_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                           void* argument);
// The engine's announcement that the brush changed, passed on to the brush creator.
void broadcast_brush_change_callback();

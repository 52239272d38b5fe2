// The engine calls every dab procedure of the filter and displacement brushes opens its dab
// with, in the order the engine expects them, up to the point where the procedure computes its
// pixels: the dab's rectangle, the picture's size, the engine's buffers, the option call, and
// the document marked changed with the tiles under the dab saved for undo.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "plugin/brush_plugin_suite.h"
#include "plugins/suites/picture_suite.h"

// The stroke direction the engine reports before the stroke has one (100.0).
constexpr int32_t kNoStrokeDirection = 0x640000;

struct OpenedDab {
  ShortRect rect{};  // clipped to the picture by the filters, as the engine gave it otherwise
  int16_t height = 0;
  int16_t width = 0;
  uint32_t* dab_buffer = nullptr;
  uint32_t* run_buffer = nullptr;
  int16_t run_offset = 0;
};

// The filters: the rectangle is clipped to the picture. max_width (0: none) refuses a clipped
// dab wider than the caller's row buffers take. False when the dab paints nothing; nothing is
// then marked or saved.
bool open_filter_dab(const AIBrushSuite& brush, const PictureSuite& pictures, void* a1, void* a2, picture* target,
                     const DabState& state, int32_t max_width, OpenedDab& dab);

// The displacement brushes: the stroke's direction first (no direction yet: nothing happens),
// then the rectangle unclipped. False when the dab paints nothing.
bool open_displacement_dab(const AIBrushSuite& brush, const PictureSuite& pictures, void* a1, void* a2,
                           picture* target, const DabState& state, int32_t& direction, OpenedDab& dab);

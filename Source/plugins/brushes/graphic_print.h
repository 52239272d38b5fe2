// Graphic Print: each dab blurs the picture under it, pushes the result through a steep S-shaped
// tone curve and lays it back by coverage, mask mode and opacity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ShortRect.h"
#include "plugin/brush_plugin_suite.h"
#include "tbx_basics.h"

struct PictureSuite;

struct GraphicPrintRowContext {
  int16_t stride;
  int16_t row_v;
  ShortRect area;
  int16_t offset_v;
  int16_t offset_h;
  int32_t row_y16;
  uint32_t* buffer_row;
  ::picture* picture;
  uint32_t spare[2];
  uint32_t* dab_buffer;
  const DabState* dab_state;
  Fixed centre[2];
  Fixed brush_size;
  uint32_t* run_buffer;
  uint32_t* mask_buffer;
};
// The walk's row setup writes the head of every row context.
static_assert(offsetof(GraphicPrintRowContext, stride) == offsetof(DabRowHead, stride) &&
              offsetof(GraphicPrintRowContext, row_v) == offsetof(DabRowHead, row) &&
              offsetof(GraphicPrintRowContext, area) == offsetof(DabRowHead, area) &&
              offsetof(GraphicPrintRowContext, offset_v) == offsetof(DabRowHead, offset_v) &&
              offsetof(GraphicPrintRowContext, offset_h) == offsetof(DabRowHead, offset_h));

// The curve at (i - 1) / 255 for entries 1 .. 254; entry 0 is 0 and entry 255 is 255.
void build_graphic_print_tone_curve(uint8_t* table);

// Blurs the clipped rectangle into `dab_buffer` (right - left pixels a row) and tone-maps it.
void fill_graphic_print_buffer(const PictureSuite& suite, ::picture* p, const ShortRect& clipped, int16_t height,
                               int16_t width, uint32_t* const (&rows)[3], const uint8_t* const (&tone)[3],
                               uint32_t* dab_buffer);

uint32_t* start_graphic_print_row_with(GraphicPrintRowContext& context, int16_t row);
int32_t apply_graphic_print_row_with(const PictureSuite& suite, GraphicPrintRowContext& context,
                                     const uint8_t* coverage, int16_t count, int16_t column);

class BrushPluginFrame;

namespace GlowBrush {

// Graphic Print's Lock: its row buffers and tone tables, the curve built into them, and the dab
// procedure installed.
int32_t lock_graphic_print(BrushPluginFrame& frame);

void graphic_print_dab(void* a1, void* a2, int32_t* centre, ::picture* target, DabState* state);
void* start_graphic_print_row(int16_t row, void* context);
void apply_graphic_print_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t ignored, void* context);

}  // namespace GlowBrush

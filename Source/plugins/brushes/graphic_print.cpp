/*
 * Blurs and tone-maps the whole dab rectangle into the dab buffer first, then walks the dab's rows
 * and blends that buffer into the picture. Locking the brush must come first, since it allocates
 * the row buffers and builds the tone tables that every dab uses. During the walk, the row start
 * sets the context's row fields, and each run of coverage that follows on that row relies on them.
 */
#include "plugins/brushes/graphic_print.h"

#include <cmath>
#include <cstring>

#include "plugin/brush_plugin_suite.h"
#include "plugins/brushes/dab_opening.h"
#include "plugins/brushes/filter_rows.h"
#include "plugins/brushes/glow_brush.h"
#include "plugins/suites/picture_suite.h"

void build_graphic_print_tone_curve(uint8_t* table) {
  table[0] = 0;
  table[255] = 255;
  // Single precision throughout, the step included, so that the table's steps fall where the
  // curve's users have always seen them.
  float m = 0.0f;
  for (int i = 1; i <= 254; ++i) {
    // Two mirrored power curves meet at 0.5, darkening values below it and lightening those above.
    // Entry 64 has m of about 0.247 and becomes 41. Because m starts at 0 for entry 1, that entry
    // is 0 as well.
    const float o = m < 0.5f ? 0.5f * std::pow(2.0f * m, 1.6f) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - m), 1.6f);
    table[i] = static_cast<uint8_t>(static_cast<int>(o * 255.0f));
    m += 0.003921569f;
  }
}

void fill_graphic_print_buffer(const PictureSuite& suite, ::picture* p, const ShortRect& clipped, int16_t height,
                               int16_t width, uint32_t* const (&rows)[3], const uint8_t* const (&tone)[3],
                               uint32_t* dab_buffer) {
  const int32_t stride = clipped.right - clipped.left;
  filter_rect_rows(suite.kmwGetPlaneRow, p, clipped, height, width, rows, dab_buffer,
                   [&](int32_t, const uint32_t* above, const uint32_t* centre, const uint32_t* below, uint32_t* out) {
                     // The blur is written to the output row and then mapped in place. Later rows
                     // are not affected, because they are blurred from the three row buffers and
                     // not from the output.
                     filter_dab_row(FilterKernel::Blur, 0, above, centre, below, stride, false, out);
                     for (int32_t x = 0; x < stride; ++x) {
                       const uint32_t v = out[x];
                       out[x] = (v & 0xFF000000) | static_cast<uint32_t>(tone[0][v >> 16 & 0xFF]) << 16 |
                                static_cast<uint32_t>(tone[1][v >> 8 & 0xFF]) << 8 | tone[2][v & 0xFF];
                     }
                   });
}

uint32_t* start_graphic_print_row_with(GraphicPrintRowContext& context, int16_t row) {
  context.row_v = static_cast<int16_t>(row + context.offset_v);
  // The row's centre in 16.16: row 10 becomes 688128, which is 10.5. Going through unsigned types
  // keeps the shift defined for negative rows.
  context.row_y16 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(context.row_v)) << 16 | 0x8000);
  // The buffer is indexed by the walk's own row, before offset_v is added, because area uses those
  // coordinates too.
  context.buffer_row = context.dab_buffer + (row - context.area.top) * context.stride;
  return context.buffer_row;
}

int32_t apply_graphic_print_row_with(const PictureSuite& suite, GraphicPrintRowContext& c, const uint8_t* coverage,
                                     int16_t count, int16_t column) {
  const auto picture_column = static_cast<int16_t>(column + c.offset_h);
  const uint32_t* source = c.buffer_row + (column - c.area.left);
  suite.kmwGetPlaneRow(c.picture, kPictureSuiteColour, c.row_v, picture_column, count, c.run_buffer);
  // Without a layer mask, byte 3 of the picture's own pixels is the mask value. With one, the mask
  // goes into a separate buffer so that the pixels just read are kept for blending.
  const uint32_t* mask = c.run_buffer;
  if (c.dab_state->canvas_mask != 0) {
    suite.kmwGetPlaneRow(c.picture, kPictureSuiteDocument, c.row_v, picture_column, count, c.mask_buffer);
    mask = c.mask_buffer;
  }
  blend_dab_run(coverage, count, source, c.run_buffer, mask, *c.dab_state, false);
  return suite.kmwPutPlaneRow(c.picture, kPictureSuiteColour, c.row_v, picture_column, count, c.run_buffer);
}

namespace GlowBrush {

void graphic_print_dab(void* a1, void* a2, int32_t* centre, picture* target, DabState* state) {
  BrushPluginFrame& f = frame();
  const AIBrushSuite& brush = *f.brush_suite;
  const PictureSuite& pictures = *f.picture_suite;
  const GlowGlobals& g = *glow_globals();
  // Starts zeroed; the walk's row setup later writes the head fields, such as area, stride and the
  // offsets.
  GraphicPrintRowContext c{};
  c.picture = target;
  c.dab_state = state;
  c.centre[0] = centre[0];
  c.centre[1] = centre[1];
  c.brush_size = brush.kmwGetBrushSize();
  OpenedDab dab;
  // This has to succeed before any buffer is used, because it supplies the dab's rectangle and the
  // engine's buffers. On false the picture is left alone.
  if (!open_filter_dab(brush, pictures, a1, a2, target, *state, g.row_capacity, dab)) return;
  c.dab_buffer = dab.dab_buffer;
  c.run_buffer = dab.run_buffer;
  // The mask row shares the engine's run buffer, starting run_offset pixels into it.
  c.mask_buffer = dab.run_buffer + dab.run_offset;
  uint32_t* const rows[3] = {g.row_above, g.row_centre, g.row_below};
  const uint8_t* const tones[3] = {g.tone_curve_red, g.tone_curve_green, g.tone_curve_blue};
  // The whole rectangle is filtered before the walk writes anything, so no blurred pixel includes
  // this dab's own output.
  fill_graphic_print_buffer(pictures, target, dab.rect, dab.height, dab.width, rows, tones, dab.dab_buffer);
  const ShortRect bounds{0, 0, dab.height, dab.width};
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_graphic_print_row, apply_graphic_print_row);
}

void* start_graphic_print_row(int16_t row, void* context) {
  return start_graphic_print_row_with(*static_cast<GraphicPrintRowContext*>(context), row);
}

void apply_graphic_print_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t, void* context) {
  apply_graphic_print_row_with(*frame().picture_suite, *static_cast<GraphicPrintRowContext*>(context), coverage,
                               count, column);
}

int32_t lock_graphic_print(BrushPluginFrame& f) {
  // On failure the curve is not built and no dab procedure is installed, as both need the buffers.
  if (const int32_t r = allocate_graphic_print_buffers(f)) return r;
  // The allocation went into f's globals but the curve is written through frame(), so f must be
  // that same frame.
  GlowGlobals& g = *glow_globals();
  build_graphic_print_tone_curve(g.tone_curve_red);
  // All three channels use the same curve, so it is computed once and copied.
  std::memcpy(g.tone_curve_green, g.tone_curve_red, kToneCurveBytes);
  std::memcpy(g.tone_curve_blue, g.tone_curve_red, kToneCurveBytes);
  return f.install_dab_proc(graphic_print_dab);
}

}  // namespace GlowBrush

/*
 * Moving a record's origin stores the point, then rebuilds the 2x2 placement matrix from size,
 * angle, shear, scales and flips. The glyph flags, selection and caret live in the optional
 * placement, so a record without one skips those steps.
 */
#include "tools/text/text_record_helpers.h"

#include <cmath>

#include "tbx_event.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"

void clear_glyph_flags(TextRecord& record) {
  if (!record.placement) return;
  for (PlacedGlyph& glyph : record.placement->glyphs) glyph.flags = 0;
}

int32_t set_text_record_origin(TextRecord& record, const float point[2]) {
  TextRecordGeometry& g = record.geometry;
  g.origin[0] = point[0];
  g.origin[1] = point[1];
  // Each flip negates one matrix row after scale and shear are applied. Size 12, angle 0, scales 1
  // and no shear or flips give 12, 0, 0, 12; flip_h turns the first 12 into -12.
  const double s = g.size, c = std::cos(g.angle), n = std::sin(g.angle);
  double a11 = g.scale_h * s * c, a12 = -g.scale_h * s * n;
  if (g.flip_h) a11 = -a11, a12 = -a12;
  double a21 = g.scale_v * (s * n + g.shear * s * c), a22 = g.scale_v * (s * c - g.shear * s * n);
  if (g.flip_v) a21 = -a21, a22 = -a22;
  g.matrix[0] = static_cast<float>(a11);
  g.matrix[1] = static_cast<float>(a12);
  g.matrix[2] = static_cast<float>(a21);
  g.matrix[3] = static_cast<float>(a22);
  g.translation[0] = static_cast<float>(g.origin[0]);
  g.translation[1] = static_cast<float>(g.origin[1]);
  clear_glyph_flags(record);
  for (float& v : g.point_pairs) v = 0.0f;
  if (record.placement) {
    const int32_t count = record.placement->character_count();
    // Equal ends make an empty selection after the last character.
    record.placement->selection_start = record.placement->selection_end = count;
  }
  return 0;
}

uint32_t show_text_caret(TextRecord& record) {
  const uint32_t next = tbx_ticks_since_start() + kTextCaretBlinkTicks;
  if (record.placement) {
    record.placement->caret_shown = 1;
    record.placement->next_blink = next;
  }
  return next;
}

/*
 * Fills a small pixmap with one of three engine views of current_brush_variant, picked by the two
 * flags of dab_preview_mode. Once the procedures are registered, a click steps the flags and asks
 * the bound controls to redraw, and the draw procedure then paints in the offscreen pass.
 * Refreshing and drawing both erase the current brush ghost.
 */
#include "paint/dab_preview.h"

#include <algorithm>
#include <cmath>

#include "brush_variant_record.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "tbx_fixed.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

DabPreviewMode dab_preview_mode;
uint8_t icon_drawing_flag = 0;

DabPreviewEngine& dab_preview_engine() {
  // One table is built on first use and returned by reference, so an entry replaced by a caller
  // stays in force for later draws.
  static DabPreviewEngine engine{display_brush_dab, display_brush_squeeze, brush_fpu};
  return engine;
}

void refresh_dab_preview(bool now) {
  redraw_bound_controls(kControlBrushDabPreview, now);
  erase_current_brush_ghost();
}

void cycle_dab_preview_mode(bool now) {
  DabPreviewMode& m = dab_preview_mode;
  // From both flags clear, the steps are squeeze, dab, both clear again, so the two are never set
  // together.
  if (m.show_dab) {
    m.show_dab = 0;
  } else if (m.show_squeeze) {
    m.show_squeeze = 0;
    m.show_dab = 1;
  } else {
    m.show_squeeze = 1;
  }
  refresh_dab_preview(now);
}

void draw_dab_preview(TbxHandle picture, const ShortRect*, int16_t message, uint32_t background,
                      int32_t weight) {
  erase_current_brush_ghost();
  // The ghost is already erased by now, even when nothing gets drawn.
  if (message != kDabPreviewDrawMessage || !picture) return;
  const int16_t rows = small_pixmap_rows(picture), columns = small_pixmap_columns(picture);
  uint32_t* pixels = small_pixmap_pixels(picture);
  if (!pixels || rows <= 0 || columns <= 0) return;
  const BrslEditArea* area = current_edit_area();
  // An icon does not depend on how the front document is zoomed.
  const int32_t zoom = !icon_drawing_flag && area && area->GetCanvas() ? area->GetCanvas()->view.zoom : 0x10000;
  std::fill_n(pixels, int32_t{rows} * columns, background);

  const BrushVariantRecord& b = current_brush_variant;
  const DabPreviewEngine& engine = dab_preview_engine();
  const int16_t row_bytes = static_cast<int16_t>(columns * 4);
  // A single-pixel dab shows the dab itself in whichever view is chosen.
  if (dab_preview_mode.show_dab || icon_drawing_flag || b.dab_type == brush::kDabSinglePixel) {
    // Radius 10 at zoom 0x8000 (one half) gives 5.0 in 16.16; a flat dab is then scaled by 0.9 to
    // about 4.5.
    int32_t size = tbx_fixed_mul(static_cast<int32_t>(std::trunc(b.radius * 65536.0 + 0.5)), zoom);
    if (is_flat_dab_type(b.dab_type)) size = tbx_fixed_mul(kFlatDabPreviewScale, size);
    engine.display_brush_dab(the_captured_dab.handle, size,
                             static_cast<int32_t>(std::trunc(b.base_angle * 65536.0 + 0.5)), pixels,
                             rows, columns, row_bytes);
  } else if (dab_preview_mode.show_squeeze) {
    engine.display_brush_squeeze(pixels, rows, columns, row_bytes, zoom);
  } else {
    engine.brush_fpu(pixels, rows, columns, row_bytes, zoom);
  }
  // Tinting comes last so that it darkens background and dab alike; 0x2300 is 8960 / 65536, about
  // 14% towards black.
  if (weight != 0) {
    const ShortRect bounds{0, 0, rows, columns};
    tint_small_pixmap_rect(picture, &bounds, 0x00000000, weight);
  }
}

void draw_dab_preview_tinted(TbxHandle picture, const ShortRect* rect, int16_t message, int32_t) {
  draw_dab_preview(picture, rect, message, kDabPreviewTintedBackground, kDabPreviewTintWeight);
}

void register_dab_preview_procedures() {
  // The area's picture is filled in the offscreen pass; the window pass has nothing to add.
  register_program_draw_procedure(kControlBrushDabPreview, [](TbxHandle picture, const ShortRect* rect, int16_t pass, bool*) {
    if (pass == kPaletteDrawOffscreenPass) draw_dab_preview(picture, rect, kDabPreviewDrawMessage, kDabPreviewTintedBackground, 0);
  });
  register_program_click_procedures(kToggleBrushDabPreviewCommand, [](rect_program_object*, const TbxEventRecord*) {
    cycle_dab_preview_mode(true);
    return int32_t{1};
  }, nullptr);
}

/*
 * Paints the grid one pixel row at a time. apply_grid_paper finds the target and its rectangle and
 * takes an undo checkpoint; then for each row it reads the image, has render_grid_paper_rows draw
 * the matching row of the pattern, and mixes the two under the selection mask. The pattern depends
 * only on the settings and canvas coordinates, so separately drawn rows join up and a layer's grid
 * lines up with the canvas's. The dialog, the painting and the session record share one static
 * settings record.
 */
#include "view/grid_paper.h"

#include <cmath>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/compositing/selection_blends.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "selection/operation_rect.h"
#include "tbx_memory.h"
#include "view/grid_options_dialog.h"

namespace {

constexpr int32_t kBusyCursor = 4;
constexpr int32_t kStandardCursor = -1;

// The band of whole pixels [first, first + width) a line starting at `at` covers.
int32_t band_start(float at) { return static_cast<int32_t>(std::floor(at)); }

// Lines are whole pixels wide: the thickness rounded, halves down, at least one.
int32_t line_width(float thickness) {
  int32_t n = static_cast<int32_t>(thickness);
  // Stepping up only past a half turns 2.5 into 2 and 2.6 into 3. A thickness of 0.3 gives 0,
  // which the minimum raises to 1 so that the line still shows.
  if (n < thickness - 0.5f) ++n;
  return n < 1 ? 1 : n;
}

// Where the first line at or before the rectangle's start lies, relative to that start.
float first_line(float offset, float spacing, float thickness, int32_t start) {
  // The floor finds the last grid position not past start; half the thickness comes off because
  // positions are line centres. With offset 0, spacing 10, thickness 2 and start 25 this is 20 - 1
  // - 25 = -6: that line ends before the rectangle, and the next, at 4, covers canvas pixels 29
  // and 30. Spacing is the divisor, so the caller checks first that it is above zero.
  return offset + spacing * std::floor((static_cast<float>(start) - offset) / spacing) - thickness * 0.5f -
         static_cast<float>(start);
}

// Two row buffers of the area's width, freed with the application.
struct RowBuffers {
  uint32_t* pixels = nullptr;
  uint32_t* pattern = nullptr;
  uint32_t* selection = nullptr;  // the canvas's row under a layer, for its mask
  explicit RowBuffers(int32_t width) {
    pixels = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
    pattern = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
    selection = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
  }
  // Frees whichever blocks were obtained, so a partly failed allocation needs no extra clean-up.
  // The struct owns them and must not be copied, or they would be freed twice.
  ~RowBuffers() {
    if (pixels) tbx_free_block(reinterpret_cast<TbxPtr>(pixels));
    if (pattern) tbx_free_block(reinterpret_cast<TbxPtr>(pattern));
    if (selection) tbx_free_block(reinterpret_cast<TbxPtr>(selection));
  }
  bool ready() const { return pixels && pattern && selection; }
};

}  // namespace

GridSettings& grid_paper_settings() {
  static GridSettings settings;
  return settings;
}

void render_grid_paper_rows(const GridSettings& s, uint32_t* buffer, const ShortRect& rect) {
  const int32_t w_px = rect.right - rect.left, h_px = rect.bottom - rect.top;
  if (!buffer || w_px <= 0 || h_px <= 0) return;
  // The background goes in before the spacing check, so a line grid with zero spacing still gives
  // a plain background.
  if (!s.transparent)
    for (int32_t i = 0; i < w_px * h_px; ++i) buffer[i] = s.background_colour;
  const int32_t width = line_width(s.thickness);
  const uint32_t colour = s.line_colour;
  // Kind 1 draws both directions, 2 only vertical lines, 3 only horizontal ones, and 4 squares at
  // the crossings, which needs both spacings. Another value leaves just the background.
  const bool columns = s.kind == 1 || s.kind == 2 || s.kind == 4;
  const bool rows = s.kind == 1 || s.kind == 3 || s.kind == 4;
  // A spacing that does not move on could never reach the rectangle's end.
  if ((columns && !(s.spacing_x > 0)) || (rows && !(s.spacing_y > 0))) return;
  const float cx = columns ? first_line(s.offset_x, s.spacing_x, s.thickness, rect.left) : 0;
  const float cy = rows ? first_line(s.offset_y, s.spacing_y, s.thickness, rect.top) : 0;
  // Bounds are half-open and clipped to the buffer, because the first line can begin at a negative
  // position and the last can run past the edge.
  auto fill = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > w_px ? w_px : x1;
    y1 = y1 > h_px ? h_px : y1;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) buffer[y * w_px + x] = colour;
  };
  if (s.kind == 1 || s.kind == 2)
    for (float c = cx; band_start(c) < w_px; c += s.spacing_x) fill(band_start(c), band_start(c) + width, 0, h_px);
  if (s.kind == 1 || s.kind == 3)
    for (float r = cy; band_start(r) < h_px; r += s.spacing_y) fill(0, w_px, band_start(r), band_start(r) + width);
  if (s.kind == 4)
    for (float r = cy; band_start(r) < h_px; r += s.spacing_y)
      for (float c = cx; band_start(c) < w_px; c += s.spacing_x)
        fill(band_start(c), band_start(c) + width, band_start(r), band_start(r) + width);
}

GridPaperFields grid_paper_fields(const GridSettings& s) {
  return GridPaperFields{{s.offset_x, s.offset_y, s.spacing_x, s.spacing_y, s.thickness},
                         {s.line_colour, s.background_colour},
                         {s.kind, s.units_x, s.units_y, s.thickness_units, static_cast<int16_t>(s.transparent ? 1 : 0)}};
}

void store_grid_paper_fields(const GridPaperFields& f, GridSettings& s) {
  s.offset_x = f.reals[0];
  s.offset_y = f.reals[1];
  s.spacing_x = f.reals[2];
  s.spacing_y = f.reals[3];
  s.thickness = f.reals[4];
  s.line_colour = f.colours[0];
  s.background_colour = f.colours[1];
  s.kind = f.words[0];
  s.units_x = f.words[1];
  s.units_y = f.words[2];
  s.thickness_units = f.words[3];
  s.transparent = static_cast<uint8_t>(f.words[4] & 0xFF);
}

void record_grid_paper() {
  const GridPaperFields f = grid_paper_fields(grid_paper_settings());
  // The payload is 20 bytes of reals, 8 of colours and 10 of words, which leaves 8 of the 46 for
  // the header. The chunks go out in the order in which the script handler reads them.
  const ScriptRecordHeader header{kGridPaperOpcode, 0, kGridPaperRecordLength};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(f.reals, sizeof f.reals, kScriptFloats);
  record_to_all_sessions(f.colours, sizeof f.colours, kScriptColours);
  record_to_all_sessions(f.words, sizeof f.words, kScriptWords);
}

bool apply_grid_paper(bool interactive) {
  canvas* c = current_canvas;
  if (!c) return false;
  GridSettings& settings = grid_paper_settings();
  if (interactive && !run_grid_options_dialog(&settings)) return false;
  uint8_t plain = 0, on_layer = 0;
  if (!compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false)) return false;
  picture* target = c;
  ShortRect area = c->operation_rect;
  int16_t offset_h = 0, offset_v = 0;
  if (on_layer && c->current_layer) {
    cruiser* l = c->current_layer;
    if (l->kind == kind_group) return false;
    if (l->kind != kind_image_layer) {
      // A layer of another kind has to be committed before its pixels can be painted, and only the
      // interactive path goes through the confirming call. The current layer is read again
      // afterwards because the commit may have put another object in its place.
      if (!(interactive ? confirm_commit_layer(l) : commit_layer(l))) return false;
      l = c->current_layer;
    }
    target = dynamic_cast<picture*>(l);
    if (!target) return false;
    area = target->op_rect_local;
    offset_h = target->origin_h;
    offset_v = target->origin_v;
  }
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db) return false;
  RowBuffers rows(width);
  if (!rows.ready()) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // Taken before the first pixel is written, since stopping half-way relies on it to put the image
  // back.
  if (target == c) checkpoint_canvas_pixels(c, area, kGridPaperOpcode);
  else checkpoint_current_layer(c, &area, kGridPaperOpcode);
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 1, kGridPaperProgressTitle);
  begin_progress(title);
  set_cursor_by_id(kBusyCursor, 0);
  // Painting set to go outside the selection paints where the mask leaves the pixels unselected,
  // as the other effects do.
  const bool outside = !plain && painting_outside_selection(c);
  for (int16_t v = area.top; v < area.bottom; ++v) {
    db->pb_get(v, area.left, static_cast<int16_t>(width), rows.pixels);
    // Adding the layer's origin turns its own coordinates into canvas ones: with origin_v 30, the
    // layer's row 5 is drawn as canvas row 35.
    const ShortRect row{static_cast<int16_t>(v + offset_v), static_cast<int16_t>(area.left + offset_h),
                        static_cast<int16_t>(v + offset_v + 1), static_cast<int16_t>(area.right + offset_h)};
    render_grid_paper_rows(settings, rows.pattern, row);
    // Outside a plain rectangle the canvas's top byte says how unselected a pixel is; a layer's
    // own top byte is its transparency, so a layer takes the canvas's under it.
    const uint32_t* selection = rows.pixels;
    if (!plain && target != c) {
      c->plane_database(plane_colour)->pb_get_extended(row.top, row.left, static_cast<int16_t>(width), rows.selection);
      selection = rows.selection;
    }
    for (int32_t i = 0; i < width; ++i) {
      const uint32_t pixel = rows.pixels[i], top = pixel & 0xFF000000u;
      // From here 0 means paint fully and 0xFF leave alone. The mask is read before rows.pixels[i]
      // is written because selection may point at that same buffer.
      const uint32_t mask = outside ? 0xFF - (selection[i] >> 24) : selection[i] >> 24;
      const uint32_t paint = rows.pattern[i] & 0x00FFFFFFu;
      // The last argument of the blend is the paint's share: mask 64 gives 65535 - 16448 = 49087,
      // about three quarters. Putting top back keeps the target's own top byte, so the paint
      // alters neither the canvas's selection nor a layer's transparency.
      if (plain || mask == 0) rows.pixels[i] = paint | top;
      else if (mask != 0xFF) rows.pixels[i] = blend_rgb(pixel, paint, 65535 - 257 * mask) | top;
    }
    db->pb_put(v, area.left, static_cast<int16_t>(width), rows.pixels);
    const int64_t done = int64_t{v - area.top} * 65536 / height;
    if (set_progress(static_cast<uint16_t>(done > 0xFFFF ? 0xFFFF : done), true)) {  // the user stopped it
      end_progress();
      // Takes back the rows already written; returning here also skips the change mark and the
      // session record, which belong to finished runs.
      undo_last_operation(true);
      set_cursor_by_id(kStandardCursor, 0);
      return false;
    }
  }
  end_progress();
  set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  update_menu_state();
  set_cursor_by_id(kStandardCursor, 0);
  record_grid_paper();
  return true;
}

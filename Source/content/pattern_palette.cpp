/*
 * Draws the current pattern as it tiles and lets the user drag the point the preview starts from.
 * The palette's two areas are registered with a click and a draw procedure each. A drag changes
 * the shared origin and asks for the preview to be redrawn, which leads through
 * pattern_preview_draw to draw_current_pattern, where the new origin is read. The origin is
 * static, so it outlasts a single drag or redraw.
 */
#include "content/pattern_palette.h"

#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "content/pattern_controls.h"
#include "content/pattern_selector.h"
#include "content/selector_areas.h"
#include "document/tree/picture.h"
#include "palettes/hidden_palettes.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "PicDB/picture_database.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int16_t kMouseStillDown = 5;

// Rounds down where plain division rounds toward zero, for a positive b. With b = 100, -1 gives
// -1, -100 gives -1 and -101 gives -2, so tiles left of or above zero are numbered without a gap.
int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The position inside the tile that floor_div numbers, in 0 to b - 1 for a positive b: wrap(-1,
// 100) is 99.
int32_t wrap(int32_t a, int32_t b) { return ((a % b) + b) % b; }

int32_t current_pattern_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  return selector_area_click(pattern_selector(), area, event);
}

int32_t current_pattern_draw(quickdraw_rect_object* area) { return selector_area_draw(pattern_selector(), area); }

int32_t pattern_preview_draw(quickdraw_rect_object* area) { return draw_pixels_in_area(area, draw_current_pattern); }

}  // namespace

PatternOrigin& pattern_origin() {
  static PatternOrigin origin;
  return origin;
}

void draw_current_pattern(uint32_t* pixels, int32_t rows, int32_t columns) {
  picture* pattern = current_pattern_picture();
  IPictureDatabase* db = pattern ? pattern->plane_database(plane_colour) : nullptr;
  // A size of zero must stop here, since floor_div and wrap divide by the height and width below.
  if (!db || pattern->height <= 0 || pattern->width <= 0) {
    std::fill(pixels, pixels + static_cast<size_t>(rows) * columns, kWhite);
    return;
  }
  const int32_t height = pattern->height, width = pattern->width;
  const int16_t type = pattern->wrap_values[0], shift = pattern->wrap_values[1];
  std::vector<uint32_t> tile_row(static_cast<size_t>(width));
  const PatternOrigin& origin = pattern_origin();
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t v = origin.row + y;
    uint32_t* out = pixels + static_cast<size_t>(y) * columns;
    if (type == 3) {
      // Each column of tiles drops by the offset: the row read depends on the tile column.
      for (int32_t x = 0; x < columns; ++x) {
        const int32_t h = origin.column + x;
        // With a 100 high, 50 wide tile and a shift of 20, h = 60 and v = 0 lie in tile column 1
        // and read row 20, column 10. At h = -10 the tile column is -1, and the row is wrap(-20,
        // 100) = 80.
        const int32_t row = wrap(v + shift * floor_div(h, width), height);
        db->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(wrap(h, width)), 1, out + x);
      }
      continue;
    }
    // For the other types an output line comes from a single pattern row, so that row is read once
    // and repeated across the line.
    db->pb_get(static_cast<int16_t>(wrap(v, height)), 0, static_cast<int16_t>(width), tile_row.data());
    // With a 50 high, 100 wide tile and a shift of 30, v = 60 lies in tile row 1 and starts at 30;
    // with the origin at 0, x = 80 then reads column 110 wrapped to 10.
    const int32_t start = type == 2 ? shift * floor_div(v, height) : 0;
    for (int32_t x = 0; x < columns; ++x) out[x] = tile_row[static_cast<size_t>(wrap(origin.column + x + start, width))];
  }
  // The preview shows the colours the pattern paints with, as the clone sampler reads them: the
  // top byte is a layer's transparency but a document's selection mask, so a pattern captured
  // from a selected part of a document holds 255 there; empty pattern pixels are white already.
  for (size_t i = 0; i < static_cast<size_t>(rows) * columns; ++i) pixels[i] &= kWhite;
}

int32_t track_pattern_origin(quickdraw_rect_object* area, const TbxEventRecord* event) {
  set_cursor_by_id(kPatternOriginCursor, 0);
  ShortPoint at = event ? event->where : ShortPoint{};
  TbxCGrafPort* port = area ? area->Port() : tbx_current_port();
  PatternOrigin& origin = pattern_origin();
  for (;;) {
    ShortPoint now = at;
    int16_t result = 0;
    wait_for_mouse_change(port, &now, &result);
    if (now.v != at.v || now.h != at.h) {
      // A move from 10 to 14 lowers the origin by 4, so what was drawn at x appears at x + 4 and
      // the pattern follows the pointer. A negative origin is fine, as the drawing wraps it.
      origin.row = static_cast<int16_t>(origin.row + (at.v - now.v));
      origin.column = static_cast<int16_t>(origin.column + (at.h - now.h));
      redraw_bound_controls(kPatternPreviewControl, true);
      at = now;
    }
    // Tested after the move is applied, so movement reported together with the button's release
    // still counts.
    if (result != kMouseStillDown) break;
  }
  set_cursor_by_id(kArrowCursor, 0);
  return 1;
}

bool open_patterns_palette() {
  if (!open_hidden_palette(kPatternsPalette, kPatternsPaletteResource)) return false;
  refresh_pattern_type_controls();
  const picture* pattern = current_pattern_picture();
  set_bound_controls_short(kPatternRowsControl, pattern ? pattern->height : 0, false);
  set_bound_controls_short(kPatternColumnsControl, pattern ? pattern->width : 0, false);
  return true;
}

void close_patterns_palette() { close_numbered_palette(kPatternsPalette); }

void init_pattern_palette_objects() {
  register_area_procedures(kCurrentPatternControl, current_pattern_click, current_pattern_draw);
  register_area_procedures(kPatternPreviewControl, track_pattern_origin, pattern_preview_draw);
  register_pattern_sliders();
}

/*
 * Draws a weave as a grid of cells, one per crossing of a warp end and a weft pick, each as wide
 * as a warp thread plus its gap and as high as a weft thread plus its gap. The drawdown says which
 * thread is on top in a cell, and the repeating colour sequences say what colour it has. A fill
 * runs as begin, rows, end: begin keeps the rectangle and sizes the current weave's drawdown, each
 * row is rendered as an area one pixel high, and end frees the drawdown. The control's preview
 * uses the same renderer.
 */
#include "effects/weaves/weave_render.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "document/tree/document_changes.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "tbx_memory.h"

namespace {

// Holds the rectangle of the running fill between weave_fill_begin and weave_fill_row, so one fill
// can run at a time.
ShortRect& fill_rectangle() {
  static ShortRect rect{};
  return rect;
}

// The sizes that decide a shaded cell's zones, from the thread sizes.
struct CellZones {
  int32_t T, xs, xb;   // warp thread width; ends of the shadow zones beside it
  int32_t Tp, ys, yb;  // weft thread height; ends of the shadow zones below it
};

// The near shadow takes a third of the gap and the far one two thirds, capped at half and at one
// whole thread width. With width 6 and gap 6, xs is 8 and xb is 10; with width 2 and gap 1, both
// are 2 and no shadow appears.
CellZones zones_of(const WeaveDraft& w) {
  const int32_t T = w.warp_width, g = w.warp_gap, Tp = w.weft_height, gp = w.weft_gap;
  return {T,  std::min(T + T / 2, T + g / 3),    std::min(2 * T, T + 2 * g / 3),
          Tp, std::min(Tp + Tp / 2, Tp + gp / 3), std::min(2 * Tp, Tp + 2 * gp / 3)};
}

struct CellColours {
  uint32_t warp, weft, shade_warp, shade_weft, background, shadow;
};

// The colour of pixel (x, y) of a shaded cell, measured from the cell's top-left corner.
uint32_t shaded_pixel(const CellZones& z, const CellColours& c, bool warp_up, int32_t x, int32_t y) {
  // The raised warp runs the full height of the cell, so the weft shows just in the gap beside it,
  // darkened next to the warp.
  if (warp_up) {
    if (x < z.T) return c.warp;
    if (y < z.Tp) return x < z.xs ? c.shade_weft : c.weft;
    if (y < z.yb) return c.shadow;
    return x < z.xb ? c.shadow : c.background;
  }
  // The raised weft crosses the whole cell, gap included, and the warp comes out below it, first
  // darkened.
  if (y < z.Tp) return c.weft;
  if (y < z.ys) return x < z.T ? c.shade_warp : c.shadow;
  if (y < z.yb) return x < z.T ? c.warp : c.shadow;
  if (x < z.T) return c.warp;
  return x < z.xb ? c.shadow : c.background;
}

}  // namespace

uint32_t weave_shade(uint32_t colour) {
  // 0x80808080 gives 0x00555555, since 128 * 2 / 3 is 85.
  const uint32_t r = ((colour >> 16) & 0xFF) * 2 / 3, g = ((colour >> 8) & 0xFF) * 2 / 3, b = (colour & 0xFF) * 2 / 3;
  return r << 16 | g << 8 | b;
}

bool render_weave(WeaveDraft* weave, const ShortRect& area, uint32_t* buffer, int32_t row_stride,
                  const ShortRect& buffer_rect) {
  // An empty area or a null buffer counts as drawn; a null weave is a failure.
  if (!weave || !buffer || area.bottom <= area.top || area.right <= area.left) return weave != nullptr;
  const int32_t C = std::max(1, weave->warp_width + weave->warp_gap);
  const int32_t B = std::max(1, weave->weft_height + weave->weft_gap);
  // Counted from pattern point 0, not from the area's edge, because the drawdown is indexed from
  // there: right edge 10 with cells 3 wide needs ends 0 to 3, so 4.
  const int32_t ends = (area.right - 1) / C + 1, picks = (area.bottom - 1) / B + 1;
  if (!weave->drawdown || weave->drawdown_ends < ends || weave->drawdown_picks < picks) {
    weave->end_count = static_cast<int16_t>(std::min<int32_t>(ends, INT16_MAX));
    weave->pick_count = static_cast<int16_t>(std::min<int32_t>(picks, INT16_MAX));
    build_drawdown(weave);
    if (!weave->drawdown) return false;
  }
  const bool shaded = weave->fiber_type == kShadedFiber;
  const CellZones z = zones_of(*weave);
  CellColours colours{};
  colours.background = weave->background;
  colours.shadow = weave_shade(weave->background);
  for (int32_t i = area.top / B; i < picks; ++i) {
    // Colours repeat along the picks; an empty sequence shows the background and also keeps the
    // remainder from dividing by zero.
    colours.weft = weave->weft_colour_count > 0 ? weave->weft_colours[i % weave->weft_colour_count] : weave->background;
    colours.shade_weft = weave_shade(colours.weft);
    const int32_t top = std::max<int32_t>(i * B, area.top), bottom = std::min<int32_t>((i + 1) * B, area.bottom);
    for (int32_t j = area.left / C; j < ends; ++j) {
      colours.warp =
          weave->warp_colour_count > 0 ? weave->warp_colours[j % weave->warp_colour_count] : weave->background;
      colours.shade_warp = weave_shade(colours.warp);
      const bool up = drawdown_warp_up(weave, i, j);
      const int32_t left = std::max<int32_t>(j * C, area.left), right = std::min<int32_t>((j + 1) * C, area.right);
      for (int32_t y = top; y < bottom; ++y) {
        // Shifted so that row can be indexed by the pattern's own x.
        uint32_t* row = buffer + static_cast<int64_t>(buffer_rect.top + y - area.top) * row_stride +
                        (buffer_rect.left - area.left);
        // Flat fibre paints the gaps too, in the upper thread's colour.
        if (!shaded) {
          std::fill(row + left, row + right, up ? colours.warp : colours.weft);
          continue;
        }
        for (int32_t x = left; x < right; ++x) row[x] = shaded_pixel(z, colours, up, x - j * C, y - i * B);
      }
    }
  }
  return true;
}

bool weave_fill_begin(const ShortRect& fill_rect) {
  fill_rectangle() = fill_rect;
  WeaveDraft* weave = current_weave();
  if (!weave) {
    user_abort_requested = 1;
    return false;
  }
  // One end and one pick per pixel is at least what any cell size needs, so rows inside the
  // rectangle do not rebuild the drawdown.
  weave->end_count = static_cast<int16_t>(std::max(1, fill_rect.right - fill_rect.left));
  weave->pick_count = static_cast<int16_t>(std::max(1, fill_rect.bottom - fill_rect.top));
  build_drawdown(weave);
  if (!weave->drawdown) return false;
  prep_desired_memory();
  return true;
}

void weave_fill_row(int16_t v, int16_t h, int16_t n, uint32_t* out) {
  WeaveDraft* weave = current_weave();
  if (!weave || n <= 0) return;
  const ShortRect& f = fill_rectangle();
  const int32_t height = std::max(1, f.bottom - f.top);
  // Rows outside the rectangle repeat its first or last row; columns left of it start at column 0.
  const auto row = static_cast<int16_t>(std::clamp<int32_t>(v - f.top, 0, height - 1));
  const auto column = static_cast<int16_t>(std::max<int32_t>(0, h - f.left));
  const ShortRect area{row, column, static_cast<int16_t>(row + 1), static_cast<int16_t>(column + n)};
  const ShortRect at{0, 0, 1, n};
  if (!render_weave(weave, area, out, n, at)) std::fill(out, out + n, weave->background & 0x00FFFFFF);
}

WeaveDraft* weave_fill_end() {
  WeaveDraft* weave = current_weave();
  if (weave && weave->drawdown) {
    tbx_free_block(weave->drawdown);
    // The null pointer and zero counts make the next render_weave build a new drawdown.
    weave->drawdown = nullptr;
    weave->drawdown_ends = weave->drawdown_picks = 0;
  }
  return weave;
}

void draw_weave_preview(uint32_t* pixels, int32_t rows, int32_t columns, int16_t phase) {
  if (phase != 2 || !pixels || rows <= 0 || columns <= 0) return;
  WeaveDraft* weave = current_weave();
  const ShortRect area{0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(columns)};
  if (!weave || !render_weave(weave, area, pixels, columns, area))
    std::fill(pixels, pixels + static_cast<int64_t>(rows) * columns, 0xFFFFFFFFu);
}

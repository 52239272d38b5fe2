#include "app/dialogs/effect_preview.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "app/graphics/port_scopes.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "RgbColor16.h"
#include "selection/channel_list.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxBitMap.h"
#include "TbxEventRecord.h"

namespace {

EffectPreviewState g_preview;

int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
int16_t width_of(const ShortRect& r) { return s16(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return s16(r.bottom - r.top); }

bool active() { return g_preview.previewed && g_preview.display_map && g_preview.result_map; }

uint32_t* pixels_of(TbxPixMapHandle map) { return static_cast<uint32_t*>((*map)->baseAddr); }
int16_t map_width(TbxPixMapHandle map) { return width_of((*map)->bounds); }
int16_t map_height(TbxPixMapHandle map) { return height_of((*map)->bounds); }

bool mask_target(CanvasMaskTarget* out) {
  const SelectionObject* edited = canvas_mask_target(current_canvas);
  if (!edited) return false;
  out->kind = edited->type;
  out->database = edited->channel->mask_plane.database();
  return out->database && out->kind >= 2 && out->kind <= 4;
}

// Clamps the pan offsets and answers the visible area in picture coordinates.
ShortRect visible_area() {
  EffectPreviewState& p = g_preview;
  const int16_t sw = width_of(p.source_rect), sh = height_of(p.source_rect);
  const int16_t vw = std::min(width_of(p.preview_rect), sw), vh = std::min(height_of(p.preview_rect), sh);
  p.pan_h = s16(std::clamp<int32_t>(p.pan_h, 0, std::max(0, sw - vw)));
  p.pan_v = s16(std::clamp<int32_t>(p.pan_v, 0, std::max(0, sh - vh)));
  return ShortRect{s16(p.source_rect.top + p.pan_v), s16(p.source_rect.left + p.pan_h),
                   s16(p.source_rect.top + vh + p.pan_v), s16(p.source_rect.left + vw + p.pan_h)};
}

ShortRect moved_by_position(ShortRect r, const picture* pic) {
  if (pic && !pic->is_canvas) {
    r.top = s16(r.top + pic->origin_v), r.bottom = s16(r.bottom + pic->origin_v);
    r.left = s16(r.left + pic->origin_h), r.right = s16(r.right + pic->origin_h);
  }
  return r;
}

void whiten(uint32_t* from, size_t count) { std::fill(from, from + count, kPreviewWhite); }

// Reads one database row into out for the area's row, only where the database has pixels (its
// accessors do not check); what lies outside stays as it was.
template <typename Read>
void read_inside(int16_t extent_h, int16_t extent_w, int16_t row, int16_t left, int16_t count, uint32_t* out,
                 Read read) {
  if (row < 0 || row >= extent_h) return;
  const int16_t from = std::max<int16_t>(left, 0);
  const int16_t to = s16(std::min<int32_t>(left + count, extent_w));
  if (to > from) read(row, from, s16(to - from), out + (from - left));
}

// Fills the map (row width w) with the visible area: one row producer per row, white tails and
// white rows below.
template <typename Row>
void fill_rows(uint32_t* pixels, int16_t map_h, int16_t w, const ShortRect& area, Row produce) {
  const int16_t vw = std::min(width_of(area), w);
  for (int16_t r = 0; r < map_h; ++r) {
    uint32_t* row = pixels + static_cast<size_t>(r) * w;
    whiten(row, static_cast<size_t>(w));
    if (r < height_of(area) && vw > 0) produce(s16(area.top + r), area.left, vw, row);
  }
}

void read_mask_row(const CanvasMaskTarget& target, int16_t row, int16_t left, int16_t count, uint32_t* out) {
  const EffectPreviewState& p = g_preview;
  if (p.mask_mode == 0 && current_canvas) {
    // The mask value then replaces the low byte of each canvas pixel.
    if (IPictureDatabase* pixels = current_canvas->plane_database(plane_colour)) {
      const int16_t cv = s16(row + (p.previewed->is_canvas ? 0 : p.previewed->origin_v));
      const int16_t ch = s16(left + (p.previewed->is_canvas ? 0 : p.previewed->origin_h));
      read_inside(current_canvas->height, current_canvas->width, cv, ch, count, out,
                  [&](int16_t r, int16_t c, int16_t n, uint32_t* o) { pixels->pb_get(r, c, n, o); });
    }
  }
  // A mask covers its picture.
  read_inside(p.previewed->height, p.previewed->width, row, left, count, out, [&](int16_t r, int16_t c, int16_t n, uint32_t* o) {
    target.database->pb_get_mask(r, c, n, o, p.mask_mode, false);
  });
}

void read_composite_rows(uint32_t* pixels, int16_t map_h, int16_t w, const ShortRect& area) {
  reset_layer_pick_cache();
  const ShortRect in_canvas = moved_by_position(area, g_preview.previewed);
  fill_rows(pixels, map_h, w, in_canvas, [](int16_t row, int16_t left, int16_t n, uint32_t* out) {
    read_composite_row(current_canvas, row, left, n, out);
  });
}

// What panning shows: the composite, or the edited mask as grey.
void read_preview_composite() {
  EffectPreviewState& p = g_preview;
  const ShortRect area = visible_area();
  uint32_t* display = pixels_of(p.display_map);
  const int16_t w = map_width(p.display_map), h = map_height(p.display_map);
  CanvasMaskTarget target;
  if (p.top_bytes_changed || !mask_target(&target)) {
    read_composite_rows(display, h, w, area);
    return;
  }
  fill_rows(display, h, w, area, [&](int16_t row, int16_t left, int16_t n, uint32_t* out) {
    read_mask_row(target, row, left, n, out);
    for (int16_t i = 0; i < n; ++i) {
      const uint32_t v = p.mask_mode != 0 ? out[i] >> 24 : out[i] & 0xFF;
      out[i] = v * 0x010101;
    }
  });
}

void free_maps() {
  dispose_pixmap32(g_preview.display_map);
  dispose_pixmap32(g_preview.result_map);
  g_preview.display_map = g_preview.result_map = nullptr;
}

ShortPoint local_point(ShortPoint global) {
  tbx_set_current_port(&g_preview.dialog->port);
  tbx_screen_to_port_point(&global);
  return global;
}

}  // namespace

const EffectPreviewState& effect_preview_state() { return g_preview; }
void set_preview_pick_enabled(bool enabled) { g_preview.pick_enabled = enabled ? 1 : 0; }

bool begin_effect_preview(TbxDialogPtr dialog, picture* previewed, const ShortRect* source_rect,
                          const ShortRect* preview_rect, uint8_t top_bytes_changed, uint8_t direct_result,
                          uint8_t remember_as_alternate) {
  if (!source_rect || !preview_rect) return false;
  // The maps of a preview still running would be lost otherwise.
  end_effect_preview();
  EffectPreviewState& p = g_preview;
  if (remember_as_alternate) p.alternate = previewed;
  const int16_t sw = width_of(*source_rect), sh = height_of(*source_rect);
  const int16_t pw = width_of(*preview_rect), ph = height_of(*preview_rect);
  p.pan_h = sw >= pw ? s16(sw / 2 - pw / 2) : 0;
  p.pan_v = sh >= ph ? s16(sh / 2 - ph / 2) : 0;
  p.dialog = dialog;
  p.previewed = previewed;
  p.preview_rect = *preview_rect;
  p.top_bytes_changed = top_bytes_changed;
  p.direct_result = direct_result;
  p.pick_enabled = 0;
  if (!previewed) return true;
  p.display_map = new_pixmap32(ph, pw);
  p.result_map = p.display_map ? new_pixmap32(ph, pw) : nullptr;
  if (!p.display_map || !p.result_map) {
    free_maps();
    p.previewed = nullptr;
    return false;
  }
  p.source_rect = *source_rect;
  p.mask_mode = 3;
  return true;
}

void end_effect_preview() {
  free_maps();
  g_preview.previewed = nullptr;
  // The dialog is closed soon after; a later redraw or invalidation must not reach its port.
  g_preview.dialog = nullptr;
}

uint32_t* fill_preview_source_pixmap() {
  EffectPreviewState& p = g_preview;
  if (!p.result_map) return nullptr;
  p.row_width = map_width(p.result_map);
  if (!active()) return nullptr;
  const ShortRect area = visible_area();
  uint32_t* result = pixels_of(p.result_map);
  const int16_t w = p.row_width, h = map_height(p.result_map);
  CanvasMaskTarget target;
  if (!mask_target(&target)) {
    IPictureDatabase* plane = p.previewed->plane_database(plane_colour);
    fill_rows(result, h, w, area, [&](int16_t row, int16_t left, int16_t n, uint32_t* out) {
      if (!plane) return;
      read_inside(p.previewed->height, p.previewed->width, row, left, n, out,
                  [&](int16_t r, int16_t c, int16_t k, uint32_t* o) { plane->pb_get(r, c, k, o); });
    });
  } else {
    fill_rows(result, h, w, area, [&](int16_t row, int16_t left, int16_t n, uint32_t* out) {
      read_mask_row(target, row, left, n, out);
    });
  }
  return result;
}

int16_t fill_row_tail_white(uint32_t* row, int16_t count) {
  const int16_t width = g_preview.row_width;
  if (row && count < width) whiten(row + std::max<int16_t>(count, 0), static_cast<size_t>(width - std::max<int16_t>(count, 0)));
  return width;
}

void copy_preview_source_rows(uint32_t* next_row, int16_t rows_written) {
  EffectPreviewState& p = g_preview;
  if (!active()) return;
  uint32_t* result = pixels_of(p.result_map);
  const int16_t w = map_width(p.result_map), h = map_height(p.result_map);
  uint32_t* end = result + static_cast<size_t>(w) * h;
  if (rows_written < h && next_row) {
    // Never past the map, whatever the effect reports.
    uint32_t* from = std::clamp(next_row, result, end);
    const size_t count = static_cast<size_t>(h - std::max<int16_t>(rows_written, 0)) * p.row_width;
    whiten(from, std::min(count, static_cast<size_t>(end - from)));
  }
  uint32_t* display = pixels_of(p.display_map);
  CanvasMaskTarget target;
  if (p.direct_result || mask_target(&target)) {
    std::copy(result, end, display);
    return;
  }
  // Beyond a visible area smaller than the preview the display shows the result's white margin,
  // as it does while panning. The layers below and above show through the result as they will
  // once it is applied, through its own transparency when the effect changes that. Such an effect
  // can paint a layer beyond the bounds of what it held (a fill of an empty part does), so the
  // result is then shown over the layer's whole plane, as the layer will be once it grows.
  std::copy(result, end, display);
  reset_layer_pick_cache();
  composite_area_with_replacement(current_canvas, display, h, w, moved_by_position(visible_area(), p.previewed), result,
                                  p.top_bytes_changed, p.previewed, p.top_bytes_changed);
}

void show_preview_unchanged() {
  if (!fill_preview_source_pixmap()) return;
  // Every row of the result map already holds the source.
  copy_preview_source_rows(nullptr, map_height(g_preview.result_map));
}

void draw_effect_preview() {
  EffectPreviewState& p = g_preview;
  if (!p.dialog) return;
  tbx_set_current_port(&p.dialog->port);
  if (!active()) {
    set_fore_color_packed(kPreviewGrey);
    tbx_fill_rect(&p.preview_rect);
    set_fore_color_packed(0);
    return;
  }
  draw_pixmap_in_dialog(p.display_map, p.dialog, p.preview_rect);
}

void render_effect_preview(const std::function<void(picture* shown, const ShortRect& area)>& render) {
  constexpr int32_t kBusyCursor = 4;
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  if (shown) render(shown, rect);
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

ShortRect preview_area_within_reach(const ShortRect& shown, int32_t reach) {
  if (!active()) return shown;
  const ShortRect& whole = g_preview.source_rect;
  const int32_t by = std::clamp<int32_t>(reach, 0, INT16_MAX);
  const auto grown = [by](int32_t edge, int32_t sign, int16_t lo, int16_t hi) {
    return static_cast<int16_t>(std::clamp<int32_t>(edge + sign * by, lo, hi));
  };
  return ShortRect{grown(shown.top, -1, whole.top, whole.bottom), grown(shown.left, -1, whole.left, whole.right),
                   grown(shown.bottom, 1, whole.top, whole.bottom), grown(shown.right, 1, whole.left, whole.right)};
}

ShortRect preview_shown_part(const ShortRect& area, const ShortRect* shown) {
  if (!shown) return area;
  return ShortRect{std::max(area.top, shown->top), std::max(area.left, shown->left), std::min(area.bottom, shown->bottom),
                   std::min(area.right, shown->right)};
}

void render_effect_preview(int32_t reach,
                           const std::function<void(picture* shown, const ShortRect& area, const ShortRect& visible)>& render) {
  render_effect_preview([&](picture* shown, const ShortRect& visible) {
    render(shown, preview_area_within_reach(visible, reach), visible);
  });
}

void draw_pixmap_in_dialog(TbxPixMapHandle map, TbxDialogPtr dialog, const ShortRect& to) {
  if (!map || !dialog) return;
  // Black on white, so that the copy takes the colours as they stand.
  RgbColor16 fore, back;
  tbx_get_fore_color(&fore);
  tbx_get_back_color(&back);
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  const ShortRect from = (*map)->bounds;
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*dialog->port.portPixMap),
                  &from, &to, kTbxDitherCopy, nullptr);
  tbx_set_fore_color(&fore);
  tbx_set_back_color(&back);
}

void invalidate_effect_preview() {
  if (!g_preview.dialog) return;
  PortScope scope(&g_preview.dialog->port);
  tbx_request_redraw_rect(&g_preview.preview_rect);
}

bool preview_track_click(const TbxEventRecord* event) {
  EffectPreviewState& p = g_preview;
  if (!active() || !event || !p.dialog) return false;
  ShortPoint last = local_point(event->where);
  if (!tbx_point_in_rect(last, &p.preview_rect)) return false;
  set_cursor_by_id(kPreviewPanCursor, 0);
  for (;;) {
    ShortPoint now;
    int16_t result = 0;
    wait_for_mouse_change(&p.dialog->port, &now, &result);
    if (result != kMouseMoved) break;
    // Dragging to the right shows more of the left.
    p.pan_h = s16(p.pan_h - (now.h - last.h));
    p.pan_v = s16(p.pan_v - (now.v - last.v));
    last = now;
    visible_area();
    read_preview_composite();
    draw_effect_preview();
  }
  set_cursor_by_id(-1, 0);
  invalidate_effect_preview();
  return true;
}

void preview_update_cursor(const TbxEventRecord* event) {
  EffectPreviewState& p = g_preview;
  if (!active() || !event || !p.dialog) return;
  PortScope scope;
  const ShortPoint at = local_point(event->where);
  if (!tbx_point_in_rect(at, &p.preview_rect)) {
    set_cursor_by_id(-1, 0);
    return;
  }
  set_cursor_by_id(p.pick_enabled && (event->modifiers & kTbxCmdKey) ? kPreviewPickCursor : kPreviewPanCursor, 0);
}

void preview_source_rect(picture** out_picture, ShortRect* out_rect, bool alternate) {
  if (!out_picture) return;
  picture* shown = active() ? (alternate ? g_preview.alternate : g_preview.previewed) : nullptr;
  *out_picture = shown;
  if (shown && out_rect) *out_rect = visible_area();
}

bool get_preview_pixel(ShortPoint point, uint32_t* out_pixel) {
  const EffectPreviewState& p = g_preview;
  if (!active() || !out_pixel || !tbx_point_in_rect(point, &p.preview_rect)) return false;
  const int32_t w = width_of(p.preview_rect);
  *out_pixel = pixels_of(p.display_map)[static_cast<size_t>(point.v - p.preview_rect.top) * w +
                                        (point.h - p.preview_rect.left)];
  return true;
}

void set_preview_mask_mode(int16_t mode) { g_preview.mask_mode = mode; }

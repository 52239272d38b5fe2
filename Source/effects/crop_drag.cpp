/*
 * Turns presses and drags of the crop tool into a rectangle and keeps it visible. A press is
 * hit-tested to pick an anchor and perhaps a held side length, then a drag loop rebuilds the
 * rectangle from the anchor and the pointer. The rectangle lives in the canvas's crop block, which
 * the drawing and marquee functions fetch anew from the view's canvas. The rubber band and the
 * marquee's timing sit in one static shared by all windows. The marquee is hidden before the first
 * band is drawn, and marches again through later calls to animate_crop_marquee.
 */
#include "effects/crop_drag.h"

#include <algorithm>
#include <cmath>

#include "RgbColor16.h"
#include "TbxCGrafPort.h"
#include "TbxEventRecord.h"
#include "TbxPattern.h"
#include "TbxWindowRecord.h"
#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "effects/crop_command.h"
#include "effects/crop_settings.h"
#include "selection/ants/marching_ants.h"
#include "selection/ratio_rectangles.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_readouts.h"
#include "selection/xor_lines.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tools/point_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kCropMargin = 4;
constexpr int32_t kCropCursor = 2;

// The rubber band on screen and the marquee's step, for every window.
struct CropOutline {
  RectBandState band;
  // Tick count of the last marquee step; 0 until the first one, which is therefore never held
  // back.
  uint32_t last_step = 0;
};
CropOutline& outline() {
  static CropOutline o;
  return o;
}

// Pattern k: the selection marquee's dashes at phase k, so that stepping through the phases
// marches them the same way.
TbxPattern marching_pattern(uint8_t k) {
  TbxPattern p;
  for (int32_t y = 0; y < 8; ++y) p.rows[y] = static_cast<uint8_t>(marquee_dash_mask(y, k));
  return p;
}

// Image pixels under one screen pixel when the view is zoomed out, else 1.
int16_t pixel_step(const BrslEditArea* area) {
  // Zoom is 16.16 with 0x10000 as 1:1, so this is its reciprocal, rounded: 0x8000 (half size)
  // gives 0x20000 and then 2, while 0xC000 gives 1. The dividend is 2 to the 32nd, hence the
  // 64-bit arithmetic; a zoom of 0 leaves early, before the division.
  const int32_t zoom = area->Zoom();
  if (zoom >= 0x10000 || zoom <= 0) return 1;
  return static_cast<int16_t>(std::max<int64_t>(1, (int64_t{0x10000} * 0x10000 / zoom + 0x8000) >> 16));
}

// The pointer snapped and in whole document pixels.
ShortPoint doc_pixel(DocMousePoint& point, ShortPoint window) {
  const FixedPoint d = snapped_doc_point(point, &window);
  return ShortPoint{static_cast<int16_t>(d.y >> 16), static_cast<int16_t>(d.x >> 16)};
}

// Stops one step short of the far edges, because the drag later adds a step to right and bottom:
// with a height of 100 and a step of 2, v ends at 98 at most and the bottom at 100.
ShortPoint clamped(ShortPoint p, const canvas* c, int16_t step) {
  return ShortPoint{static_cast<int16_t>(std::clamp<int32_t>(p.v, 0, c->height - step)),
                    static_cast<int16_t>(std::clamp<int32_t>(p.h, 0, c->width - step))};
}

void show_rect_controls(const ShortRect& r) {
  set_bound_controls_short(kCropRectWidthControl, static_cast<int16_t>(r.right - r.left), true);
  set_bound_controls_short(kCropRectHeightControl, static_cast<int16_t>(r.bottom - r.top), true);
  set_bound_controls_short(kCropRectLeftControl, r.left, true);
  set_bound_controls_short(kCropRectTopControl, r.top, true);
  set_bound_controls_short(kCropRectRightControl, r.right, true);
  set_bound_controls_short(kCropRectBottomControl, r.bottom, true);
  show_selection_geometry_in_info(ShortPoint{r.top, r.left}, ShortPoint{r.bottom, r.right}, true);
}

}  // namespace

void crop_tool_mouse_down(DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* area = point.view;
  if (!c || !area || !point.port) return;
  // Refused before the selection is dropped, so a movie keeps its selection.
  if (c->frame_stack) {
    error_alert(kFrameStackCropMessage);
    return;
  }
  select_none(c);
  deselect_layers(c, false);
  CropRect* crop = crop_rect_block(c);
  if (!crop) return;
  set_cursor_by_id(kCropCursor, 0);

  const ShortPoint press_window = press_window_point(point);
  const ShortPoint press = doc_pixel(point, press_window);
  // Marks the shared band as not on screen, so the first outline of this drag has no earlier one
  // to erase.
  outline().band.shown = 0;
  area->DocRectToVisibleWindowRect(&crop->document, crop->view);
  const int16_t hit = crop_rect_hit_test(area, press_window, crop->document, kCropMargin);
  // Has to run while the block still holds the old rectangle: the area to repaint is worked out
  // from it, and an emptied rectangle would make the call return at once.
  hide_crop_marquee(area);

  const ShortRect r = crop->document;
  // The anchor is the pixel that stays put, and right and bottom are exclusive, hence the - 1.
  // Dragging the top left corner of a rectangle ending at right 50, bottom 40 anchors at h 49, v
  // 39; adding a step of 1 later brings back 50 and 40.
  ShortPoint anchor = press;
  // -1 leaves a dimension free. An edge drag holds the other dimension, so the pointer's movement
  // along the edge is ignored.
  int32_t fixed_width = -1, fixed_height = -1;
  switch (hit) {
    case kCropTopLeft: anchor = ShortPoint{static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 1)}; break;
    case kCropTop:
      anchor = ShortPoint{static_cast<int16_t>(r.bottom - 1), r.left};
      fixed_width = r.right - r.left;
      break;
    case kCropTopRight: anchor = ShortPoint{static_cast<int16_t>(r.bottom - 1), r.left}; break;
    case kCropRight:
      anchor = ShortPoint{r.top, r.left};
      fixed_height = r.bottom - r.top;
      break;
    case kCropBottomRight: anchor = ShortPoint{r.top, r.left}; break;
    case kCropBottom:
      anchor = ShortPoint{r.top, r.left};
      fixed_width = r.right - r.left;
      break;
    case kCropBottomLeft: anchor = ShortPoint{r.top, static_cast<int16_t>(r.right - 1)}; break;
    case kCropLeft:
      anchor = ShortPoint{r.top, static_cast<int16_t>(r.right - 1)};
      fixed_height = r.bottom - r.top;
      break;
    case kCropInside:
      apply_crop_rect(c, area);
      return;
    // A press off the rectangle empties it and keeps the press as anchor. If the pointer never
    // reaches another pixel, nothing is rebuilt and the rectangle stays empty.
    default:
      clear_crop_rect();
      break;
  }

  const int16_t step = pixel_step(area);
  const ShortRect canvas_bounds{0, 0, c->height, c->width};
  ShortPoint previous_window = press_window;
  follow_view_drag(point, [&](ShortPoint at, bool released) {
    if (released) return;
    const ShortPoint now = clamped(doc_pixel(point, at), c, step);
    // Compared with the point of the last rebuild, not of the last call, so several moves smaller
    // than a document pixel add up until they count.
    const ShortPoint before = clamped(doc_pixel(point, previous_window), c, step);
    const ShortPoint from = clamped(anchor, c, step);
    if (now.h == before.h && now.v == before.v) {
      draw_crop_outline(area, false);
      return;
    }
    ShortRect spanned;
    const CropSettings& settings = crop_settings();
    // Shift asks for a square and wins over the stored ratio. Either constraint ignores the held
    // width or height, so an edge drag then changes both dimensions.
    if (tbx::current_modifiers() & kTbxShiftKey) {
      constrain_rect_to_aspect(from, now, canvas_bounds, step, 1.0, false, &spanned);
    } else if (settings.keep_ratio) {
      constrain_rect_to_aspect(from, now, canvas_bounds, step, settings.ratio, false, &spanned);
    } else {
      ShortPoint to = now;
      // Both ends are inclusive here: from 10 with a held width of 40 gives 49, which a step of 1
      // turns into a right of 50.
      if (fixed_width >= 0) to.h = static_cast<int16_t>(from.h + fixed_width - 1);
      if (fixed_height >= 0) to.v = static_cast<int16_t>(from.v + fixed_height - 1);
      spanned = rect_between(from, to);
    }
    // The rectangle takes in the pixel under the pointer.
    spanned.bottom = static_cast<int16_t>(spanned.bottom + step);
    spanned.right = static_cast<int16_t>(spanned.right + step);
    // A held size plus the step can pass the canvas edge: from 0 with a width of 100 gives 99, a
    // step of 3 makes it 102, and a canvas 100 wide cuts it back to 100.
    crop->document = ShortRect{std::max<int16_t>(spanned.top, 0), std::max<int16_t>(spanned.left, 0),
                               std::min(spanned.bottom, c->height), std::min(spanned.right, c->width)};
    area->DocRectToVisibleWindowRect(&crop->document, crop->view);
    draw_crop_outline(area, false);
    previous_window = at;
    show_rect_controls(crop->document);
  });
  // Erases the last band without drawing another.
  draw_crop_outline(area, true);
}

void draw_crop_outline(BrslEditArea* area, bool final) {
  CropRect* crop = area ? crop_rect_block(area->GetCanvas()) : nullptr;
  if (!crop) return;
  draw_rect_band(area, outline().band, crop->document, final);
}

void animate_crop_marquee(BrslEditArea* area) {
  CropRect* crop = area ? crop_rect_block(area->GetCanvas()) : nullptr;
  if (!crop) return;
  CropOutline& o = outline();
  const uint32_t now = tbx_ticks_since_start();
  // The unsigned difference stays right when the tick counter wraps. The time is stored only after
  // the empty test below, so an empty rectangle does not delay the first step of a new one.
  if (o.last_step != 0 && now - o.last_step < kMarqueeStepTicks) return;
  if (tbx_rect_is_empty(&crop->document)) return;
  o.last_step = now;
  o.band.phase = static_cast<uint8_t>((o.band.phase + 1) & (kMarqueePhases - 1));
  static const RgbColor16 kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
  draw_in_edit_area(area, [&] {
    RgbColor16 fore{}, back{};
    tbx_get_fore_color(&fore);
    tbx_get_back_color(&back);
    const bool odd = o.band.phase & 1;
    tbx_set_fore_color(odd ? &kBlack : &kWhite);
    tbx_set_back_color(odd ? &kWhite : &kBlack);
    const TbxPattern pattern = marching_pattern(o.band.phase);
    tbx_set_pen_pattern(&pattern);
    draw_rect_edges(area, crop->document);
    tbx_set_fore_color(&fore);
    tbx_set_back_color(&back);
  });
  // Without this mark hide_crop_marquee would return early and leave the dashes on screen.
  crop->drawn = 1;
}

bool crop_marquee_shown(BrslEditArea* area) {
  CropRect* crop = area ? crop_rect_block(area->GetCanvas()) : nullptr;
  // The mark alone is not enough, since clear_crop_rect empties the rectangle without resetting
  // it.
  return crop && crop->drawn && !tbx_rect_is_empty(&crop->document);
}

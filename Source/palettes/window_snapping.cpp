/*
 * Pulls a moving window's rectangle onto nearby edges. The drag hook turns the pointer into a
 * proposed frame, snap_window_rect offers it to one target after another, and snap_rect_to_target
 * keeps the nearest pull of each direction in a shared SnapBests. The offsets are applied only
 * after the last target, so all targets are measured against the same unmoved rectangle. The grab
 * offset outlives a call, so a start call has to come before each new drag.
 */
#include "palettes/window_snapping.h"

#include <cstdlib>

#include "app/frame/host_globals.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_list.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

// The starting distance is greater than any real pull, so a plain less-than also covers the case
// where nothing was found yet.
struct Pull {
  int32_t distance = kNoSnapCandidate;
  int16_t offset = 0;
  bool found() const { return distance != kNoSnapCandidate; }
};

// The pull of `edge` onto `target` when it lies within the snap distance.
bool within(int16_t edge, int16_t target, Pull* pull) {
  // A distance of 16 still pulls, 17 does not: edge 110 and target 100 give distance 10 and offset
  // -10. On a miss the caller's pull keeps its earlier value.
  const int32_t distance = std::abs(target - edge);
  if (distance > kWindowSnapDistance) return false;
  *pull = Pull{distance, static_cast<int16_t>(target - edge)};
  return true;
}

bool in_span(int16_t v, int16_t low, int16_t high) { return v >= low && v <= high; }

// The ends count, so spans that merely touch overlap; the last two tests catch b lying wholly
// within a.
bool overlap(int16_t a_low, int16_t a_high, int16_t b_low, int16_t b_high) {
  return in_span(a_low, b_low, b_high) || in_span(a_high, b_low, b_high) || in_span(b_low, a_low, a_high) ||
         in_span(b_high, a_low, a_high);
}

struct GrabOffset {
  bool taken = false;
  int16_t dh = 0;
  int16_t dv = 0;
};

GrabOffset& grab_offset() {
  static GrabOffset offset;
  return offset;
}

}  // namespace

void snap_rect_to_target(const ShortRect& r, const ShortRect& t, bool inside, SnapBests* bests) {
  if (!bests) return;
  // Inside pairs left with left and right with right; outside pairs the rectangle's left with the
  // target's right and the reverse, which puts windows side by side.
  const int16_t x1 = inside ? t.left : t.right, x2 = inside ? t.right : t.left;
  const int16_t y1 = inside ? t.bottom : t.top, y2 = inside ? t.top : t.bottom;
  Pull h, v;
  if (overlap(r.top, r.bottom, t.top, t.bottom)) {
    if (within(r.left, x1, &h) || within(r.right, x2, &h)) {
      // Beside the target: the other direction lines the edges up with it.
      within(r.top, y1, &v);
      within(r.bottom, y2, &v);
    }
  }
  if (overlap(r.left, r.right, t.left, t.right)) {
    Pull candidate;
    if (within(r.top, y2, &candidate) && candidate.distance < v.distance) v = candidate;
    if (within(r.bottom, y1, &candidate) && candidate.distance < v.distance) v = candidate;
    if (v.found()) {
      if (!within(r.right, x1, &h)) within(r.left, x2, &h);
    }
  }
  // A later target never wins a tie.
  if (h.distance < bests->h_distance) {
    bests->h_distance = h.distance;
    bests->h_offset = h.offset;
  }
  if (v.distance < bests->v_distance) {
    bests->v_distance = v.distance;
    bests->v_offset = v.offset;
  }
}

bool snap_window_rect(ShortRect* rect) {
  if (!rect) return true;
  SnapBests bests;
  if (HWND main = host_globals().mainWindow) {
    RECT client{};
    GetClientRect(main, &client);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    const ShortRect area{static_cast<int16_t>(origin.y + client.top - 1), static_cast<int16_t>(origin.x + client.left - 1),
                         static_cast<int16_t>(origin.y + client.bottom), static_cast<int16_t>(origin.x + client.right)};
    snap_rect_to_target(*rect, area, true, &bests);
  }
  const ScreenGeometry& screens = get_screen_geometry();
  for (int32_t i = 0; i < screen_monitor_count(screens); ++i)
    snap_rect_to_target(*rect, screen_monitor_rect(screens, i), true, &bests);
  for (PaletteRecord* palette : palette_list()) {
    if (!palette || !palette->window || !palette->window->visible) continue;
    ShortRect frame{};
    tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
    snap_rect_to_target(*rect, frame, false, &bests);
  }
  // Both edges of a direction move by one offset, which keeps the size; without a candidate the
  // offset is 0.
  rect->left = static_cast<int16_t>(rect->left + bests.h_offset);
  rect->right = static_cast<int16_t>(rect->right + bests.h_offset);
  rect->top = static_cast<int16_t>(rect->top + bests.v_offset);
  rect->bottom = static_cast<int16_t>(rect->bottom + bests.v_offset);
  return true;
}

void palette_drag_hook(ShortRect* frame, ShortPoint pointer, bool start) {
  GrabOffset& grab = grab_offset();
  if (start) {
    grab = GrabOffset{};
    return;
  }
  if (!frame) return;
  if (!grab.taken) {
    grab.taken = true;
    grab.dh = static_cast<int16_t>(pointer.h - frame->left);
    grab.dv = static_cast<int16_t>(pointer.v - frame->top);
  }
  const auto width = static_cast<int16_t>(frame->right - frame->left), height = static_cast<int16_t>(frame->bottom - frame->top);
  // Proposed from the pointer, not from the last snapped frame, so a window can be pulled free
  // again: grabbed 30 from its left edge, a pointer at 150 proposes left 120.
  ShortRect proposed{static_cast<int16_t>(pointer.v - grab.dv), static_cast<int16_t>(pointer.h - grab.dh),
                     static_cast<int16_t>(pointer.v - grab.dv + height), static_cast<int16_t>(pointer.h - grab.dh + width)};
  if (snap_window_rect(&proposed)) *frame = proposed;
}

void install_palette_drag_hook() { tbx_set_moving_window_proc(palette_drag_hook); }

// Frame controls and edges: the flat look of push buttons, check boxes, radio buttons, scroll
// arrows and the size grip, drawn from the system colours.
#include <algorithm>

#include "gdi.h"
#include "gdi_objects.h"
#include "painter.h"
#include "win32_error.h"

using namespace plat;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Covers rows t up to but not including b, so b <= t paints nothing. The system colour is read on
// each call, and R2_COPYPEN is passed whatever mix the DC has selected.
void fill(Painter& p, int l, int t, int r, int b, int color_index) {
  uint32_t px = pixel_from_color(sys_color(color_index));
  for (int y = t; y < b; ++y) p.span(y, l, r, px, R2_COPYPEN);
}

// One ring of an edge: top and left in one colour, bottom and right in another.
void ring(Painter& p, RECT& r, int top_left, int bottom_right) {
  // A rectangle with no width or height left is skipped, which ends nested rings on a small
  // control.
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // The bottom and right strips own the two shared corners. For a 4 by 4 rectangle the strips
  // cover 3, 2, 4 and 3 pixels, which is the 12 of the outline, each painted once.
  fill(p, r.left, r.top, r.right - 1, r.top + 1, top_left);
  fill(p, r.left, r.top + 1, r.left + 1, r.bottom - 1, top_left);
  fill(p, r.left, r.bottom - 1, r.right, r.bottom, bottom_right);
  fill(p, r.right - 1, r.top, r.right, r.bottom - 1, bottom_right);
  // The caller's rectangle shrinks in place, so a second ring lands inside the first and the
  // caller is left with the interior to fill.
  r.left += 1;
  r.top += 1;
  r.right -= 1;
  r.bottom -= 1;
}

// Draws the outer ring before the inner one because each ring shrinks r. EDGE_RAISED and
// EDGE_SUNKEN each set one outer and one inner bit, so a 10 by 10 rectangle comes back as 6 by 6;
// BF_FLAT draws one ring and leaves 8 by 8.
void edge(Painter& p, RECT& r, UINT edge_kind, UINT flags) {
  if (flags & BF_FLAT) {
    ring(p, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else {
    if (edge_kind & BDR_RAISEDOUTER) ring(p, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edge_kind & BDR_SUNKENOUTER) ring(p, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edge_kind & BDR_RAISEDINNER) ring(p, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (edge_kind & BDR_SUNKENINNER) ring(p, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
}

// A filled triangle pointing in a direction, centred in the rectangle.
void arrow(Painter& p, const RECT& r, UINT direction, int color_index) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // A third of the shorter side, but at least one row so that a tiny button still shows a mark. A
  // 16 by 16 box gives 5 strips, 1, 3, 5, 7 and 9 pixels long.
  int size = std::max(1, std::min(w, h) / 3);
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < size; ++i) {
    int half = i;
    switch (direction) {
      // Strip 0 is the tip and later strips widen away from it. In that 16 by 16 box the up arrow
      // has its tip at row 6 and its 9 pixel base at row 10, counted from the top.
      case DFCS_SCROLLUP: fill(p, cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1, color_index); break;
      case DFCS_SCROLLDOWN: fill(p, cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1, color_index); break;
      case DFCS_SCROLLLEFT: fill(p, cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1, color_index); break;
      // This serves DFCS_SCROLLRIGHT, the one remaining kind that DrawFrameControl lets through to
      // here.
      default: fill(p, cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1, color_index); break;
    }
  }
}

void size_grip(Painter& p, const RECT& r) {
  fill(p, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  // Three diagonal double lines in the bottom-right corner: shadow with a highlight beside it.
  int size = std::min(r.right - r.left, r.bottom - r.top);
  for (int k = 0; k < 3; ++k) {
    // The lines begin 3, 7 and 11 rows above the bottom at the right edge and run down and to the
    // left. The first one covers right-1, right-2 and right-3 at rows bottom-3, bottom-2 and
    // bottom-1.
    int offset = 3 + 4 * k;
    for (int i = 0; i < size; ++i) {
      int x = r.right - 1 - i;
      int y = r.bottom - offset + i;
      if (y < r.top || y >= r.bottom) continue;
      if (i + offset > size) break;
      fill(p, x, y, x + 1, y + 1, COLOR_BTNHIGHLIGHT);
      // The shadow is two pixels deep below the highlight; both checks stop it at the bottom edge
      // of the grip.
      if (y + 1 < r.bottom) fill(p, x, y + 1, x + 1, y + 2, COLOR_BTNSHADOW);
      if (y + 2 < r.bottom) fill(p, x, y + 2, x + 1, y + 3, COLOR_BTNSHADOW);
    }
  }
}

void check_box(Painter& p, RECT r, UINT state) {
  // The box is a square on the shorter side, placed at the top left: a 20 by 13 rectangle gets a
  // 13 pixel box at its left end.
  int size = std::min(r.right - r.left, r.bottom - r.top);
  RECT box{r.left, r.top, r.left + size, r.top + size};
  edge(p, box, EDGE_SUNKEN, 0);
  fill(p, box.left, box.top, box.right, box.bottom,
       (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
  if (!(state & DFCS_CHECKED)) return;
  // A tick: down from the left third to the bottom third, then up to the right.
  int w = box.right - box.left;
  // With a 13 pixel box the two sunken rings leave w = 9, and the tick's rows below box.top are 3,
  // 4, 5, 6, 5, 4, 3, 2, 1. Each column is two pixels tall.
  int color = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
  for (int i = 0; i < w; ++i) {
    int x = box.left + i;
    int y = i < w / 3 ? box.top + w / 2 + i - 1 : box.top + w / 2 + w / 3 - (i - w / 3) - 1;
    y = std::clamp<int>(y, box.top, box.bottom - 2);
    fill(p, x, y, x + 1, y + 2, color);
  }
}

void radio(Painter& p, RECT r, UINT state) {
  int size = std::min(r.right - r.left, r.bottom - r.top);
  // Distances are measured from pixel centres, hence the 0.5 below. For size 13, c is 6.5: the rim
  // is what lies beyond 5.5 and the dot reaches out to 2.6.
  double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c;
      double d2 = dx * dx + dy * dy;
      if (d2 > c * c) continue;
      // dy < -dx is the half towards the top left, so the rim is dark there and light at the
      // bottom right, which makes the circle look sunken like the check box.
      int color = d2 > (c - 1) * (c - 1) ? (dy < -dx ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT)
                                         : COLOR_WINDOW;
      if ((state & DFCS_CHECKED) && d2 <= (c / 2.5) * (c / 2.5)) color = COLOR_WINDOWTEXT;
      fill(p, r.left + x, r.top + y, r.left + x + 1, r.top + y + 1, color);
    }
  }
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge_kind, UINT flags) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Declared after the lock and before the painter: destruction runs backwards, so a shadowed
  // bitmap is written back after the painter is gone and while the lock is still held.
  DrawScope scope(*dc);
  Painter p(*dc);
  // The edge shrinks a copy; the caller's rectangle changes only with BF_ADJUST.
  RECT inner = *r;
  edge(p, inner, edge_kind, flags);
  if (flags & BF_MIDDLE) fill(p, inner.left, inner.top, inner.right, inner.bottom, COLOR_BTNFACE);
  if (flags & BF_ADJUST) *r = inner;
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT r, UINT type, UINT state) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DrawScope scope(*dc);
  Painter p(*dc);
  RECT box = *r;
  if (type == DFC_BUTTON) {
    // The low five bits hold the button kind; pushed, checked, inactive and flat are higher bits
    // and must be masked off before comparing.
    UINT kind = state & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
      // A checked push button is drawn held down, the same as a pushed one.
      bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
      if (state & DFCS_FLAT)
        edge(p, box, 0, BF_FLAT);
      else
        edge(p, box, down ? EDGE_SUNKEN : EDGE_RAISED, 0);
      fill(p, box.left, box.top, box.right, box.bottom, COLOR_BTNFACE);
      return TRUE;
    }
    if (kind == DFCS_BUTTONCHECK) {
      check_box(p, box, state);
      return TRUE;
    }
    if (kind == DFCS_BUTTON3STATE) {
      // The third state: the mark shown on the face colour, as a disabled box shows it.
      check_box(p, box, (state & DFCS_CHECKED) ? (state | DFCS_INACTIVE) : state);
      return TRUE;
    }
    if (kind == DFCS_BUTTONRADIO) {
      radio(p, box, state);
      return TRUE;
    }
  } else if (type == DFC_SCROLL) {
    UINT kind = state & 0xFF;
    if (kind == DFCS_SCROLLSIZEGRIP) {
      size_grip(p, box);
      return TRUE;
    }
    if (kind <= DFCS_SCROLLRIGHT) {
      bool down = state & DFCS_PUSHED;
      edge(p, box, (state & DFCS_FLAT) ? 0 : (down ? EDGE_SUNKEN : EDGE_RAISED),
           (state & DFCS_FLAT) ? BF_FLAT : 0);
      fill(p, box.left, box.top, box.right, box.bottom, COLOR_BTNFACE);
      // Moved only after the face is filled, so the arrow shifts with the press while the face
      // stays inside its edge.
      if (down) OffsetRect(&box, 1, 1);
      arrow(p, box, kind, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
      return TRUE;
    }
  }
  // Other control types, and kinds not matched above, end here with nothing painted.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

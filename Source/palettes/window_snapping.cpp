#include "palettes/window_snapping.h"

#include <cstdlib>
#include <vector>

#include "app/frame/host_globals.h"
#include "palettes/palette_list.h"
#include "palettes/PaletteRecord.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

struct DragOffset {
  bool taken = false;
  int32_t dh = 0;
  int32_t dv = 0;
};

DragOffset& drag_offset() {
  static DragOffset offset;
  return offset;
}

// The nearest edge within the snap distance moves the window by the difference.
void snap_axis(int32_t low, int32_t high, const std::vector<int32_t>& edges, int32_t& shift, int32_t& best) {
  for (int32_t e : edges) {
    const int32_t a = e - low, b = e - high;
    if (std::abs(a) < best) {
      best = std::abs(a);
      shift = a;
    }
    if (std::abs(b) < best) {
      best = std::abs(b);
      shift = b;
    }
  }
}

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
  return TRUE;
}

}  // namespace

void snap_moving_window(RECT* proposed, int32_t cursor_h, int32_t cursor_v, bool end) {
  DragOffset& offset = drag_offset();
  if (end) {
    offset = DragOffset{};
    return;
  }
  if (!proposed) return;
  const int32_t width = proposed->right - proposed->left, height = proposed->bottom - proposed->top;
  if (!offset.taken) {
    offset.taken = true;
    offset.dh = cursor_h - proposed->left;
    offset.dv = cursor_v - proposed->top;
  }
  // The window follows the cursor at the offset it was taken by.
  RECT r{cursor_h - offset.dh, cursor_v - offset.dv, cursor_h - offset.dh + width, cursor_v - offset.dv + height};
  std::vector<RECT> areas;
  if (HWND frame = host_globals().mainWindow) {
    RECT client{};
    GetClientRect(frame, &client);
    POINT o{0, 0};
    ClientToScreen(frame, &o);
    OffsetRect(&client, o.x, o.y);
    areas.push_back(client);
  }
  EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&areas));
  for (PaletteRecord* p : palette_list()) {
    if (!p || !p->window || !p->window->visible) continue;
    ShortRect s;
    tbx_window_screen_rect(p->window, kTbxStructureRect, &s);
    areas.push_back(RECT{s.left, s.top, s.right, s.bottom});
  }
  std::vector<int32_t> xs, ys;
  for (const RECT& a : areas) {
    xs.push_back(a.left);
    xs.push_back(a.right);
    ys.push_back(a.top);
    ys.push_back(a.bottom);
  }
  int32_t sh = 0, sv = 0, bh = kWindowSnapDistance + 1, bv = kWindowSnapDistance + 1;
  snap_axis(r.left, r.right, xs, sh, bh);
  snap_axis(r.top, r.bottom, ys, sv, bv);
  OffsetRect(&r, sh, sv);
  *proposed = r;
}

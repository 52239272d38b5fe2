/*
 * Keeps a list of monitor work areas and places windows and rectangles by it.
 * refresh_screen_geometry fills the list through a system enumeration callback, so it has to run
 * before the placement functions can find a monitor; it also passes the areas to the Toolbox layer
 * and updates the shared desktop_bounds. The monitor functions choose by largest overlap and shift
 * a rectangle into the chosen area, while keep_rect_on_desktop works on the layer's desktop region
 * instead.
 */
#include "app/graphics/screen_geometry.h"

#include "app/frame/host_globals.h"
#include "gdi.h"
#include "gdi_types.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/edit_area_registry.h"

ShortRect desktop_bounds;

namespace {

// Carries the results out of the enumeration, whose callback receives nothing of the caller's but
// one LPARAM. primary_index stays 0 when no monitor is flagged as primary.
struct MonitorEnumContext {
  ScreenGeometry* geometry = nullptr;
  uint8_t low_colour = 0;
  int32_t primary_index = 0;
};

ShortRect short_rect_from(const RECT& r) {
  ShortRect s;
  s.top = static_cast<int16_t>(r.top);
  s.left = static_cast<int16_t>(r.left);
  s.bottom = static_cast<int16_t>(r.bottom);
  s.right = static_cast<int16_t>(r.right);
  return s;
}

BOOL monitor_enum_proc(HMONITOR monitor, HDC monitor_dc, LPRECT, LPARAM param) {
  auto* context = reinterpret_cast<MonitorEnumContext*>(param);
  if (!context || !context->geometry) return FALSE;
  MONITORINFO info{};
  // The byte size of MONITORINFO (4 + 16 + 16 + 4), which GetMonitorInfoA requires to be set
  // beforehand.
  info.cbSize = 40;
  // FALSE ends the enumeration, but the monitors added so far stay in the list.
  if (!GetMonitorInfoA(monitor, &info)) return FALSE;
  std::vector<ShortRect>& monitors = context->geometry->monitors;
  monitors.push_back(short_rect_from(info.rcWork));
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    context->primary_index = static_cast<int32_t>(monitors.size()) - 1;
  // One raster display below 24 bits per pixel is enough to set the flag, and later monitors do
  // not clear it. The DC is there because the enumeration was started with a screen DC.
  if (monitor_dc && GetDeviceCaps(monitor_dc, TECHNOLOGY) == DT_RASDISPLAY &&
      GetDeviceCaps(monitor_dc, BITSPIXEL) < 24)
    context->low_colour = 1;
  return TRUE;
}

int32_t rect_area(const ShortRect& r) {
  return (static_cast<int32_t>(r.bottom) - r.top) * (static_cast<int32_t>(r.right) - r.left);
}

// The rectangle whose monitor counts as the main one: the front document window within the
// main frame, or a strip at the frame's top-left corner when no document is open.
ShortRect main_reference_rect() {
  RECT frame_native{};
  GetWindowRect(host_globals().mainWindow, &frame_native);
  ShortRect frame;
  tbx_win_rect_to_rect(&frame_native, &frame);
  BrslDocWindow* front = front_document_window();
  TbxWindowRecord* document = front ? front->GetToolboxWindow() : nullptr;
  ShortRect reference;
  if (document) {
    ShortRect window_bounds;
    tbx_window_screen_rect(document, kTbxStructureRect, &window_bounds);
    tbx_intersect_rect(&window_bounds, &frame, &reference);
  } else {
    reference.top = frame.top;
    reference.left = frame.left;
    reference.bottom = static_cast<int16_t>(frame.top + 50);
    reference.right = static_cast<int16_t>(frame.left + 500);
  }
  return reference;
}

void offset_rect(ShortRect& r, int32_t dh, int32_t dv) {
  r.left = static_cast<int16_t>(r.left + dh);
  r.right = static_cast<int16_t>(r.right + dh);
  r.top = static_cast<int16_t>(r.top + dv);
  r.bottom = static_cast<int16_t>(r.bottom + dv);
}

// The shift that uncovers a hidden strip along one edge: its size towards the far edge when
// the strip lies at the near edge, the other way round at the far edge, none otherwise.
int32_t strip_shift(int16_t hidden_near, int16_t hidden_far, int16_t near_edge, int16_t far_edge) {
  // A rectangle from -30 to 70 with -30 to 0 hidden moves by +30; one from 1880 to 1980 with 1920
  // to 1980 hidden moves by -60. A strip touching both edges gives no direction, hence 0.
  if (hidden_near == near_edge) return hidden_far == far_edge ? 0 : hidden_far - hidden_near;
  if (hidden_far == far_edge) return -(hidden_far - hidden_near);
  return 0;
}

// Shift that brings an overhanging edge back to the bound, the far edge tested first: 1900 to 2100
// within 0 to 1920 gives -180.
int32_t bounds_shift(int16_t near_edge, int16_t far_edge, int16_t bound_near, int16_t bound_far) {
  if (far_edge > bound_far) return bound_far - far_edge;
  if (near_edge < bound_near) return bound_near - near_edge;
  return 0;
}

}  // namespace

ScreenGeometry& get_screen_geometry() {
  // Allocated once and never deleted, so the reference stays valid even while static objects are
  // destroyed at exit. The caller still has to refresh it.
  static ScreenGeometry* geometry = new ScreenGeometry();
  return *geometry;
}

void refresh_screen_geometry(ScreenGeometry& geometry) {
  geometry.monitors.clear();
  MonitorEnumContext context;
  context.geometry = &geometry;
  HDC screen = GetDC(nullptr);
  EnumDisplayMonitors(screen, nullptr, monitor_enum_proc, reinterpret_cast<LPARAM>(&context));
  ReleaseDC(nullptr, screen);
  // Guarantees at least one monitor, which front() below and the fallback choice in
  // monitor_for_rect rely on.
  if (geometry.monitors.empty()) {
    ShortRect fallback;
    fallback.bottom = kFallbackScreenHeight;
    fallback.right = kFallbackScreenWidth;
    geometry.monitors.push_back(fallback);
  }
  // The first monitor enumerated, which need not be the primary one; that is kept by index.
  geometry.first_monitor_rect = geometry.monitors.front();
  geometry.low_colour_display = context.low_colour;
  geometry.primary_monitor_index = context.primary_index;
  tbx_set_screen_rects(geometry.monitors.data(), static_cast<int16_t>(geometry.monitors.size()));
  tbx_region_bounds(tbx_desktop_region(), &desktop_bounds);
  geometry.display_changed = 0;
}

int32_t screen_monitor_count(const ScreenGeometry& geometry) {
  return static_cast<int32_t>(geometry.monitors.size());
}

const ShortRect& screen_monitor_rect(const ScreenGeometry& geometry, int32_t index) {
  // An index out of range, negative ones included, throws std::out_of_range. The reference lasts
  // only until the next refresh clears the list.
  return geometry.monitors.at(static_cast<size_t>(index));
}

ShortRect monitor_for_rect(const ScreenGeometry& geometry, const ShortRect& rect) {
  if (geometry.monitors.empty()) return ShortRect{};
  ShortRect best = geometry.monitors.front();
  int32_t best_area = 0;
  for (const ShortRect& monitor : geometry.monitors) {
    ShortRect common;
    if (!tbx_intersect_rect(&monitor, &rect, &common)) continue;
    int32_t area = rect_area(common);
    // The strict comparison keeps the earlier monitor on equal overlap; with no overlap at all the
    // first monitor is returned.
    if (area > best_area) {
      best_area = area;
      best = monitor;
    }
  }
  return best;
}

ShortRect main_monitor_rect(const ScreenGeometry& geometry) {
  return monitor_for_rect(geometry, main_reference_rect());
}

void center_window_on_monitor(const ScreenGeometry& geometry, HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  int32_t width = bounds.right - bounds.left;
  int32_t height = bounds.bottom - bounds.top;
  ShortRect monitor = main_monitor_rect(geometry);
  // A window 800 wide on a work area from 0 to 1920 gets left = 560 - 9 = 551; the vertical
  // position has no such offset.
  int32_t left = monitor.left + (monitor.right - monitor.left - width) / 2 - 9;
  int32_t top = monitor.top + (monitor.bottom - monitor.top - height) / 2;
  MoveWindow(window, left, top, width, height, TRUE);
}

bool move_rect_inside(const ShortRect& room, ShortRect& rect) {
  int32_t dh = 0;
  // The right edge takes precedence, as the bottom does below: in a room from 0 to 1000, a
  // rectangle from 0 to 1200 moves by -200 and ends at -200 to 1000. The size never changes.
  if (rect.right > room.right) dh = room.right - rect.right;
  else if (rect.left < room.left) dh = room.left - rect.left;
  int32_t dv = 0;
  if (rect.bottom > room.bottom) dv = room.bottom - rect.bottom;
  else if (rect.top < room.top) dv = room.top - rect.top;
  offset_rect(rect, dh, dv);
  return dh != 0 || dv != 0;
}

bool move_rect_onto_monitor(const ScreenGeometry& geometry, ShortRect& rect) {
  return move_rect_inside(monitor_for_rect(geometry, rect), rect);
}

void keep_window_on_monitor(const ScreenGeometry& geometry, TbxWindowRecord* window) {
  if (!window || !window->visible) return;
  ShortRect shown{};
  tbx_window_screen_rect(window, kTbxContentRect, &shown);
  // The window is moved only when its content rectangle had to shift, so one already inside is
  // left alone.
  if (move_rect_onto_monitor(geometry, shown)) tbx_move_window(window, shown.left, shown.top, false);
}

bool keep_rect_on_desktop(const ScreenGeometry&, ShortRect& rect, bool whole) {
  TbxRgnHandle visible = tbx_new_region();
  TbxRgnHandle whole_rect = tbx_new_region();
  tbx_rect_region(visible, &rect);
  tbx_rect_region(whole_rect, &rect);
  TbxRgnHandle desktop = tbx_desktop_region();
  tbx_intersect_region(visible, desktop, visible);
  // With whole set, any part off the desktop calls for a move; otherwise only a rectangle that is
  // entirely off it does.
  bool act = whole ? !tbx_regions_equal(visible, whole_rect) : tbx_region_is_empty(visible);
  if (!act) {
    tbx_free_region(visible);
    tbx_free_region(whole_rect);
    return false;
  }
  TbxRgnHandle hidden = tbx_new_region();
  tbx_diff_region(whole_rect, visible, hidden);
  ShortRect h;
  tbx_region_bounds(hidden, &h);
  tbx_free_region(hidden);
  int32_t dv = strip_shift(h.top, h.bottom, rect.top, rect.bottom);
  int32_t dh = strip_shift(h.left, h.right, rect.left, rect.right);
  // Both shifts are 0 when the hidden part spans the rectangle in both directions, as when it is
  // wholly hidden or sticks out at a corner. The desktop's bounding box then decides.
  if (dv == 0 && dh == 0) {
    ShortRect d;
    tbx_region_bounds(desktop, &d);
    dv = bounds_shift(rect.top, rect.bottom, d.top, d.bottom);
    dh = bounds_shift(rect.left, rect.right, d.left, d.right);
  }
  offset_rect(rect, dh, dv);
  tbx_free_region(visible);
  tbx_free_region(whole_rect);
  // True reports that the rectangle failed the test, even if both shifts came out as 0, as they
  // can over a gap between monitors inside the bounding box.
  return true;
}

float screen_label_height(ScreenGeometry& geometry) {
  // Computed once and then kept in the geometry, which a refresh does not reset: a menu height of
  // 20 gives 16. The negated test also recomputes a NaN.
  if (!(geometry.label_height > 0.001f))
    geometry.label_height = static_cast<float>(GetSystemMetrics(SM_CYMENU) * 0.8);
  return geometry.label_height;
}

float screen_pixels_per_inch() {
  HDC screen = GetDC(nullptr);
  int horizontal = GetDeviceCaps(screen, LOGPIXELSX);
  int vertical = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<float>(horizontal > vertical ? horizontal : vertical);
}

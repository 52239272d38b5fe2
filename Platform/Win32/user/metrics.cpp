// System metrics, colours, monitors, work area and icons.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>

#include "module_resources.h"
#include "stock_images.h"
#include "surface_dc.h"
#include "user_internal.h"
#include "user_metrics.h"
#include "win32_error.h"

namespace plat::user {

namespace {

// The built-in metrics, in pixels; screen-dependent entries are computed from the monitors.
struct MetricDefault {
  int index;
  int value;
};
constexpr MetricDefault kMetrics[] = {
    {SM_CXVSCROLL, 17},   {SM_CYHSCROLL, 17},  {SM_CYCAPTION, 23},   {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},  {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},    {SM_CXICON, 32},     {SM_CYICON, 32},      {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},    {SM_CYMENU, 20},     {SM_CYVSCROLL, 17},   {SM_CXHSCROLL, 17},
    {SM_SWAPBUTTON, 0},   {SM_CXMIN, 136},     {SM_CYMIN, 39},       {SM_CXSIZE, 23},
    {SM_CYSIZE, 22},      {SM_CXFRAME, 4},     {SM_CYFRAME, 4},      {SM_CXMINTRACK, 136},
    {SM_CYMINTRACK, 39},  {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4},  {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},       {SM_CXSMICON, 16},   {SM_CYSMICON, 16},    {SM_CYSMCAPTION, 19},
    {SM_MOUSEWHEELPRESENT, 1},
    // A minimised window in its parent: a caption strip in its frame (SM_CYCAPTION and twice
    // SM_CYFRAME high), on a grid of slots as big.
    {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 31}, {SM_CXMINSPACING, 160}, {SM_CYMINSPACING, 31},
};

// An empty slot means "not overridden", so an override of 0 still counts as a value. The index is
// not checked here; callers test it against kSystemMetricCount first.
std::array<std::optional<int>, kSystemMetricCount>& overrides() {
  static std::array<std::optional<int>, kSystemMetricCount> o;
  return o;
}

// Asks the backend afresh on each call, so positions and sizes can change between two calls. The
// result has at least one monitor, with a primary among them, and callers rely on that when they
// use front(). With no backend the one monitor is 1920 by 1080, and its work area is the whole of
// it.
std::vector<Monitor> monitors_now() {
  std::vector<Monitor> m;
  if (Backend* b = backend()) m = b->monitors();
  if (m.empty()) {
    SIZE s{1920, 1080};
    if (Backend* b = backend()) s = b->screen_size();
    Monitor one;
    one.rect = {0, 0, s.cx, s.cy};
    one.work = one.rect;
    one.primary = true;
    m.push_back(one);
  }
  // A list without a primary gets its first monitor promoted, since the work area and the screen
  // metrics are read from the primary.
  if (std::none_of(m.begin(), m.end(), [](const Monitor& x) { return x.primary; })) m[0].primary = true;
  return m;
}

// The reference points into the caller's vector, so the vector must be a named local that outlives
// it, as `mons` is in the callers.
const Monitor& primary(const std::vector<Monitor>& m) {
  for (auto& x : m)
    if (x.primary) return x;
  return m.front();
}

// The handle carries the monitor's position in the list and no identity of the display, so after
// the list changes it may name another monitor or none.
HMONITOR monitor_handle(size_t index) { return to_handle<HMONITOR>(encode_handle(kKindMonitor, static_cast<uint32_t>(index), 1)); }

std::optional<size_t> monitor_index(HMONITOR h) {
  uintptr_t v = from_handle(h);
  if (!HandleTable<int>::has_kind(v, kKindMonitor)) return std::nullopt;
  // The arithmetic is unsigned: a field below 2 wraps to a huge index, which the size test in
  // GetMonitorInfoA then turns down.
  uint32_t index = static_cast<uint32_t>((v >> kHandleKindBits) & 0x0FFFFFFF) - 2;
  return index;
}

long long overlap(const RECT& a, const RECT& b) {
  RECT r{};
  if (!IntersectRect(&r, &a, &b)) return 0;
  // One side is widened before the multiplication, because an area can exceed an int: 65536 by
  // 65536 is 2^32.
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

}  // namespace

}  // namespace plat::user

namespace plat {
namespace {
std::atomic<bool> g_session_ending{false};
}  // namespace
void announce_session_end() { g_session_ending = true; }
void take_back_session_end() { g_session_ending = false; }
// The override wins over the table and the computed values until reset_system_metrics runs. An
// index out of range changes nothing and gives false.
bool set_system_metric(int index, int value) {
  if (index < 0 || index >= kSystemMetricCount) return false;
  user::overrides()[index] = value;
  return true;
}
// Also takes back an announced session end, so both kinds of changed state are gone after one
// call.
void reset_system_metrics() {
  for (auto& o : user::overrides()) o.reset();
  take_back_session_end();
}
}  // namespace plat

using namespace plat;
using namespace plat::user;

// Looks in order at the overrides, the fixed table and the monitors, and gives 0 for an index none
// of them knows. The computed entries call back into this function for frame, caption and virtual
// screen, so overriding one of those shifts the metrics built from it.
int GetSystemMetrics(int index) {
  // The session is ending when the program was told so or the display it shows on is gone.
  if (index == SM_SHUTTINGDOWN) return g_session_ending || (backend() && backend()->display_lost()) ? 1 : 0;
  if (index < 0 || index >= kSystemMetricCount) return 0;
  if (auto& o = overrides()[index]) return *o;
  for (auto& m : kMetrics)
    if (m.index == index) return m.value;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED:
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK: {
      auto mons = monitors_now();
      const Monitor& p = primary(mons);
      int fx = GetSystemMetrics(SM_CXFRAME);
      // With the fallback monitor of 1920 by 1080 and the table's values, SM_CYFULLSCREEN is 1080
      // - 23 = 1057, SM_CXMAXIMIZED is 1920 + 2 * 4 = 1928 and SM_CXMAXTRACK is 1920 + 8 + 12 =
      // 1940.
      switch (index) {
        case SM_CXSCREEN: return p.rect.right - p.rect.left;
        case SM_CYSCREEN: return p.rect.bottom - p.rect.top;
        case SM_CXFULLSCREEN: return p.work.right - p.work.left;
        case SM_CYFULLSCREEN: return p.work.bottom - p.work.top - GetSystemMetrics(SM_CYCAPTION);
        case SM_CXMAXIMIZED: return p.work.right - p.work.left + 2 * fx;
        case SM_CYMAXIMIZED: return p.work.bottom - p.work.top + 2 * fx;
        case SM_CXMAXTRACK: return GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * fx + 12;
        default: return GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * fx + 12;
      }
    }
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
      auto mons = monitors_now();
      RECT u = mons.front().rect;
      // The bounding box of the monitors can start below zero: one at -1280..0 beside one at
      // 0..1920 gives a left edge of -1280 and a width of 3200.
      for (auto& m : mons) UnionRect(&u, &u, &m.rect);
      if (index == SM_XVIRTUALSCREEN) return u.left;
      if (index == SM_YVIRTUALSCREEN) return u.top;
      if (index == SM_CXVIRTUALSCREEN) return u.right - u.left;
      return u.bottom - u.top;
    }
    case SM_CMONITORS:
      return static_cast<int>(monitors_now().size());
    default:
      return 0;
  }
}

DWORD GetSysColor(int index) { return plat::sys_color(index); }
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return plat::sys_color_brush(index);
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors) {
  // Null arrays are accepted with a count of 0; the top-level windows are then still told, though
  // no colour changed.
  if (count < 0 || (count && (!indices || !colors))) return FALSE;
  for (int i = 0; i < count; ++i) plat::set_sys_color(indices[i], colors[i]);
  // Walks a copy of the list, so the loop does not depend on the live one staying as it is.
  std::vector<HWND> tops = state().top_levels;
  for (HWND h : tops) PostMessageW(h, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

// The work area is that of the primary monitor alone. A null result pointer fails without setting
// an error, while an action not listed here fails with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT uparam, PVOID pvparam, UINT ini) {
  (void)uparam;
  (void)ini;
  switch (action) {
    case SPI_GETWORKAREA: {
      if (!pvparam) return FALSE;
      auto mons = monitors_now();
      *static_cast<RECT*>(pvparam) = primary(mons).work;
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!pvparam) return FALSE;
      *static_cast<UINT*>(pvparam) = 3;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
BOOL SystemParametersInfoW(UINT action, UINT uparam, PVOID pvparam, UINT ini) {
  // Neither supported action carries text, so both variants can share one body.
  return SystemParametersInfoA(action, uparam, pvparam, ini);
}

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  auto mons = monitors_now();
  for (size_t i = 0; i < mons.size(); ++i) {
    // The callback gets this copy, cut down to the clip where there is one; a monitor outside the
    // clip is skipped, but its index still counts towards the handles of those after it.
    RECT r = mons[i].rect;
    if (clip && !IntersectRect(&r, &r, clip)) continue;
    if (!proc(monitor_handle(i), nullptr, &r, param)) break;
  }
  return TRUE;
}

// The monitor with the largest shared area wins, and a tie goes to the earlier one because the
// comparison is strict. A rectangle from x = 1900 to 2000 over two screens meeting at 1920 belongs
// to the right one, by 80 columns to 20. An empty rectangle overlaps nothing and is left to the
// flags.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  auto mons = monitors_now();
  long long best = 0;
  std::optional<size_t> idx;
  for (size_t i = 0; i < mons.size(); ++i) {
    long long o = overlap(*rect, mons[i].rect);
    if (o > best) {
      best = o;
      idx = i;
    }
  }
  if (idx) return monitor_handle(*idx);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTONEAREST) {
    long long bestd = -1;
    size_t bi = 0;
    POINT c{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
    for (size_t i = 0; i < mons.size(); ++i) {
      const RECT& m = mons[i].rect;
      // The right and bottom edges lie outside the monitor, hence the + 1: on a monitor of
      // 0..1920, x = 1919 is at distance 0, x = 1920 at 1 and x = 2000 at 81. The squares are
      // compared, which gives the same order as the true distances.
      long long dx = c.x < m.left ? m.left - c.x : c.x >= m.right ? c.x - m.right + 1 : 0;
      long long dy = c.y < m.top ? m.top - c.y : c.y >= m.bottom ? c.y - m.bottom + 1 : 0;
      long long d = dx * dx + dy * dy;
      // A negative bestd means that no monitor has been measured yet; at equal distance the
      // earlier one stays.
      if (bestd < 0 || d < bestd) {
        bestd = d;
        bi = i;
      }
    }
    return monitor_handle(bi);
  }
  for (size_t i = 0; i < mons.size(); ++i)
    if (mons[i].primary) return monitor_handle(i);
  return monitor_handle(0);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // A rectangle one pixel in size, since an empty one would overlap no monitor at all.
  RECT r{point.x, point.y, point.x + 1, point.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  Window* w = win(hwnd);
  if (!w) {
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    // For a handle that names no window, the monitor that covers the origin is taken, or else the
    // primary one.
    RECT origin{0, 0, 1, 1};
    return MonitorFromRect(&origin, MONITOR_DEFAULTTOPRIMARY);
  }
  RECT r = window_rect_screen(w);
  // A window without area still has a position, so it is measured as a single pixel there.
  if (IsRectEmpty(&r)) r = {r.left, r.top, r.left + 1, r.top + 1};
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (!info) return FALSE;
  auto idx = monitor_index(monitor);
  auto mons = monitors_now();
  // A handle made before a monitor went away can point past the end of the present list; it fails
  // here and leaves *info untouched.
  if (!idx || *idx >= mons.size()) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  info->rcMonitor = mons[*idx].rect;
  info->rcWork = mons[*idx].work;
  info->dwFlags = mons[*idx].primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) { return GetMonitorInfoA(monitor, info); }

namespace {

HICON icon_from_image(const ResourceImage& img) {
  auto s = Surface::create(img.width, img.height, img.has_alpha);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.bgra[(static_cast<size_t>(y) * img.width + x) * 4];
      // The image holds four bytes a pixel in the order blue, green, red, alpha, and the surface
      // wants 0xAARRGGBB: bytes 10 20 30 FF (hex) become 0xFF302010. An image without alpha is
      // made opaque, whatever its fourth byte holds.
      uint32_t a = img.has_alpha ? p[3] : 0xFF;
      s->set_pixel(x, y, (a << 24) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0]);
    }
  HBITMAP colour = create_bitmap_from_surface(s);
  HBITMAP mask = CreateBitmap(img.width, img.height, 1, 1, nullptr);
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmColor = colour;
  ii.hbmMask = mask;
  HICON icon = CreateIconIndirect(&ii);
  // Both bitmaps are deleted whether or not an icon came of them, so a failed creation leaks
  // neither.
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

template <typename Str>
HICON load_icon(HINSTANCE instance, Str name) {
  if (!instance && IS_INTRESOURCE(name)) {
    // Without a module, a numeric name is tried as a stock icon first; if there is none, the
    // search goes on among the resources.
    if (HICON icon = stock_icon(reinterpret_cast<uintptr_t>(name))) return icon;
  }
  // Icons are loaded once per name and module and shared, as the system does.
  static std::map<std::pair<HINSTANCE, std::wstring>, HICON> cache;
  // A numeric name becomes text such as "#101", so numbers and strings can share one map. The icon
  // size is not part of the key: an icon already loaded stays as it is when SM_CXICON is
  // overridden later.
  std::wstring key = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name))
                                          : class_name_from(name);
  auto it = cache.find({instance, key});
  if (it != cache.end()) return it->second;
  auto img = find_icon_image(instance, name, GetSystemMetrics(SM_CXICON));
  // A miss is not remembered, so the next call searches again.
  if (!img) return nullptr;
  HICON icon = icon_from_image(*img);
  if (icon) cache[{instance, key}] = icon;
  return icon;
}

// A new bitmap of the resource each time: the caller owns and deletes it.
template <typename Str>
HBITMAP load_bitmap(HINSTANCE instance, Str name) {
  auto img = find_bitmap_image(instance, name);
  if (!img) return SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND), nullptr;
  auto s = Surface::create(img->width, img->height, false);
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const uint8_t* p = &img->bgra[(static_cast<size_t>(y) * img->width + x) * 4];
      // The alpha byte is forced to opaque here, since the surface is created without alpha.
      s->set_pixel(x, y, 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0]);
    }
  return create_bitmap_from_surface(s);
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) { return load_bitmap(instance, name); }
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) { return load_bitmap(instance, name); }
HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return load_icon(instance, name); }
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return load_icon(instance, name); }

#include "app/frame/main_window_placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "win32_registry.h"

namespace {

RECT work_area_of(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoA(monitor, &info)) return info.rcWork;
  RECT desktop{};
  GetClientRect(GetDesktopWindow(), &desktop);
  return desktop;
}

RECT main_work_area() { return work_area_of(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

void put_le32(uint8_t* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t get_le32(const uint8_t* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

std::optional<MainWindowPlacement> stored_placement() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kMainWindowPlacementKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  uint8_t bytes[kMainWindowPlacementBytes] = {};
  DWORD type = 0;
  DWORD size = sizeof bytes;
  const LONG read = RegQueryValueExA(key, kMainWindowPlacementValue, nullptr, &type, bytes, &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_BINARY || size != sizeof bytes) return std::nullopt;
  MainWindowPlacement p;
  p.rect = RECT{get_le32(bytes), get_le32(bytes + 4), get_le32(bytes + 8), get_le32(bytes + 12)};
  p.maximised = get_le32(bytes + 16) == 1;
  return p;
}

// The rectangle moved and cut so that all of it lies in the work area.
RECT fitted(RECT r, const RECT& work) {
  const LONG width = std::min(r.right - r.left, work.right - work.left);
  const LONG height = std::min(r.bottom - r.top, work.bottom - work.top);
  r.left = std::clamp(r.left, work.left, work.right - width);
  r.top = std::clamp(r.top, work.top, work.bottom - height);
  return RECT{r.left, r.top, r.left + width, r.top + height};
}

}  // namespace

bool fit_main_window_rect(RECT* rect) {
  if (!rect) return false;
  const RECT& r = *rect;
  // A place on a monitor that is gone (or a screen that became smaller) is not kept.
  HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONULL);
  if (!monitor) return false;
  *rect = fitted(r, work_area_of(monitor));
  return true;
}

MainWindowPlacement main_window_start_placement() {
  MainWindowPlacement start;
  start.rect = main_work_area();
  const std::optional<MainWindowPlacement> stored = stored_placement();
  if (!stored) return start;
  RECT r = stored->rect;
  if (r.right - r.left < kLeastMainWindowWidth || r.bottom - r.top < kLeastMainWindowHeight) return start;
  if (!fit_main_window_rect(&r)) return start;
  start.rect = r;
  start.maximised = stored->maximised;
  return start;
}

void store_main_window_placement(HWND main_window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!main_window || !GetWindowPlacement(main_window, &placement)) return;
  uint8_t bytes[kMainWindowPlacementBytes] = {};
  const RECT& r = placement.rcNormalPosition;
  put_le32(bytes, r.left);
  put_le32(bytes + 4, r.top);
  put_le32(bytes + 8, r.right);
  put_le32(bytes + 12, r.bottom);
  put_le32(bytes + 16, placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kMainWindowPlacementKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, kMainWindowPlacementValue, 0, REG_BINARY, bytes, sizeof bytes);
  RegCloseKey(key);
}

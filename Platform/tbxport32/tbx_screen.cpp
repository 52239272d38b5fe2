/*
 * Works out the screen rectangles and derives from them the main screen's size, a port covering it
 * and the desktop region. Rectangles set by the program win over the backend's monitors, and a
 * default size stands in when there are neither. The port and the region are shared statics
 * brought up to date on each request, so a pointer from an earlier call sees the new values.
 */
#include <algorithm>
#include <vector>

#include "backend.h"
#include "tbx_port.h"
#include "tbx_region_data.h"
#include "tbx_text_font.h"
#include "tbx_window.h"

namespace {

constexpr int32_t kDefaultWidth = 1920;
constexpr int32_t kDefaultHeight = 1080;

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

plat::Backend* backend() { return plat::current_backend(); }

TbxCGrafPort g_screen_port;
bool g_screen_port_open = false;
TbxRegion g_desktop;
std::vector<ShortRect> g_given_screens;  // set by the program; empty: the backend's monitors

}  // namespace

namespace tbx {

std::vector<ShortRect> screen_rects() {
  if (!g_given_screens.empty()) return g_given_screens;
  std::vector<ShortRect> out;
  if (plat::Backend* b = backend()) {
    for (const plat::Monitor& m : b->monitors()) {
      ShortRect r{clamp16(m.rect.top), clamp16(m.rect.left), clamp16(m.rect.bottom), clamp16(m.rect.right)};
      // The primary monitor goes to the front, because the callers take the first rectangle as the
      // main screen.
      if (m.primary) out.insert(out.begin(), r);
      else out.push_back(r);
    }
  }
  // Keeps the list from being empty, which the calls to front() rely on.
  if (out.empty()) out.push_back(ShortRect{0, 0, static_cast<int16_t>(kDefaultHeight), static_cast<int16_t>(kDefaultWidth)});
  return out;
}

void screen_size(int16_t* width, int16_t* height) {
  ShortRect main = screen_rects().front();
  *width = static_cast<int16_t>(main.right - main.left);
  *height = static_cast<int16_t>(main.bottom - main.top);
}

}  // namespace tbx

TbxCGrafPort* tbx_screen_port() {
  if (!g_screen_port_open) {
    // The caller's current port is put back, so a first request does not redirect its drawing.
    TbxCGrafPort* saved = tbx_current_port();
    tbx_open_port(&g_screen_port);
    tbx_set_current_port(saved);
    g_screen_port_open = true;
  }
  // Follows the screen: its rectangle is the main screen's, local (0, 0) the global origin.
  ShortRect main = tbx::screen_rects().front();
  g_screen_port.portRect = main;
  if (g_screen_port.portPixMap && *g_screen_port.portPixMap) (*g_screen_port.portPixMap)->bounds = main;
  tbx_rect_region(g_screen_port.visRgn, &main);
  g_screen_port.globalOriginH = 0;
  g_screen_port.globalOriginV = 0;
  return &g_screen_port;
}

void tbx_close_screen_port() {
  if (!g_screen_port_open) return;
  tbx_close_port(&g_screen_port);
  g_screen_port_open = false;
}

TbxRgnHandle tbx_desktop_region() {
  g_desktop = TbxRegion();
  for (const ShortRect& r : tbx::screen_rects())
    g_desktop = TbxRegion::combine(g_desktop, TbxRegion::from_rect(r.left, r.top, r.right, r.bottom),
                                   TbxRegion::Op::Union);
  return &g_desktop;
}

// The order given is kept, so the first rectangle with an area is the main screen. A null or empty
// list returns to the backend's monitors.
void tbx_set_screen_rects(const ShortRect* rects, int16_t count) {
  g_given_screens.clear();
  for (int16_t i = 0; rects && i < count; ++i)
    if (rects[i].right > rects[i].left && rects[i].bottom > rects[i].top) g_given_screens.push_back(rects[i]);
}

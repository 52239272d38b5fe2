#include "tbx_window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "clock.h"
#include "gdi.h"
#include "surface_dc.h"
#include "tbx_cursor.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_globals.h"
#include "tbx_menu.h"
#include "tbx_paint.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region_data.h"
#include "win32_user.h"

struct TbxWindowBacking {
  std::vector<uint32_t> pixels;  // the structure, 0x00RRGGBB, top row first
  int32_t width = 0;
  int32_t height = 0;
  int redraw_depth = 0;
  uint64_t presented_ms = 0;  // clock time of the last present
  // The pixel views handed out (drawing_count) when the window was last presented.
  uint64_t presented_drawing = ~uint64_t{0};
  bool stale = false;         // skipped by a throttled present
  TbxRgnHandle saved_vis = nullptr;
  // A document window of an MDI program is a child of the MDI client with a frame of the window
  // system's own. Its port has no buffer: it draws straight into the window's pixels on screen,
  // over its child windows, the way the program's overlays expect.
  bool child = false;
  bool own_dc = false;
  // A document window hidden since it was made (a window tucked away and brought back): shown
  // again it takes the activation back even behind palettes. A new window's maker activates it.
  bool hidden_before = false;
};

namespace {

constexpr int16_t kTitleHeight = 19;
constexpr int16_t kPaletteTitleHeight = 11;
// A bar has no title bar; the grip along its left edge is what drags it away from its dock.
constexpr int16_t kBarGripWidth = 7;
constexpr int16_t kBoxSize = 11;
constexpr int16_t kGrowSize = 15;
constexpr char kLayerWindowClass[] = "TBXLayerWindow";

struct Insets {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowState {
  std::vector<TbxWindowRecord*> list;  // front first
  std::map<HWND, TbxWindowRecord*> by_native;
  bool selecting = false;
  TbxMovingWindowProc moving = nullptr;
  // Whether the program is the active one: the look of a palette shown while no other is.
  bool program_active = true;
};
WindowState& ws() {
  static WindowState s;
  return s;
}

bool has_title_bar(int16_t def) {
  return def != kTbxPopupProc && def != kTbxPlainBoxProc && def != kTbxShadowBoxProc && def != kTbxPaletteBarProc;
}
bool has_grow_box(int16_t def) { return def == kTbxDocumentProc || def == kTbxZoomDocProc; }

Insets insets_of(int16_t def) {
  switch (def) {
    case kTbxPopupProc: return {};
    case kTbxPlainBoxProc: return {1, 1, 1, 1};
    case kTbxPaletteBarProc: return {kBarGripWidth, 1, 1, 1};
    case kTbxShadowBoxProc: return {1, 1, 2, 2};
    case kTbxPaletteFrameProc: return {1, kPaletteTitleHeight, 1, 1};
    default: return {1, kTitleHeight, 1, 1};
  }
}

bool is_child(const TbxWindowRecord* w) { return w && w->backing && w->backing->child; }

// Palettes float over the documents: they are all active or all inactive with the program, and
// bringing one forward neither activates it nor takes the highlight from the front document.
bool floating(const TbxWindowRecord* w) {
  return w->windowKind == kTbxPaletteFrameProc || w->windowKind == kTbxPaletteBarProc;
}


// The front visible window that is not a palette: the one activation moves away from.
TbxWindowRecord* front_document() {
  for (TbxWindowRecord* w : ws().list)
    if (w->visible && !floating(w)) return w;
  return nullptr;
}

// The frame look of the palettes: that of the other shown palettes, or with none shown the
// program's own (active while the program is).
bool palettes_look(const TbxWindowRecord* w) {
  for (const TbxWindowRecord* other : ws().list)
    if (other != w && other->visible && floating(other)) return other->hilited != 0;
  return ws().program_active;
}

// A palette shown or brought forward takes the frame look of the palettes.
void take_fellows_look(TbxWindowRecord* w) { tbx_hilite_window(w, palettes_look(w)); }

Insets insets_of(const TbxWindowRecord* w) { return is_child(w) ? Insets{} : insets_of(w->definition); }

ShortRect content_global(const TbxWindowRecord* w) {
  ShortRect r{static_cast<int16_t>(w->port.globalOriginV), static_cast<int16_t>(w->port.globalOriginH), 0, 0};
  r.bottom = static_cast<int16_t>(r.top + w->port.portRect.bottom - w->port.portRect.top);
  r.right = static_cast<int16_t>(r.left + w->port.portRect.right - w->port.portRect.left);
  return r;
}

ShortRect structure_global(const TbxWindowRecord* w) {
  if (is_child(w) && w->nativeWindow) {
    RECT wr{};
    GetWindowRect(w->nativeWindow, &wr);
    return ShortRect{static_cast<int16_t>(wr.top), static_cast<int16_t>(wr.left), static_cast<int16_t>(wr.bottom),
                     static_cast<int16_t>(wr.right)};
  }
  ShortRect r = content_global(w);
  Insets in = insets_of(w->definition);
  return ShortRect{static_cast<int16_t>(r.top - in.top), static_cast<int16_t>(r.left - in.left),
                   static_cast<int16_t>(r.bottom + in.bottom), static_cast<int16_t>(r.right + in.right)};
}

// Title-bar boxes in global coordinates (empty when the frame has none).
ShortRect close_box_of(const TbxWindowRecord* w) {
  if (!w->goAwayFlag || !has_title_bar(w->definition) || is_child(w)) return {};
  ShortRect s = structure_global(w);
  int16_t h = insets_of(w).top;
  int16_t size = std::min<int16_t>(kBoxSize, static_cast<int16_t>(h - 2));
  int16_t top = static_cast<int16_t>(s.top + (h - size) / 2);
  return ShortRect{top, static_cast<int16_t>(s.left + 6), static_cast<int16_t>(top + size),
                   static_cast<int16_t>(s.left + 6 + size)};
}

ShortRect zoom_box_of(const TbxWindowRecord* w) {
  if (!w->spareFlag || !has_title_bar(w->definition) || is_child(w)) return {};
  ShortRect s = structure_global(w);
  int16_t h = insets_of(w).top;
  int16_t size = std::min<int16_t>(kBoxSize, static_cast<int16_t>(h - 2));
  int16_t top = static_cast<int16_t>(s.top + (h - size) / 2);
  return ShortRect{top, static_cast<int16_t>(s.right - 6 - size), static_cast<int16_t>(top + size),
                   static_cast<int16_t>(s.right - 6)};
}

ShortRect grow_box_of(const TbxWindowRecord* w) {
  if (!has_grow_box(w->definition) || is_child(w)) return {};
  ShortRect c = content_global(w);
  return ShortRect{static_cast<int16_t>(c.bottom - kGrowSize), static_cast<int16_t>(c.right - kGrowSize), c.bottom,
                   c.right};
}

void relink() {
  auto& l = ws().list;
  for (size_t i = 0; i < l.size(); ++i) l[i]->nextWindow = i + 1 < l.size() ? l[i + 1] : nullptr;
}

// The native windows follow the layer's order, back to front.
void restack() {
  auto& l = ws().list;
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    if ((*it)->nativeWindow)
      SetWindowPos((*it)->nativeWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool on_top_window_shown() {
  for (TbxWindowRecord* w : ws().list)
    if (w->visible && w->nativeWindow && !is_child(w) &&
        (GetWindowLongA(w->nativeWindow, GWL_EXSTYLE) & WS_EX_TOPMOST))
      return true;
  return false;
}

// Port, pixel map and regions follow the content rectangle (global) and the buffer.
void layout(TbxWindowRecord* w, const ShortRect& content) {
  TbxWindowBacking* b = w->backing;
  Insets in = insets_of(w);
  int32_t cw = std::max(0, content.right - content.left), ch = std::max(0, content.bottom - content.top);
  int32_t width = cw + in.left + in.right, height = ch + in.top + in.bottom;
  if (!b->child && (width != b->width || height != b->height)) {
    std::vector<uint32_t> fresh(static_cast<size_t>(std::max(width, 1)) * std::max(height, 1), 0x00FFFFFF);
    for (int32_t y = 0; y < std::min(height, b->height); ++y)
      std::copy_n(b->pixels.begin() + y * b->width, std::min(width, b->width), fresh.begin() + y * width);
    b->pixels.swap(fresh);
    b->width = width;
    b->height = height;
  }
  TbxCGrafPort& p = w->port;
  p.portRect = ShortRect{0, 0, static_cast<int16_t>(ch), static_cast<int16_t>(cw)};
  p.globalOriginH = content.left;
  p.globalOriginV = content.top;
  if (!b->child && p.portPixMap && *p.portPixMap) {
    TbxPixMap& pm = **p.portPixMap;
    pm.baseAddr = b->pixels.data();
    uint32_t row = static_cast<uint32_t>(width) * 4;
    pm.rowBytes = static_cast<uint16_t>((row <= 0x3FFF ? row : 0) | kTbxPixMapFlag);
    pm.rowBytesLong = row <= 0x3FFF ? 0 : row;
    pm.bounds = ShortRect{static_cast<int16_t>(-in.top), static_cast<int16_t>(-in.left),
                          static_cast<int16_t>(ch + in.bottom), static_cast<int16_t>(cw + in.right)};
    pm.pixelType = kTbxPixelTypeDirect;
    pm.pixelSize = 32;
    pm.cmpCount = 3;
    pm.cmpSize = 8;
  }
  if (b->redraw_depth == 0) tbx_rect_region(p.visRgn, &p.portRect);
  ShortRect s = structure_global(w);
  tbx_rect_region(w->strucRgn, &s);
  ShortRect c = content_global(w);
  tbx_rect_region(w->contRgn, &c);
}

HWND mdi_client_window() {
  TbxInitRecord* init = tbx_init_record();
  if (!init || !(init->optionFlags & kTbxInitOptionMdi) || !init->clientWindow || !IsWindow(init->clientWindow))
    return nullptr;
  return init->clientWindow;
}

constexpr DWORD kChildStyle =
    WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Where a child window's frame goes, in the MDI client's coordinates, for a content rectangle in
// global coordinates.
RECT child_frame_in_client(HWND client, const ShortRect& content) {
  RECT r{content.left, content.top, content.right, content.bottom};
  POINT o{0, 0};
  ClientToScreen(client, &o);
  OffsetRect(&r, -o.x, -o.y);
  AdjustWindowRectEx(&r, kChildStyle, FALSE, WS_EX_MDICHILD);
  return r;
}

// A child window's port follows its native window: the content rectangle is the client area on
// screen, and the pixel map is the window's part of its top-level's pixels, seen through the
// region the window system lets the window draw in (its own child windows included).
void refresh_live(TbxWindowRecord* w) {
  TbxWindowBacking* b = w->backing;
  if (!b || !b->child || !w->nativeWindow || !IsWindow(w->nativeWindow)) return;
  RECT cr{};
  GetClientRect(w->nativeWindow, &cr);
  POINT o{0, 0};
  ClientToScreen(w->nativeWindow, &o);
  TbxCGrafPort& p = w->port;
  p.portRect = ShortRect{0, 0, static_cast<int16_t>(cr.bottom), static_cast<int16_t>(cr.right)};
  p.globalOriginH = static_cast<int16_t>(o.x);
  p.globalOriginV = static_cast<int16_t>(o.y);
  ShortRect s = structure_global(w);
  tbx_rect_region(w->strucRgn, &s);
  ShortRect c = content_global(w);
  tbx_rect_region(w->contRgn, &c);
  HDC dc = GetDC(w->nativeWindow);
  std::shared_ptr<plat::Surface> surface = dc ? plat::dc_surface(dc) : nullptr;
  const POINT origin = dc ? plat::dc_origin(dc) : POINT{0, 0};
  plat::Region clip;
  if (dc) plat::dc_device_clip(dc, &clip);
  // A class DC stays the window's; any other goes back at once.
  if (dc && !b->own_dc) ReleaseDC(w->nativeWindow, dc);
  if (!p.portPixMap || !*p.portPixMap) return;
  TbxPixMap& pm = **p.portPixMap;
  if (!surface) {
    pm.baseAddr = nullptr;
    pm.bounds = ShortRect{};
    if (b->redraw_depth == 0) tbx_make_region_empty(p.visRgn);
    return;
  }
  // Local (0, 0) is the surface pixel at the client's origin.
  pm.baseAddr = surface->pixels();
  const uint32_t row = static_cast<uint32_t>(surface->stride()) * 4;
  pm.rowBytes = static_cast<uint16_t>((row <= 0x3FFF ? row : 0) | kTbxPixMapFlag);
  pm.rowBytesLong = row <= 0x3FFF ? 0 : row;
  pm.bounds = ShortRect{static_cast<int16_t>(-origin.y), static_cast<int16_t>(-origin.x),
                        static_cast<int16_t>(surface->height() - origin.y),
                        static_cast<int16_t>(surface->width() - origin.x)};
  pm.pixelType = kTbxPixelTypeDirect;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  b->width = cr.right;
  b->height = cr.bottom;
  if (b->redraw_depth > 0) return;
  TbxRegion vis;
  for (const RECT& r : clip.rects())
    vis = TbxRegion::combine(
        vis, TbxRegion::from_rect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y),
        TbxRegion::Op::Union);
  *p.visRgn = vis;
}

// The child windows, front to back, in the order the window system stacks them.
std::vector<TbxWindowRecord*> children_in_native_order() {
  std::vector<TbxWindowRecord*> out;
  HWND client = mdi_client_window();
  if (!client) return out;
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    auto it = ws().by_native.find(h);
    if (it != ws().by_native.end() && is_child(it->second)) out.push_back(it->second);
  }
  return out;
}

// The front of the child windows in the layer's list: behind every top-level window.
std::vector<TbxWindowRecord*>::iterator first_child_position() {
  auto& l = ws().list;
  return std::find_if(l.begin(), l.end(), [](TbxWindowRecord* w) { return is_child(w); });
}

void invalidate_content(TbxWindowRecord* w) {
  ShortRect c = content_global(w);
  TbxRgnHandle r = tbx_new_region();
  tbx_rect_region(r, &c);
  tbx_union_region(w->updateRgn, r, w->updateRgn);
  tbx_free_region(r);
}

void place_native(TbxWindowRecord* w) {
  if (!w->nativeWindow) return;
  if (is_child(w)) {
    if (HWND client = mdi_client_window()) {
      const RECT f = child_frame_in_client(client, content_global(w));
      SetWindowPos(w->nativeWindow, nullptr, f.left, f.top, f.right - f.left, f.bottom - f.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    refresh_live(w);
    return;
  }
  ShortRect s = structure_global(w);
  // A window docked inside another (a bar along the main window's top) is placed in its parent's
  // client coordinates; the layer keeps its rectangles on the screen.
  POINT at{s.left, s.top};
  if (HWND parent = GetParent(w->nativeWindow); parent && (GetWindowLongA(w->nativeWindow, GWL_STYLE) & WS_CHILD))
    ScreenToClient(parent, &at);
  SetWindowPos(w->nativeWindow, nullptr, at.x, at.y, s.right - s.left, s.bottom - s.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A top-level window moved by someone else (the desktop's window manager dragging it by its
// frame): the port follows, so that clicks, drawing and the layer's own later moves start from
// where the window now is rather than putting it back where the layer last left it.
void follow_native_move(TbxWindowRecord* w) {
  if (!w || is_child(w) || !w->nativeWindow || IsIconic(w->nativeWindow)) return;
  RECT wr{};
  if (!GetWindowRect(w->nativeWindow, &wr)) return;
  const ShortRect s = structure_global(w);
  const auto dh = static_cast<int16_t>(wr.left - s.left), dv = static_cast<int16_t>(wr.top - s.top);
  if (dh == 0 && dv == 0) return;
  ShortRect c = content_global(w);
  tbx_offset_rect(&c, dh, dv);
  layout(w, c);
  if (w->updateRgn) tbx_offset_region(w->updateRgn, dh, dv);
}

LRESULT layer_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_MOVE: follow_native_move(tbx::window_of_native(hwnd)); break;
    case WM_PAINT:
      if (tbx_paint_window(hwnd)) return 0;
      break;
    case WM_ERASEBKGND: return 1;
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE: return tbx_activate_message(hwnd, msg, wparam, lparam);
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return tbx_mouse_message(hwnd, msg, wparam, lparam);
    case WM_MOUSEWHEEL: return tbx_mouse_wheel_message(hwnd, msg, wparam, lparam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_DEADCHAR: return tbx_key_message(hwnd, msg, wparam, lparam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM: return tbx_owner_draw_message(hwnd, msg, wparam, lparam);
    case WM_INITMENUPOPUP: tbx_window_menu_popup_init(hwnd, wparam); return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// The program's sub-window class when it registered one, else the layer's own, whose procedure
// hands the messages to the same entries.
const char* window_class() {
  TbxInitRecord* init = tbx_init_record();
  WNDCLASSA wc{};
  if (init && init->subWindowClass && GetClassInfoA(init->programInstance, init->subWindowClass, &wc))
    return init->subWindowClass;
  static bool registered = false;
  if (!registered || !GetClassInfoA(nullptr, kLayerWindowClass, &wc)) {
    WNDCLASSA own{};
    own.style = CS_OWNDC;
    own.lpfnWndProc = layer_window_proc;
    own.lpszClassName = kLayerWindowClass;
    own.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    registered = RegisterClassA(&own) != 0;
  }
  return kLayerWindowClass;
}

void fill(TbxWindowBacking* b, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, b->width);
  bottom = std::min(bottom, b->height);
  if (right <= left) return;
  for (int32_t y = top; y < bottom; ++y)
    std::fill(b->pixels.begin() + y * b->width + left, b->pixels.begin() + y * b->width + right, rgb);
}

void frame(TbxWindowBacking* b, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
  fill(b, left, top, right, top + 1, rgb);
  fill(b, left, bottom - 1, right, bottom, rgb);
  fill(b, left, top, left + 1, bottom, rgb);
  fill(b, right - 1, top, right, bottom, rgb);
}

bool point_in(const ShortRect& r, ShortPoint p) { return tbx_point_in_rect(p, &r); }

// Waits for the release of the button, with `step` called at each position; true when it came.
template <typename Step>
void follow_mouse(Step step) {
  while (tbx_mouse_button_held()) step(tbx::mouse_global());
  step(tbx::mouse_global());
  TbxEventRecord up;
  tbx_take_next_event(tbx_event_mask_of(kTbxMouseUp), &up);
}

}  // namespace

namespace tbx {

TbxWindowRecord* window_of_native(HWND hwnd) {
  auto it = ws().by_native.find(hwnd);
  return it == ws().by_native.end() ? nullptr : it->second;
}

TbxWindowRecord* window_of_port(const TbxCGrafPort* port) {
  for (TbxWindowRecord* w : ws().list)
    if (&w->port == port) return w;
  return nullptr;
}

TbxWindowRecord* first_window() { return ws().list.empty() ? nullptr : ws().list.front(); }

bool draws_live(const TbxWindowRecord* window) { return is_child(window); }

void refresh_live_port(const TbxCGrafPort* port) {
  if (ws().list.empty()) return;
  if (TbxWindowRecord* w = window_of_port(port); is_child(w)) refresh_live(w);
}

namespace {

uint64_t& drawing_count() {
  static uint64_t count = 0;
  return count;
}

}  // namespace

void note_pixels_viewed() { ++drawing_count(); }

void present_window(TbxWindowRecord* w) {
  if (!w || !w->visible || !w->nativeWindow || !w->backing) return;
  TbxWindowBacking* b = w->backing;
  b->presented_drawing = drawing_count();
  if (b->child) {
    // Drawn straight into the window's pixels: they only need to reach the screen.
    if (HDC dc = GetDC(w->nativeWindow)) ReleaseDC(w->nativeWindow, dc);
    b->presented_ms = plat::Clock::instance().now_ms();
    b->stale = false;
    return;
  }
  if (b->width <= 0) return;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = b->width;
  bmi.bmiHeader.biHeight = -b->height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(w->nativeWindow);
  if (!dc) return;
  b->presented_ms = plat::Clock::instance().now_ms();
  b->stale = false;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(b->width), static_cast<DWORD>(b->height), 0, 0, 0,
                    static_cast<UINT>(b->height), b->pixels.data(), &bmi, DIB_RGB_COLORS);
  ReleaseDC(w->nativeWindow, dc);
}

void present_current_window(bool force) {
  TbxWindowRecord* w = window_of_port(tbx_current_port());
  if (!w || !w->backing) return;
  // Nothing can have changed the window's pixels since it was shown: a program waiting for input
  // presents (and has the window layer compose) nothing.
  if (!w->backing->stale && w->backing->presented_drawing == drawing_count()) return;
  constexpr uint64_t kTickMs = 17;
  uint64_t now = plat::Clock::instance().now_ms();
  if (force ? w->backing->stale || now != w->backing->presented_ms : now - w->backing->presented_ms >= kTickMs)
    present_window(w);
  else if (!force)
    w->backing->stale = true;
}

void note_port_drawn(const TbxCGrafPort* port) {
  if (TbxWindowRecord* w = window_of_port(port); w && w->backing) w->backing->stale = true;
}

void present_drawn_windows() {
  // Not only the current port's: a window drawn into while it was current can have lost that to
  // another (a document redrawn by the messages pumped since) before the queue is found empty.
  // The current one is shown also after a draw into its pixels that no event's handling noted
  // (an item's text set while idle, a control let go before a long action).
  TbxWindowRecord* current = window_of_port(tbx_current_port());
  for (TbxWindowRecord* w = first_window(); w; w = w->nextWindow)
    if (w->backing && (w->backing->stale || (w == current && w->backing->presented_drawing != drawing_count())))
      present_window(w);
}

void draw_frame(TbxWindowRecord* w) {
  TbxWindowBacking* b = w->backing;
  if (!b) return;
  Insets in = insets_of(w);
  if (in.left + in.top + in.right + in.bottom == 0) return;
  const uint32_t black = 0x000000, white = 0xFFFFFF, grey = 0xC0C0C0, dark = 0x808080;
  frame(b, 0, 0, b->width - (in.right - 1), b->height - (in.bottom - 1), black);
  if (w->definition == kTbxShadowBoxProc) {
    fill(b, 2, b->height - 1, b->width, b->height, black);
    fill(b, b->width - 1, 2, b->width, b->height, black);
  }
  if (w->definition == kTbxPaletteBarProc) {
    fill(b, 1, 1, in.left, b->height - 1, grey);
    fill(b, in.left - 1, 1, in.left, b->height - 1, dark);
    for (int32_t x = 2; x < in.left - 2; x += 2) fill(b, x, 3, x + 1, b->height - 3, dark);
    return;
  }
  if (!has_title_bar(w->definition)) return;
  fill(b, 1, 1, b->width - 1, in.top, w->hilited ? grey : white);
  fill(b, 1, in.top - 1, b->width - 1, in.top, black);
  if (w->hilited)
    for (int32_t y = 3; y < in.top - 3; y += 2) fill(b, 2, y, b->width - 2, y + 1, dark);
  ShortRect s = structure_global(w);
  for (ShortRect box : {close_box_of(w), zoom_box_of(w)}) {
    if (tbx_rect_is_empty(&box) || !w->hilited) continue;
    int32_t l = box.left - s.left, t = box.top - s.top;
    fill(b, l - 1, t, l + (box.right - box.left) + 1, t + (box.bottom - box.top), grey);
    frame(b, l, t, l + (box.right - box.left), t + (box.bottom - box.top), black);
  }
  // The title, centred, through the layer's own text drawing on a port over the whole buffer.
  if (w->title[0] && w->definition != kTbxPaletteFrameProc) {
    TbxCGrafPort* saved = tbx_current_port();
    TbxCGrafPort title_port;
    tbx_open_port(&title_port);
    TbxPixMap& pm = **title_port.portPixMap;
    // The copy below takes the window's map without its colour table; the port's own table
    // would otherwise be lost with every frame drawn.
    tbx_free_color_table(pm.pmTable);
    pm = **w->port.portPixMap;
    pm.pmTable = nullptr;
    pm.bounds = ShortRect{0, 0, static_cast<int16_t>(b->height), static_cast<int16_t>(b->width)};
    title_port.portRect = pm.bounds;
    tbx_rect_region(title_port.visRgn, &title_port.portRect);
    ShortRect bar{1, 24, static_cast<int16_t>(in.top - 1), static_cast<int16_t>(b->width - 24)};
    tbx_clip_rect(&bar);
    tbx_set_text_size(12);
    int16_t tw = tbx_pstr_width(w->title);
    int16_t x = static_cast<int16_t>(std::max<int32_t>(24, (b->width - tw) / 2));
    ShortRect back{1, static_cast<int16_t>(x - 4), static_cast<int16_t>(in.top - 1), static_cast<int16_t>(x + tw + 4)};
    if (w->hilited) tbx_erase_rect(&back);
    tbx_move_pen_to(x, static_cast<int16_t>(in.top - 5));
    tbx_draw_pstr(w->title);
    tbx_close_port(&title_port);
    tbx_set_current_port(saved);
  }
}

}  // namespace tbx

void tbx_init_windows() { window_class(); }

TbxWindowRecord* tbx_new_window(const ShortRect* bounds, const unsigned char* title, bool visible, int16_t definition,
                                TbxWindowRecord* behind, bool close_box, int32_t reference) {
  if (!bounds) return nullptr;
  auto* w = new TbxWindowRecord;
  w->backing = new TbxWindowBacking;
  w->definition = definition;
  w->windowKind = (definition == kTbxPaletteFrameProc || definition == kTbxPaletteBarProc) ? definition : kTbxUserKind;
  w->goAwayFlag = close_box ? 1 : 0;
  w->spareFlag = definition == kTbxZoomDocProc ? 1 : 0;
  w->refCon = reference;
  if (title) std::memcpy(w->title, title, title[0] + 1u);
  w->strucRgn = tbx_new_region();
  w->contRgn = tbx_new_region();
  w->updateRgn = tbx_new_region();
  TbxCGrafPort* saved = tbx_current_port();
  tbx_open_port(&w->port);
  tbx_set_current_port(saved);
  // In an MDI program the document windows (definition 8) are children of the MDI client.
  HWND client = definition == kTbxZoomDocProc ? mdi_client_window() : nullptr;
  w->backing->child = client != nullptr;
  layout(w, *bounds);

  TbxInitRecord* init = tbx_init_record();
  HWND owner = init && init->mainWindow && IsWindow(init->mainWindow) ? init->mainWindow : nullptr;
  char name[256];
  std::memcpy(name, w->title + 1, w->title[0]);
  name[w->title[0]] = '\0';
  if (client) {
    const char* cls = window_class();
    WNDCLASSA wc{};
    if (init && init->subMdiWindowClass && GetClassInfoA(init->programInstance, init->subMdiWindowClass, &wc))
      cls = init->subMdiWindowClass;
    const RECT f = child_frame_in_client(client, *bounds);
    w->nativeWindow = CreateWindowExA(WS_EX_MDICHILD, cls, name, kChildStyle, f.left, f.top, f.right - f.left,
                                      f.bottom - f.top, client, nullptr, init ? init->programInstance : nullptr,
                                      nullptr);
    w->backing->own_dc = w->nativeWindow && (GetClassLongPtrA(w->nativeWindow, GCL_STYLE) & CS_OWNDC) != 0;
  } else {
    ShortRect s = structure_global(w);
    // A pop-up stands over every other window of the program while it is shown, the floating
    // palettes included; so does a window opened in front while one of those is up (an alert
    // of an always-on-top dialog), which would otherwise open behind it.
    const bool over_on_top = behind == kTbxInFront && definition != kTbxPaletteFrameProc &&
                             definition != kTbxPaletteBarProc && on_top_window_shown();
    const DWORD ex_style = definition == kTbxPopupProc || over_on_top ? WS_EX_TOPMOST : 0;
    w->nativeWindow = CreateWindowExA(ex_style, window_class(), name, WS_POPUP | WS_CLIPSIBLINGS, s.left, s.top,
                                      s.right - s.left, s.bottom - s.top, owner, nullptr,
                                      init ? init->programInstance : nullptr, nullptr);
  }
  if (!w->nativeWindow) {
    tbx_close_port(&w->port);
    tbx_free_region(w->strucRgn);
    tbx_free_region(w->contRgn);
    tbx_free_region(w->updateRgn);
    delete w->backing;
    delete w;
    return nullptr;
  }
  ws().by_native[w->nativeWindow] = w;
  auto& l = ws().list;
  auto pos = l.begin();
  if (behind == nullptr) pos = l.end();
  else if (behind != kTbxInFront) {
    pos = std::find(l.begin(), l.end(), behind);
    if (pos != l.end()) ++pos;
  }
  // Top-level windows all lie in front of the MDI client's children.
  const auto children = first_child_position();
  if (client ? pos < children : pos > children) pos = children;
  l.insert(pos, w);
  refresh_live(w);
  relink();
  restack();
  tbx::draw_frame(w);
  if (visible) tbx_show_window(w);
  return w;
}

void tbx_dispose_window(TbxWindowRecord* w) {
  if (!w || !tbx::window_of_port(&w->port)) return;
  bool was_front = tbx_front_window() == w;
  auto& l = ws().list;
  l.erase(std::find(l.begin(), l.end(), w));
  relink();
  if (tbx_current_port() == &w->port) tbx_set_current_port(nullptr);
  if (w->nativeWindow) {
    ws().by_native.erase(w->nativeWindow);
    // The MDI client hands the activation on to the child behind.
    HWND client = is_child(w) ? GetParent(w->nativeWindow) : nullptr;
    if (client) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w->nativeWindow), 0);
    else DestroyWindow(w->nativeWindow);
  }
  tbx::remove_window_events(reinterpret_cast<uintptr_t>(w));
  tbx_close_port(&w->port);
  tbx_free_region(w->strucRgn);
  tbx_free_region(w->contRgn);
  tbx_free_region(w->updateRgn);
  if (w->backing->saved_vis) tbx_free_region(w->backing->saved_vis);
  delete w->backing;
  delete w;
  if (was_front)
    if (TbxWindowRecord* next = tbx_front_window(); next && next->visible && !floating(next)) {
      tbx_hilite_window(next, true);
      tbx::post_event(kTbxActivateEvent, reinterpret_cast<uintptr_t>(next), kTbxActiveFlag);
    }
}

void tbx_show_hide_window(TbxWindowRecord* w, bool show) {
  if (!w || !w->nativeWindow || (w->visible != 0) == show) return;
  w->visible = show ? 1 : 0;
  if (is_child(w)) {
    // The window system frames and repaints it.
    ShowWindow(w->nativeWindow, show ? SW_SHOWNA : SW_HIDE);
    refresh_live(w);
    return;
  }
  if (show) {
    if (w->windowKind == kTbxDialogKind) {
      // A dialog appears with its face painted, as a window system paints what it uncovers: the
      // update that follows draws only the items, so what the program drew between showing the
      // dialog and its first update (the default button's ring) stays.
      TbxCGrafPort* saved = tbx_current_port();
      tbx_set_current_port(&w->port);
      tbx_erase_rect(&w->port.portRect);
      tbx_set_current_port(saved);
    }
    invalidate_content(w);
    // However it was hidden, a palette comes back in the palettes' look.
    if (floating(w)) w->hilited = palettes_look(w) ? 1 : 0;
    tbx::draw_frame(w);
    ShowWindow(w->nativeWindow, SW_SHOWNA);
    tbx::present_window(w);
  } else {
    ShowWindow(w->nativeWindow, SW_HIDE);
  }
}

namespace {

// The activation goes from `old` to the document window `w`, which takes the keys; the order of
// the windows stays as it is.
void hand_activation_to(TbxWindowRecord* w, TbxWindowRecord* old) {
  if (old && old != w) {
    tbx_hilite_window(old, false);
    tbx::post_event(kTbxActivateEvent, reinterpret_cast<uintptr_t>(old), 0);
  }
  if (!w->hilited) {
    tbx_hilite_window(w, true);
    tbx::post_event(kTbxActivateEvent, reinterpret_cast<uintptr_t>(w), kTbxActiveFlag);
  }
  // Keys go to the front window's native window (floating palettes never take them).
  if (w->visible) {
    ws().selecting = true;
    if (is_child(w)) SendMessageA(GetParent(w->nativeWindow), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w->nativeWindow), 0);
    else SetActiveWindow(w->nativeWindow);
    SetFocus(w->nativeWindow);
    ws().selecting = false;
  }
}

}  // namespace

// The palettes float over the documents: what is active is the front document window, whatever
// palettes lie in front of it.
void tbx_show_window(TbxWindowRecord* w) {
  if (!w || w->visible) return;
  // A window selected while it was hidden took the activation then.
  TbxWindowRecord* active_before = floating(w) ? nullptr : front_document();
  if (active_before && !active_before->hilited) active_before = nullptr;
  tbx_show_hide_window(w, true);
  if (!floating(w) && front_document() == w && (tbx_front_window() == w || w->backing->hidden_before))
    hand_activation_to(w, active_before);
}

void tbx_hide_window(TbxWindowRecord* w) {
  if (!w || !w->visible) return;
  if (floating(w)) {
    // A palette in front never took the activation, so it has none to give up: it keeps the
    // palettes' look, and the next visible window comes to the front.
    const bool was_front = tbx_front_window() == w;
    tbx_show_hide_window(w, false);
    if (TbxWindowRecord* next = was_front ? tbx_front_window() : nullptr) tbx_select_window(next);
    return;
  }
  // The window keeps its place in the list; the next document window takes the activation.
  const bool was_active = front_document() == w;
  tbx_show_hide_window(w, false);
  w->backing->hidden_before = true;
  if (!was_active) return;
  tbx_hilite_window(w, false);
  tbx::post_event(kTbxActivateEvent, reinterpret_cast<uintptr_t>(w), 0);
  if (TbxWindowRecord* next = front_document()) hand_activation_to(next, nullptr);
}

TbxWindowRecord* tbx_front_window() {
  for (TbxWindowRecord* w : ws().list)
    if (w->visible) return w;
  return nullptr;
}

void tbx_select_window(TbxWindowRecord* w) {
  if (!w || !tbx::window_of_port(&w->port)) return;
  TbxWindowRecord* old = front_document();
  auto& l = ws().list;
  l.erase(std::find(l.begin(), l.end(), w));
  // A child window comes to the front of the children, behind every top-level window.
  l.insert(is_child(w) ? first_child_position() : l.begin(), w);
  relink();
  restack();
  if (floating(w)) {
    take_fellows_look(w);
    return;
  }
  hand_activation_to(w, old);
}

void tbx_activate_window(TbxWindowRecord* w, bool active) {
  if (!w) return;
  tbx_hilite_window(w, active);
  tbx::post_event(kTbxActivateEvent, reinterpret_cast<uintptr_t>(w), active ? kTbxActiveFlag : 0);
}

void tbx_hilite_window(TbxWindowRecord* w, bool hilite) {
  if (!w || (w->hilited != 0) == hilite) return;
  w->hilited = hilite ? 1 : 0;
  tbx::draw_frame(w);
  tbx::present_window(w);
}

void tbx_highlight_window(TbxWindowRecord* w, bool hilite) { tbx_hilite_window(w, hilite); }

void tbx::note_program_active(bool active) { ws().program_active = active; }

void tbx::program_activated(bool active) {
  note_program_active(active);
  for (TbxWindowRecord* w : ws().list)
    if (w->visible && floating(w)) tbx_hilite_window(w, active);
  if (TbxWindowRecord* front = front_document()) {
    tbx_hilite_window(front, active);
    post_event(kTbxActivateEvent, reinterpret_cast<uintptr_t>(front), active ? kTbxActiveFlag : 0);
  }
}

void tbx_move_window(TbxWindowRecord* w, int16_t h, int16_t v, bool bring_to_front) {
  if (!w) return;
  ShortRect c = content_global(w);
  const auto dh = static_cast<int16_t>(h - c.left), dv = static_cast<int16_t>(v - c.top);
  tbx_offset_rect(&c, dh, dv);
  layout(w, c);
  // What was still to be drawn goes with the window: the update region is held on the screen.
  if (w->updateRgn) tbx_offset_region(w->updateRgn, dh, dv);
  place_native(w);
  if (bring_to_front) tbx_select_window(w);
}

void tbx_move_window_frame(TbxWindowRecord* w, int16_t h, int16_t v) {
  if (!w) return;
  Insets in = insets_of(w);
  tbx_move_window(w, static_cast<int16_t>(h + in.left), static_cast<int16_t>(v + in.top), false);
}

void tbx_size_window(TbxWindowRecord* w, int16_t width, int16_t height, bool update) {
  if (!w || width < 0 || height < 0) return;
  ShortRect old = content_global(w);
  ShortRect c{old.top, old.left, static_cast<int16_t>(old.top + height), static_cast<int16_t>(old.left + width)};
  layout(w, c);
  // Only what the new size uncovers needs drawing.
  if (update) {
    TbxRgnHandle fresh = tbx_new_region(), kept = tbx_new_region();
    tbx_rect_region(fresh, &c);
    tbx_rect_region(kept, &old);
    tbx_diff_region(fresh, kept, fresh);
    tbx_union_region(w->updateRgn, fresh, w->updateRgn);
    tbx_free_region(fresh);
    tbx_free_region(kept);
  }
  tbx_intersect_region(w->updateRgn, w->contRgn, w->updateRgn);
  tbx::draw_frame(w);
  place_native(w);
  tbx::present_window(w);
}

void tbx_drag_window(TbxWindowRecord* w, ShortPoint start, const ShortRect* limit) {
  if (!w) return;
  ShortRect from = content_global(w);
  ShortRect bounds = limit ? *limit : ShortRect{-16000, -16000, 16000, 16000};
  ShortRect frame{};
  tbx_window_screen_rect(w, kTbxStructureRect, &frame);
  // Where the content lies inside the frame: the procedure sees frames, the move takes content.
  const auto inset_h = static_cast<int16_t>(from.left - frame.left), inset_v = static_cast<int16_t>(from.top - frame.top);
  const TbxMovingWindowProc moving = ws().moving;
  if (moving) moving(nullptr, start, true);
  ShortPoint last = start;
  follow_mouse([&](ShortPoint p) {
    p.h = std::clamp(p.h, bounds.left, static_cast<int16_t>(bounds.right - 1));
    p.v = std::clamp(p.v, bounds.top, static_cast<int16_t>(bounds.bottom - 1));
    auto h = static_cast<int16_t>(from.left + p.h - start.h), v = static_cast<int16_t>(from.top + p.v - start.v);
    if (moving) {
      ShortRect proposed{static_cast<int16_t>(v - inset_v), static_cast<int16_t>(h - inset_h),
                         static_cast<int16_t>(v - inset_v + frame.bottom - frame.top),
                         static_cast<int16_t>(h - inset_h + frame.right - frame.left)};
      moving(&proposed, p, false);
      h = static_cast<int16_t>(proposed.left + inset_h);
      v = static_cast<int16_t>(proposed.top + inset_v);
    }
    tbx_move_window(w, h, v, false);
    last = p;
  });
  // The procedure keeps this drag's grab offset until told the drag ended; the next window it
  // sees may be moved by another loop (a document window's) that does not start it afresh.
  if (moving) moving(nullptr, last, true);
  // Dragging a window behind others brings it forward, unless the command key is held.
  if (tbx_front_window() != w && !(tbx::current_modifiers() & kTbxCmdKey)) tbx_select_window(w);
}

void tbx_set_moving_window_proc(TbxMovingWindowProc proc) { ws().moving = proc; }

int32_t tbx_drag_gray_region(TbxRgnHandle region, ShortPoint start, const ShortRect* limit, const ShortRect* slop,
                             int16_t axis, void (*action)()) {
  if (!region) return kTbxDragAborted;
  ShortRect bounds = limit ? *limit : ShortRect{-32767, -32767, 32767, 32767};
  ShortPoint last = start;
  TbxCGrafPort* port = tbx_current_port();
  // The outline is drawn in XOR into the current port, so drawing it again takes it away.
  TbxRgnHandle outline = tbx_new_region();
  auto show = [&](ShortPoint at) {
    if (!port) return;
    tbx_copy_region(region, outline);
    tbx_offset_region(outline, static_cast<int16_t>(at.h - start.h), static_cast<int16_t>(at.v - start.v));
    int16_t mode = port->pnMode;
    TbxPattern pattern = port->pnPat;
    const TbxPattern grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    tbx_set_pen_mode(kTbxPatXor);
    tbx_set_pen_pattern(&grey);
    tbx_frame_region(outline);
    tbx_set_pen_mode(mode);
    tbx_set_pen_pattern(&pattern);
  };
  auto pinned = [&](ShortPoint p) {
    p.h = std::clamp(p.h, bounds.left, static_cast<int16_t>(bounds.right - 1));
    p.v = std::clamp(p.v, bounds.top, static_cast<int16_t>(bounds.bottom - 1));
    if (axis == 1) p.v = start.v;
    if (axis == 2) p.h = start.h;
    return p;
  };
  ShortPoint raw = start;
  show(last);
  follow_mouse([&](ShortPoint global) {
    ShortPoint local = global;
    tbx_screen_to_port_point(&local);
    raw = local;
    ShortPoint p = pinned(local);
    if (p.h != last.h || p.v != last.v) {
      show(last);
      last = p;
      show(last);
    }
    if (action) action();
  });
  show(last);
  tbx_free_region(outline);
  if (slop && !tbx_point_in_rect(raw, slop)) return kTbxDragAborted;
  int32_t dh = last.h - start.h, dv = last.v - start.v;
  return static_cast<int32_t>(static_cast<uint32_t>(dv) << 16 | (static_cast<uint32_t>(dh) & 0xFFFF));
}

namespace {
bool track_box(const ShortRect& box) {
  bool inside = false;
  follow_mouse([&](ShortPoint p) { inside = point_in(box, p); });
  return inside;
}
}  // namespace

bool tbx_track_close_box(TbxWindowRecord* w, ShortPoint) { return w && track_box(close_box_of(w)); }

bool tbx_track_zoom_box(TbxWindowRecord* w, ShortPoint, int16_t part) {
  if (!w || !track_box(zoom_box_of(w))) return false;
  w->zoomed = part == kTbxInZoomOut ? 1 : 0;
  return true;
}

int16_t tbx_window_at_point(ShortPoint p, TbxWindowRecord** out) {
  if (out) *out = nullptr;
  ShortRect bar = tbx::menu_bar_rect();
  if (point_in(bar, p)) return kTbxInMenuBar;
  for (TbxWindowRecord* w : ws().list) {
    if (!w->visible || !point_in(structure_global(w), p)) continue;
    if (is_child(w)) {
      // Only the part inside the MDI client shows.
      RECT cr{};
      HWND client = GetParent(w->nativeWindow);
      GetClientRect(client, &cr);
      POINT at{p.h, p.v};
      ScreenToClient(client, &at);
      if (!PtInRect(&cr, at)) continue;
    }
    if (out) *out = w;
    if (point_in(content_global(w), p)) return point_in(grow_box_of(w), p) ? kTbxInGrow : kTbxInContent;
    if (point_in(close_box_of(w), p)) return kTbxInGoAway;
    if (point_in(zoom_box_of(w), p)) return w->zoomed ? kTbxInZoomIn : kTbxInZoomOut;
    return kTbxInDrag;
  }
  return kTbxInNothing;
}

void tbx_window_screen_rect(TbxWindowRecord* w, int16_t which, ShortRect* out) {
  if (!w || !out) return;
  *out = which == kTbxStructureRect ? structure_global(w) : content_global(w);
}

void tbx_get_window_title(TbxWindowRecord* w, unsigned char* out) {
  if (!out) return;
  if (!w) {
    out[0] = 0;
    return;
  }
  std::memcpy(out, w->title, w->title[0] + 1u);
}

void tbx_set_window_title(TbxWindowRecord* w, const unsigned char* title) {
  if (!w) return;
  w->title[0] = 0;
  if (title) std::memcpy(w->title, title, title[0] + 1u);
  char name[256];
  std::memcpy(name, w->title + 1, w->title[0]);
  name[w->title[0]] = '\0';
  if (w->nativeWindow) SetWindowTextA(w->nativeWindow, name);
  tbx::draw_frame(w);
  tbx::present_window(w);
}

HWND tbx_get_native_window(TbxWindowRecord* w) { return w ? w->nativeWindow : nullptr; }

HDC tbx_get_port_dc(TbxCGrafPort* port) {
  HDC dc = tbx::port_surface_dc(port);
  // What is drawn through it lands in the window's back buffer: show it on the next pass.
  TbxWindowRecord* w = tbx::window_of_port(port);
  if (dc && w && w->backing) w->backing->stale = true;
  return dc;
}

void tbx_set_window_object(TbxWindowRecord* w, void* object) {
  if (w) w->object = object;
}
void* tbx_window_object(TbxWindowRecord* w) { return w ? w->object : nullptr; }

void tbx_begin_window_redraw(TbxWindowRecord* w) {
  if (!w) return;
  TbxWindowBacking* b = w->backing;
  if (b->redraw_depth++ > 0) return;
  if (!b->saved_vis) b->saved_vis = tbx_new_region();
  tbx_copy_region(w->port.visRgn, b->saved_vis);
  TbxRgnHandle local = tbx_new_region();
  tbx_copy_region(w->updateRgn, local);
  tbx_offset_region(local, static_cast<int16_t>(-w->port.globalOriginH), static_cast<int16_t>(-w->port.globalOriginV));
  tbx_intersect_region(w->port.visRgn, local, w->port.visRgn);
  tbx_free_region(local);
  tbx_make_region_empty(w->updateRgn);
}

void tbx_present_window(TbxWindowRecord* w) { tbx::present_window(w); }

void tbx_end_window_redraw(TbxWindowRecord* w) {
  if (!w) return;
  TbxWindowBacking* b = w->backing;
  if (b->redraw_depth == 0 || --b->redraw_depth > 0) return;
  tbx_copy_region(b->saved_vis, w->port.visRgn);
  // The start of the redraw took the update region; what the drawing asked for again since
  // (a redraw cut short by input) stays for the next update.
  tbx::present_window(w);
}

void tbx_invalidate_region(TbxRgnHandle region) {
  TbxWindowRecord* w = tbx::window_of_port(tbx_current_port());
  if (!w || !region) return;
  TbxRgnHandle global = tbx_new_region();
  tbx_copy_region(region, global);
  tbx_offset_region(global, static_cast<int16_t>(w->port.globalOriginH), static_cast<int16_t>(w->port.globalOriginV));
  tbx_union_region(w->updateRgn, global, w->updateRgn);
  tbx_intersect_region(w->updateRgn, w->contRgn, w->updateRgn);
  tbx_free_region(global);
}

void tbx_request_redraw_rect(const ShortRect* rect) {
  if (!rect) return;
  TbxRgnHandle r = tbx_new_region();
  tbx_rect_region(r, rect);
  tbx_invalidate_region(r);
  tbx_free_region(r);
}

void tbx_validate_rect(const ShortRect* rect) {
  TbxWindowRecord* w = tbx::window_of_port(tbx_current_port());
  if (!w || !rect) return;
  ShortRect g = *rect;
  tbx_offset_rect(&g, static_cast<int16_t>(w->port.globalOriginH), static_cast<int16_t>(w->port.globalOriginV));
  TbxRgnHandle r = tbx_new_region();
  tbx_rect_region(r, &g);
  tbx_diff_region(w->updateRgn, r, w->updateRgn);
  tbx_free_region(r);
}

// The menu bar is the top of the screen down to the bottom of the main window's menu bar, so
// that windows placed below this height never cover it.
int16_t tbx_menu_bar_height() {
  ShortRect bar = tbx::menu_bar_rect();
  if (tbx_rect_is_empty(&bar)) return 0;
  ShortRect main = tbx_screen_port()->portRect;
  return static_cast<int16_t>(std::max(0, bar.bottom - main.top));
}

void tbx_windows_changed(int32_t) {
  // The document windows are stacked, moved and sized by the window system (clicks, the MDI
  // client's maximising): the layer takes their order and places from there.
  auto& l = ws().list;
  std::vector<TbxWindowRecord*> native = children_in_native_order();
  size_t next = 0;
  for (TbxWindowRecord*& w : l)
    if (is_child(w) && next < native.size()) w = native[next++];
  relink();
  for (TbxWindowRecord* w : l) refresh_live(w);
  // Another window (the program's own) appeared or went: keep the layer's order of the top-level
  // windows on top of the native stack as the layer knows it.
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    if ((*it)->nativeWindow && !is_child(*it))
      SetWindowPos((*it)->nativeWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- Message entries that concern windows ---

int32_t tbx_paint_window(HWND hwnd) {
  TbxWindowRecord* w = tbx::window_of_native(hwnd);
  if (!w) return 0;
  if (is_child(w)) {
    // What the window system asks to repaint waits for the window's next update event.
    RECT r{};
    if (GetUpdateRect(hwnd, &r, FALSE)) {
      ShortRect g{static_cast<int16_t>(r.top + w->port.globalOriginV), static_cast<int16_t>(r.left + w->port.globalOriginH),
                  static_cast<int16_t>(r.bottom + w->port.globalOriginV), static_cast<int16_t>(r.right + w->port.globalOriginH)};
      TbxRgnHandle area = tbx_new_region();
      tbx_rect_region(area, &g);
      tbx_union_region(w->updateRgn, area, w->updateRgn);
      tbx_free_region(area);
    }
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 1;
  }
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  tbx::present_window(w);
  return 1;
}

LRESULT tbx_nonclient_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The layer's windows have no native frame: the whole window is client area, and the layer
  // draws the frame into the back buffer.
  if (TbxWindowRecord* w = tbx::window_of_native(hwnd); w && !is_child(w)) {
    if (msg == WM_NCCALCSIZE) return 0;
    if (msg == WM_NCACTIVATE) return TRUE;
    if (msg == WM_NCPAINT) return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT tbx_move_size_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TbxWindowRecord* w = tbx::window_of_native(hwnd);
  if (w && msg == WM_ERASEBKGND) return 1;
  if (is_child(w)) {
    LRESULT r = DefMDIChildProcA(hwnd, msg, wparam, lparam);
    if (msg == WM_MOVE || msg == WM_SIZE) refresh_live(w);
    return r;
  }
  if (w && msg == WM_MOVE) follow_native_move(w);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT tbx_command_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Commands of native menus attached to sub windows are the layer's menu commands.
  if (msg == WM_COMMAND && lparam == 0 && (LOWORD(wparam) >> 8) != 0 && LOWORD(wparam) < 0xF000) {
    tbx_menu_command(LOWORD(wparam));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT tbx_min_max_info(HWND, LPARAM) { return 0; }

TbxWindowRecord* tbx_window_record_of(HWND hwnd) { return tbx::window_of_native(hwnd); }

bool tbx_window_wants_white_background(HWND hwnd) {
  TbxWindowRecord* w = tbx::window_of_native(hwnd);
  return w && w->windowKind == kTbxDialogKind;
}

void tbx_main_window_destroyed() { tbx::forget_main_window_menu(); }

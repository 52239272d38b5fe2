#include "palettes/top_bar_docking.h"

#include <algorithm>
#include <cstdlib>

#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

constexpr int16_t kDockSlack = 2;
constexpr int16_t kPropertyBarSideSlack = 5;
constexpr int16_t kBrushSelectorRightSlack = 15;
// The default arrangement leaves this much room for the bars when there is no Property Bar.
constexpr int16_t kDefaultBarRowHeight = 51;

struct DockState {
  bool property_bar = false;
  bool brush_selector = false;
};

DockState& dock_state() {
  static DockState state;
  return state;
}

ShortRect frame_of(TbxWindowRecord* window) {
  ShortRect r{};
  tbx_window_screen_rect(window, kTbxStructureRect, &r);
  return r;
}

ShortRect content_of(TbxWindowRecord* window) {
  ShortRect r{};
  tbx_window_screen_rect(window, kTbxContentRect, &r);
  return r;
}

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

bool at_top(const ShortRect& frame, const ShortRect& area) { return std::abs(frame.top - area.top) <= kDockSlack; }

// Every page and the bar itself take the width at the bar's one height.
void size_property_bar(PaletteRecord* bar, int16_t width) {
  for (PalettePageRecord* page : bar->pages) {
    page->width = width;
    page->height = kPropertyBarHeight;
  }
  bar->width = width;
  bar->height = kPropertyBarHeight;
  tbx_size_window(bar->window, width, kPropertyBarHeight, false);
  bar->content_rect = palette_content_rect(bar);
}

// A palette moved by program shows its content again at once.
void move_frame(PaletteRecord* palette, int16_t h, int16_t v) {
  const ShortRect before = frame_of(palette->window);
  if (before.left == h && before.top == v) return;
  tbx_move_window_frame(palette->window, h, v);
  if (palette->window->visible) redraw_palette_rect(palette, nullptr, 0);
}

// A docked selector keeps to the frame's top right; a frame narrower than the selector keeps its
// left edge instead, so that it stays docked there rather than coming loose and floating over the
// bar when the frame is widened again.
int16_t docked_selector_left(const ShortRect& area, PaletteRecord* selector) {
  return std::max(area.left, static_cast<int16_t>(area.right - width_of(frame_of(selector->window))));
}

void place_document_area(int x, int y, int width, int height) {
  if (HWND area = host_globals().clientWindow)
    SetWindowPos(area, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool brush_selector_fits_beside_bar(int16_t area_width, int16_t selector_frame_width) {
  return area_width - selector_frame_width >= kUndockedPropertyBarWidth;
}

bool property_bar_docked() { return dock_state().property_bar; }
bool brush_selector_docked() { return dock_state().brush_selector; }

void dock_top_bars(bool frame_changed) {
  ShortRect m{};
  PaletteRecord* p = bar(kPropertyBar);
  PaletteRecord* b = bar(kBrushSelectorBar);
  if (!main_client_screen_rect(&m) || !p || !b || !p->window || !b->window) return;
  // A frame moved or sized (maximised, restored) takes its docked bars with it; judged where they
  // were, they would no longer lie at the new client top and would come loose over the documents.
  if (frame_changed) {
    if (dock_state().property_bar) move_frame(p, m.left, m.top);
    if (dock_state().brush_selector) move_frame(b, docked_selector_left(m, b), m.top);
  }
  const bool p_visible = p->window->visible, b_visible = b->window->visible;
  const bool both_hidden = !p_visible && !b_visible;
  const ShortRect p_frame = frame_of(p->window), b_frame = frame_of(b->window);
  DockState& state = dock_state();
  state.property_bar = (p_visible || both_hidden) && at_top(p_frame, m) && p_frame.left >= m.left - kPropertyBarSideSlack &&
                       p_frame.left <= m.right + kPropertyBarSideSlack;
  state.brush_selector = (b_visible || both_hidden) && at_top(b_frame, m) &&
                         b_frame.left >= m.left - kPropertyBarSideSlack && b_frame.left <= m.right - kBrushSelectorRightSlack;
  const int16_t p_frame_thickness = static_cast<int16_t>(width_of(p_frame) - width_of(content_of(p->window)));
  int16_t width = kUndockedPropertyBarWidth;
  if (state.property_bar) {
    width = static_cast<int16_t>(width_of(m) - p_frame_thickness);
    // Beside a selector as wide as the frame the bar has no room left, not less than none.
    if (state.brush_selector) width = std::max<int16_t>(0, static_cast<int16_t>(width - width_of(b_frame)));
  }
  if (width != p->width || p->height != kPropertyBarHeight) {
    size_property_bar(p, width);
    if (p_visible) redraw_palette_rect(p, nullptr, 0);
  }
  const ShortRect sized = frame_of(p->window);
  // Docked, a bar is a child of the main window: it moves, hides and is clipped with the frame,
  // and never stays above other programs' windows.
  if (state.property_bar && p_visible) {
    dock_native_window(p->window->nativeWindow, true);
    // The documents start below the bar, whose frame covers the client area's top.
    place_document_area(0, height_of(sized) - 1, width_of(m) - 1, height_of(m) - height_of(sized) + 2);
  } else {
    dock_native_window(p->window->nativeWindow, false);
    place_document_area(-1, -1, width_of(m), height_of(m) + 1);
  }
  if (state.brush_selector != window_is_docked(b->window->nativeWindow)) {
    dock_native_window(b->window->nativeWindow, state.brush_selector);
    if (b_visible) redraw_palette_rect(b, nullptr, 0);
  }
  if (state.property_bar) move_frame(p, m.left, m.top);
  if (state.brush_selector) move_frame(b, docked_selector_left(m, b), m.top);
}

void place_default_bars(const ShortRect* given) {
  ShortRect area{};
  if (given) area = *given;
  else if (!main_client_screen_rect(&area)) return;
  PaletteRecord* p = bar(kPropertyBar);
  PaletteRecord* b = bar(kBrushSelectorBar);
  PaletteRecord* toolbox = bar(kToolboxBar);
  if (p && p->window) move_frame(p, area.left, area.top);
  const bool beside = b && b->window && brush_selector_fits_beside_bar(width_of(area), width_of(frame_of(b->window)));
  if (beside) move_frame(b, static_cast<int16_t>(area.right - width_of(frame_of(b->window))), area.top);
  dock_top_bars();
  ShortRect bars{area.top, area.left, static_cast<int16_t>(area.top + kDefaultBarRowHeight), area.right};
  if (p && p->window) {
    bars = frame_of(p->window);
    bars.right = area.right;
  }
  const auto below = static_cast<int16_t>(bars.bottom + 1);
  if (toolbox && toolbox->window) move_frame(toolbox, area.left, below);
  if (b && b->window && !beside) {
    // Away from the top the selector floats, and the bar spans the whole area.
    move_frame(b, static_cast<int16_t>(area.right - width_of(frame_of(b->window))), below);
    dock_top_bars();
    bars.bottom = frame_of(b->window).bottom;
  }
  // The other palettes keep their columns but start below the bars, which would cover them.
  for (PaletteRecord* palette : palette_list()) {
    if (!palette || !palette->window || !palette->window->visible || palette == p || palette == b || palette == toolbox) continue;
    const ShortRect frame = frame_of(palette->window);
    ShortRect common{};
    if (tbx_intersect_rect(&frame, &bars, &common)) move_frame(palette, frame.left, static_cast<int16_t>(bars.bottom + 1));
  }
}

void dock_bars_at_start_up() {
  ShortRect stored{};
  if (!palette_layout_was_defaulted() && layout_rect_for_palette(static_cast<int16_t>(kPropertyBar), &stored))
    dock_top_bars();
  else
    place_default_bars(nullptr);
}

bool is_top_bar(const PaletteRecord* palette) {
  return palette && (palette == bar(kPropertyBar) || palette == bar(kBrushSelectorBar));
}

bool main_client_screen_rect(ShortRect* out) {
  HWND main = host_globals().mainWindow;
  RECT client{};
  if (!main || !GetClientRect(main, &client)) return false;
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  *out = ShortRect{static_cast<int16_t>(origin.y), static_cast<int16_t>(origin.x),
                   static_cast<int16_t>(origin.y + client.bottom), static_cast<int16_t>(origin.x + client.right)};
  return true;
}

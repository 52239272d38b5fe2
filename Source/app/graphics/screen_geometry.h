// The desktop's monitors in the classic 16-bit rectangle form, and the services that place
// windows and rectangles on them. One object for the run; interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"
#include "win32_types.h"

struct TbxWindowRecord;

struct ScreenGeometry {
  std::vector<ShortRect> monitors;  // work areas, in enumeration order
  ShortRect first_monitor_rect;
  uint8_t low_colour_display = 0;
  int32_t primary_monitor_index = 0;
  float label_height = 0.0f;
  uint8_t display_changed = 0;
};

// The bounding box of the whole desktop, rewritten by every refresh.
extern ShortRect desktop_bounds;

constexpr int16_t kFallbackScreenWidth = 1024;
constexpr int16_t kFallbackScreenHeight = 768;

ScreenGeometry& get_screen_geometry();
void refresh_screen_geometry(ScreenGeometry& geometry);
int32_t screen_monitor_count(const ScreenGeometry& geometry);
const ShortRect& screen_monitor_rect(const ScreenGeometry& geometry, int32_t index);
ShortRect monitor_for_rect(const ScreenGeometry& geometry, const ShortRect& rect);
ShortRect main_monitor_rect(const ScreenGeometry& geometry);
void center_window_on_monitor(const ScreenGeometry& geometry, HWND window);
// Moves rect by the least that brings it inside room, its right and bottom edges first; true when
// it moved.
bool move_rect_inside(const ShortRect& room, ShortRect& rect);
bool move_rect_onto_monitor(const ScreenGeometry& geometry, ShortRect& rect);
// Moves a shown window whose content no longer fits its monitor (after it grew) back onto it.
void keep_window_on_monitor(const ScreenGeometry& geometry, TbxWindowRecord* window);
bool keep_rect_on_desktop(const ScreenGeometry& geometry, ShortRect& rect, bool whole);
float screen_label_height(ScreenGeometry& geometry);
float screen_pixels_per_inch();

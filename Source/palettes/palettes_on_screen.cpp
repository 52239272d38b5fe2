#include "palettes/palettes_on_screen.h"

#include <algorithm>
#include <vector>

#include "app/graphics/screen_geometry.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/palette_list.h"
#include "palettes/top_bar_docking.h"
#include "tbx_rect.h"
#include "tbx_window.h"

void keep_palettes_on_screen() {
  const ScreenGeometry& geometry = get_screen_geometry();
  if (geometry.monitors.empty()) return;
  const ShortRect main = main_monitor_rect(geometry);
  // The menu bar and the bars docked below it run along the top of the main screen: a palette
  // put back at the corner would lie under them with its title bar hidden. Palettes put back
  // together step down and right so that each one's title bar can still be taken.
  int32_t below_bars = std::max<int32_t>(main.top, main.top + tbx_menu_bar_height());
  const std::vector<PaletteRecord*>& bars = bars_list();
  for (size_t which : {kPropertyBar, kBrushSelectorBar}) {
    const bool docked = which == kPropertyBar ? property_bar_docked() : brush_selector_docked();
    PaletteRecord* bar = which < bars.size() ? bars[which] : nullptr;
    if (!docked || !bar || !bar->window || !bar->window->visible) continue;
    ShortRect frame{}, common{};
    tbx_window_screen_rect(bar->window, kTbxStructureRect, &frame);
    if (tbx_intersect_rect(&main, &frame, &common)) below_bars = std::max<int32_t>(below_bars, frame.bottom);
  }
  const int32_t top = below_bars + kRecoveredPaletteMargin;
  const int32_t left = main.left + kRecoveredPaletteMargin;
  int32_t step = 0;
  for (PaletteRecord* palette : palette_list()) {
    if (!palette || !palette->window) continue;
    ShortRect frame{};
    tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
    if (tbx_rect_is_empty(&frame)) continue;
    bool on_screen = false;
    for (const ShortRect& monitor : geometry.monitors) {
      ShortRect common;
      if (tbx_intersect_rect(&monitor, &frame, &common)) on_screen = true;
    }
    if (on_screen) continue;
    int32_t h = left + step * kRecoveredPaletteStep;
    int32_t v = top + step * kRecoveredPaletteStep;
    // A palette that would run off the bottom or the right starts the steps again.
    if (v + (frame.bottom - frame.top) > main.bottom || h + (frame.right - frame.left) > main.right) {
      step = 0;
      h = left;
      v = top;
    }
    tbx_move_window_frame(palette->window, static_cast<int16_t>(h), static_cast<int16_t>(v));
    ++step;
  }
}

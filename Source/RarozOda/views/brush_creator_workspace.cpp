#include "RarozOda/views/brush_creator_workspace.h"

#include <algorithm>

#include "TbxWindowRecord.h"
#include "RarozOda/views/brush_control_cards.h"
#include "app/frame/host_globals.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/bars_list.h"
#include "palettes/card_palettes.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/score_card_object.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

int16_t s16(int v) { return static_cast<int16_t>(v); }

ShortRect frame_of(TbxWindowRecord* window) {
  ShortRect frame{};
  tbx_window_screen_rect(window, kTbxStructureRect, &frame);
  return frame;
}

// The window's frame goes to (h, v) on top of the others; the frame's new right edge.
int16_t place_frame(TbxWindowRecord* window, int16_t h, int16_t v) {
  ShortRect frame = frame_of(window), content{};
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  tbx_move_window(window, s16(h + content.left - frame.left), s16(v + content.top - frame.top), true);
  return frame_of(window).right;
}

}  // namespace

void arrange_brush_creator_workspace() {
  if (PaletteRecord* selector = bar(kBrushSelectorBar); selector != nullptr && selector->window != nullptr &&
                                                         selector->window->visible)
    toggle_palette_window(selector);
  for (int16_t n = 1; n < palette_list_end(); ++n) {
    // The brush-control cards the brush creator shows in its own window stay where they are.
    const score_card_object* card = score_card_at(n);
    if (card != nullptr && card->palette != nullptr && card->palette == brush_control_bar()) continue;
    launch_library_palette(n, n == kKeptColoursPalette || n == kKeptTrackerPalette, false);
  }

  const ShortRect monitor = main_monitor_rect(get_screen_geometry());
  ShortRect area{};
  document_area_rect(area);
  const int16_t start_row = s16(area.top + 1);
  int16_t x = monitor.left;
  if (HWND main = main_window_handle(); main != nullptr) {
    RECT client{};
    GetClientRect(main, &client);
    POINT corner{client.left, client.top};
    ClientToScreen(main, &corner);
    // A main window reaching past the monitor's left edge would carry the Toolbox off it.
    x = s16(std::max<int32_t>(corner.x, monitor.left));
  }

  if (PaletteRecord* toolbox = bar(kToolboxBar); toolbox != nullptr && toolbox->window != nullptr) {
    if (!toolbox->window->visible) toggle_palette_window(toolbox);
    x = s16(place_frame(toolbox->window, x, start_row) + 1);
    redraw_palette_rect(toolbox, nullptr, 0);
  }
  if (BrslEditArea* front = current_edit_area(); front != nullptr && front->GetToolboxWindow() != nullptr)
    x = s16(place_frame(front->GetToolboxWindow(), x, start_row) + 1);

  // The card windows still shown (the Colors and Tracker palettes) line up in columns beside the
  // brush creator, not over it; the brush creator's own bar stays in its window.
  int16_t v = start_row;
  const std::vector<PaletteRecord*>& windows = palette_window_table();
  for (size_t n = kFirstCardWindowId; n < windows.size(); ++n) {
    PaletteRecord* stacked = windows[n];
    if (stacked == nullptr || stacked->window == nullptr || !stacked->window->visible) continue;
    if (stacked == brush_control_bar()) continue;
    fit_palette_window(stacked, true, true);
    update_palette_scroll_bar(stacked, true);
    const ShortRect frame = frame_of(stacked->window);
    const auto width = s16(frame.right - frame.left), height = s16(frame.bottom - frame.top);
    if (v + height > monitor.bottom) {
      // A new column, shifted by the bar that did not fit, but never carried off the monitor.
      v = start_row;
      x = x + 2 * width <= monitor.right ? s16(x + width) : s16(monitor.right - width);
    }
    // A column that starts past the monitor's right edge (a small screen, where the brush creator
    // itself fills the width) keeps to that edge rather than leaving its windows out of reach.
    place_frame(stacked->window, std::min<int16_t>(x, s16(monitor.right - width)), v);
    v = s16(frame_of(stacked->window).bottom + 1);
    redraw_palette_rect(stacked, nullptr, 0);
  }
}

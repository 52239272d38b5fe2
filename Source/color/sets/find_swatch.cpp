/*
 * Finds a swatch in the current colour set, either by part of its name or by closeness to the
 * active colour, and makes it the active colour and the selected swatch. The modal dialog only
 * remembers the index of the last search; nothing in the set or the colours changes until OK ends
 * the loop.
 */
#include "color/sets/find_swatch.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "color/color_commands.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/sets/color_set.h"
#include "color/sets/CColorSetBuddy.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_window.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kByNameItem = 3,
  kByColourItem = 4,
  kNameItem = 5,
  kFindItem = 6,
  kFoundNameItem = 7,
};
constexpr int16_t kDimmed = 255;

// A colour being edited takes precedence; otherwise the current colour is the one searched for.
uint32_t active_colour() {
  const EditedColour& e = edited_colour();
  return e.IsSet() ? *e.rgb : current_colours().current;
}

void set_text(TbxDialogPtr d, int16_t item, const std::string& text) {
  unsigned char p[256];
  // The first byte holds the length, so a text longer than 255 bytes is cut to fit.
  p[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  tbx_set_item_text(dialog_item_handle(d, item), p);
}

void dim_ok(TbxDialogPtr d, bool dimmed) {
  tbx_set_control_highlight(static_cast<TbxControlHandle>(dialog_item_handle(d, kOkItem)), dimmed ? kDimmed : 0);
}

void search_by_name(TbxDialogPtr d, bool by_name) {
  tbx_set_dialog_item_value(d, kByNameItem, by_name ? 1 : 0);
  tbx_set_dialog_item_value(d, kByColourItem, by_name ? 0 : 1);
}

}  // namespace

int32_t find_swatch_by_name(const std::string& text) {
  const int16_t count = color_set_color_count();
  int32_t best = -1;
  size_t best_length = 0;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = color_set_swatch_name(i);
    if (name.find(text) == std::string::npos) continue;
    // The strict comparison keeps the earlier of two equally short names: searching "red" in "dark
    // red", "red 2" and "red 1" finds "red 2".
    if (best < 0 || name.size() < best_length) best = i, best_length = name.size();
  }
  return best;
}

int32_t find_swatch_by_active_colour() { return nearest_color_set_index(active_colour()); }

// An index that cannot be read leaves everything as it was. The selection is stored before the
// list control is redrawn, so the control can show the new one.
void choose_found_swatch(int32_t index) {
  ColorSetSwatch swatch;
  if (!read_color_set_swatch(index, &swatch)) return;
  set_edited_colour(swatch.colour);
  apply_color_change(0);
  CurrentColorSet& set = current_color_set_state();
  set.selected = index;
  scroll_color_set_palette_to(index);
  redraw_bound_controls(kColorSetListControl, false);
  select_color_set_window_cell(index);
}

void find_swatch() {
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kFindSwatchDialog, nullptr, kTbxInFront);
  if (!d) return;
  search_by_name(d, false);
  set_text(d, kNameItem, std::string());
  set_text(d, kFoundNameItem, std::string());
  tbx_select_item_text(d, kNameItem, 0, 32767);
  dim_ok(d, true);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  bool by_name = false;
  int32_t found = -1;
  int16_t item = 0;
  while (item != kOkItem && item != kCancelItem) {
    tbx_run_modal_dialog_step(nullptr, &item);
    // Zero keeps the loop running, so it can end with OK only when found holds a swatch.
    if (item == kOkItem && found < 0) item = 0;  // a dimmed OK
    if (item == kByNameItem || item == kNameItem || item == kByColourItem) {
      // Clicking or typing in the name field also switches the search to names.
      by_name = item != kByColourItem;
      search_by_name(d, by_name);
    } else if (item == kFindItem) {
      unsigned char text[256] = {};
      tbx_get_item_text(dialog_item_handle(d, kNameItem), text);
      // OK acts on this result, even if the name or the search kind is changed afterwards without
      // another search.
      found = by_name ? find_swatch_by_name(std::string(reinterpret_cast<const char*>(text + 1), text[0]))
                      : find_swatch_by_active_colour();
      set_text(d, kFoundNameItem, found >= 0 ? color_set_swatch_name(found) : std::string());
      dim_ok(d, found < 0);
    }
  }
  if (item == kOkItem) choose_found_swatch(found);
  tbx_free_dialog(d);
  // Pairs with the disabling before the loop. The early return for a missing dialog comes before
  // that, so the menus are never left disabled.
  disable_main_menus(false);
}

// The Maze dialog: patterned or not and which pattern, whether the solution is drawn, the seed,
// the thickness and the two colours as swatches that open the colour picker. Colours picked are
// kept at once; Cancel puts back those the dialog opened with.
#include <cstdlib>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "effects/maze/maze.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kPatternedItem = 3,
  kPatternItem = 4,
  kSolutionItem = 5,
  kSeedItem = 6,
  kThicknessItem = 7,
  kSeedLabelItem = 8,
  kThicknessLabelItem = 9,
  kColour1Item = 10,
  kColour2Item = 11,
};
enum : int16_t { kSeedZeroMessage = 578, kThicknessMessage = 579, kPatternMessage = 582 };
constexpr int16_t kMazeStrings = 400;
constexpr int16_t kColour1Prompt = 88, kColour2Prompt = 87;
// This end of a selection starting at 0 lies past the text of a field, so the whole text is
// selected whatever its length.
constexpr int16_t kEveryCharacter = 32767;

// Serves both as the draw procedure of the two colour items and as a direct call from pick_colour.
// It reads the colour from the settings as it draws, so a new colour must be stored there first.
// The fill is inset by one pixel on each side to leave room for the frame: an item 20 pixels wide
// is filled for 18.
void draw_maze_swatch(TbxDialogPtr dialog, int16_t item) {
  const MazeSettings& s = maze_settings();
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  PortScope scope(&dialog->port);
  ShortRect inside{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1),
                   static_cast<int16_t>(r.right - 1)};
  set_fore_color_packed(item == kColour1Item ? s.colour1 : s.colour2);
  tbx_fill_rect(&inside);
  set_fore_color_packed(0);
  tbx_frame_rect(&r);
}

void select_text(TbxDialogPtr d, int16_t item) { tbx_select_item_text(d, item, 0, kEveryCharacter); }

// The item's text as a whole number; false when it holds none.
bool item_number(TbxDialogPtr d, int16_t item, long* out) {
  // strtol leaves end at the start of the text when it finds no digits, which tells an empty field
  // from a typed 0. Text after the digits is ignored: "12 px" gives 12.
  const std::string text = item_text_bytes(dialog_item_handle(d, item));
  char* end = nullptr;
  *out = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str();
}

bool checked(TbxDialogPtr d, int16_t item) { return tbx_get_dialog_item_value(d, item) != 0; }

void toggle(TbxDialogPtr d, int16_t item) { tbx_set_dialog_item_value(d, item, checked(d, item) ? 0 : 1); }

void pick_colour(TbxDialogPtr d, int16_t item) {
  MazeSettings& s = maze_settings();
  // A reference into the settings, so the assignment below takes effect before OK; maze_dialog
  // holds copies of both colours for Cancel.
  PackedRgb& colour = item == kColour1Item ? s.colour1 : s.colour2;
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMazeStrings, item == kColour1Item ? kColour1Prompt : kColour2Prompt);
  uint32_t chosen = 0;
  if (ask_user_for_color(colour, &chosen, prompt)) {
    colour = chosen;
    draw_maze_swatch(d, item);
  }
  select_text(d, kThicknessItem);
}

// The entries checked in turn; the first out of range is named and selected.
bool store_entries(TbxDialogPtr d) {
  // Nothing is written to the settings until each check has passed, so a refused OK leaves them as
  // they were and the dialog stays open.
  MazeSettings& s = maze_settings();
  const bool patterned = checked(d, kPatternedItem);
  // With the pattern switched off its field is not read, and this start value writes the old index
  // back: index 2 becomes 3 here and 2 again below.
  long pattern = s.pattern_index + 1, thickness = 0;
  if (patterned && (!item_number(d, kPatternItem, &pattern) || pattern < 1 || pattern > 3)) {
    error_alert(kPatternMessage);
    select_text(d, kPatternItem);
    return false;
  }
  // A seed that is no number gets the reader's own message rather than the one for 0.
  int32_t seed = 0;
  if (!read_item_any_long(dialog_item_handle(d, kSeedItem), &seed)) {
    select_text(d, kSeedItem);
    return false;
  }
  // The minimal standard generator multiplies its state, so from 0 it would yield nothing but 0.
  if (seed == 0) {
    error_alert(kSeedZeroMessage);
    select_text(d, kSeedItem);
    return false;
  }
  if (!item_number(d, kThicknessItem, &thickness) || thickness < 1 || thickness > 32) {
    error_alert(kThicknessMessage);
    select_text(d, kThicknessItem);
    return false;
  }
  s.patterned = patterned;
  // recorded_seed is the number shown when the dialog opens again; random_state begins from the
  // same one.
  s.random_state = s.recorded_seed = seed;
  s.pattern_index = static_cast<int16_t>(pattern - 1);
  s.show_solution = checked(d, kSolutionItem);
  s.thickness = static_cast<int16_t>(thickness);
  return true;
}

}  // namespace

// Returns true when store_entries accepted the fields, and false on Cancel or when the dialog
// could not be made. In that last case it returns before the menus and the key script are touched,
// so there is nothing to put back.
bool maze_dialog() {
  MazeSettings& s = maze_settings();
  TbxDialogPtr d = new_dialog_centered(kMazeDialog, nullptr, kTbxInFront);
  if (!d) return false;
  for (int16_t item : {kColour1Item, kColour2Item}) install_user_item_proc(d, item, draw_maze_swatch);
  // Copies rather than references, since pick_colour overwrites the settings while the dialog is
  // open.
  const PackedRgb kept1 = s.colour1, kept2 = s.colour2;
  tbx_set_dialog_item_value(d, kPatternedItem, s.patterned ? 1 : 0);
  set_item_text_number(dialog_item_handle(d, kPatternItem), static_cast<int16_t>(s.pattern_index + 1));
  if (!s.patterned) tbx_hide_dialog_item(d, kPatternItem);
  tbx_set_dialog_item_value(d, kSolutionItem, s.show_solution ? 1 : 0);
  set_item_text_long(dialog_item_handle(d, kSeedItem), s.recorded_seed);
  set_item_text_number(dialog_item_handle(d, kThicknessItem), s.thickness);
  select_text(d, kSeedItem);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);

  bool result = false;
  TbxEventRecord event{};
  for (bool done = false; !done;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // Events meant for the dialog go to the key filter first, and to the toolbox when the filter
    // did not settle on an item. Null, system and update events, and those for other windows, go
    // to the main dispatcher.
    if (event.what != kTbxNullEvent && event.what != kTbxOsEvent && event.what != kTbxUpdateEvent &&
        tbx_event_is_for_dialog(&event)) {
      if (!dialog_key_filter(&event, d, &item)) {
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
    } else if (!dispatch_event(&event, d, 1, nullptr)) {
      // A dispatcher that returns false ends the dialog as Cancel does, so the colours are put
      // back on this way out too.
      item = kCancelItem;
    } else {
      continue;
    }
    switch (item) {
      case kOkItem:
        if (store_entries(d)) done = result = true;
        break;
      case kCancelItem:
        // The colours are the one part of the settings changed before OK, so nothing else needs
        // restoring.
        s.colour1 = kept1;
        s.colour2 = kept2;
        done = true;
        break;
      case kPatternedItem:
        toggle(d, kPatternedItem);
        if (checked(d, kPatternedItem)) {
          // The field is filled from the stored index again, so a number typed before the box was
          // switched off is dropped.
          set_item_text_number(dialog_item_handle(d, kPatternItem), static_cast<int16_t>(s.pattern_index + 1));
          tbx_show_dialog_item(d, kPatternItem);
        } else {
          tbx_hide_dialog_item(d, kPatternItem);
        }
        break;
      case kSolutionItem:
        toggle(d, kSolutionItem);
        break;
      case kSeedItem:
      case kThicknessItem: {
        int16_t again = 0;  // the script to restore stays the one saved at the start
        force_roman_key_script(&again);
        break;
      }
      case kSeedLabelItem:
      case kThicknessLabelItem: {
        int16_t again = 0;
        force_roman_key_script(&again);
        select_text(d, item == kSeedLabelItem ? kSeedItem : kThicknessItem);
        break;
      }
      case kColour1Item:
      case kColour2Item:
        pick_colour(d, item);
        break;
      default:
        break;
    }
  }
  // Each way out of the loop comes through here, which pairs the key script and the menus with
  // their changes above.
  restore_key_script(saved_script);
  tbx_free_dialog(d);
  disable_main_menus(false);
  update_menu_state();
  return result;
}

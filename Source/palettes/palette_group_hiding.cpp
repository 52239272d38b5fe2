#include "palettes/palette_group_hiding.h"

#include "app/frame/main_window_handlers.h"
#include "commands/menu_conditions.h"
#include "files/movies/frame_stack_window.h"
#include "Framework/PaletteVisibilitySources.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_menu_items.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_windows.h"
#include "palettes/top_bar_docking.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kToolboxShownCondition = 59;
constexpr int16_t kBrushSelectorShownCondition = 60;
constexpr int16_t kPropertyBarShownCondition = 61;
constexpr int16_t kPalettesNotHiddenCondition = 69;

uint8_t& hidden_flag() {
  static uint8_t hidden = 0;
  return hidden;
}

bool floating(const WindowHandlerRecord* record) {
  return record && record->window && (record->kindFlags & kWindowKindFloating) != 0;
}

bool visible(const WindowHandlerRecord* record) { return record->window && record->window->visible != 0; }

void show_or_hide(WindowHandlerRecord* record, bool show) {
  if (record->showOrHide) record->showOrHide(record, show);
  else tbx_show_hide_window(record->window, show);
  record->shown = show ? 1 : 0;
}

}  // namespace

uint8_t palettes_hidden() { return hidden_flag(); }

void set_palettes_hidden_flag(uint8_t hidden) { hidden_flag() = hidden ? 1 : 0; }

void toggle_hide_palettes() {
  WindowHandlerRecord* head = background_record();
  if (hidden_flag()) {
    // The last record first, so that the front window of before comes back in front.
    for (WindowHandlerRecord* r = head->previous; r != head; r = r->previous)
      if (floating(r) && r->savedVisible && r->hideWithPalettes) show_or_hide(r, true);
    PaletteVisibilitySources::Instance().RestoreSavedStates();
    hidden_flag() = 0;
  } else {
    for (WindowHandlerRecord* r = head->next; r != head; r = r->next) {
      if (!floating(r)) continue;
      r->savedVisible = visible(r) ? 1 : 0;
      if (r->savedVisible) show_or_hide(r, false);
    }
    // The palettes of the layout files (the brush drawer) go with the rest.
    PaletteVisibilitySources::Instance().HideAllForAWhile();
    dismiss_palette_tooltip();
    hidden_flag() = 1;
  }
  refresh_all_palette_menu_items();
  set_menu_condition(kToolboxShownCondition, 0);
  set_menu_condition(kBrushSelectorShownCondition, 0);
  set_menu_condition(kPropertyBarShownCondition, 0);
  set_menu_condition(kPalettesNotHiddenCondition, hidden_flag() ? 0 : 1);
  // The documents take the room of a bar that went, and give it back when it comes.
  dock_top_bars();
}

void update_palettes_hidden_state() {
  hidden_flag() = 1;
  WindowHandlerRecord* head = background_record();
  for (WindowHandlerRecord* r = head->next; r != head; r = r->next)
    if (floating(r) && visible(r)) {
      hidden_flag() = 0;
      break;
    }
  set_menu_condition(kPalettesNotHiddenCondition, hidden_flag() ? 0 : 1);
}

void end_palettes_hidden() {
  hidden_flag() = 0;
  set_menu_condition(kPalettesNotHiddenCondition, 0);
  WindowHandlerRecord* head = background_record();
  for (WindowHandlerRecord* r = head->next; r != head;) {
    WindowHandlerRecord* next = r->next;  // a close procedure may take the record out
    if (floating(r) && r->savedVisible && !visible(r)) {
      r->savedVisible = 0;
      if (r->close) r->close(r);
    }
    r = next;
  }
  // The palettes of the layout files have no command of their own to bring them back: they
  // return rather than stay hidden for good.
  PaletteVisibilitySources::Instance().RestoreSavedStates();
  if (TbxWindowRecord* movie = frame_stack_window_state().window) tbx_show_window(movie);
}

bool toggle_palette_window_record(WindowHandlerRecord* record) {
  if (!record || !record->window) return false;
  const bool bar = is_top_bar(palette_of_window(record->window));
  if (visible(record)) {
    show_or_hide(record, false);
    if (bar) dock_top_bars();
    return false;
  }
  if (hidden_flag()) end_palettes_hidden();
  show_or_hide(record, true);
  tbx_select_window(record->window);
  move_record_to_second_place(record);
  if (bar) dock_top_bars();
  return true;
}

void toggle_palette_window(PaletteRecord* palette) {
  if (!palette || !palette->window) return;
  WindowHandlerRecord* record = get_window_handlers(palette->window);
  if (record && record->show) record->show(record);
  else if (record) toggle_palette_window_record(record);
}

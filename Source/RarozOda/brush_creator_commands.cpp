#include "RarozOda/brush_creator_commands.h"

#include "commands/command_table.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

BrushCreatorCommandsState& brush_creator_commands_state() {
  static BrushCreatorCommandsState state;
  return state;
}

void clear_tracker_list(int16_t) {
  if (BLTrackerBuddy* list = *tracker_buddy_slot("main")) {
    list->Clear(false);
    list->NotifyChanged();
  }
}

void redraw_tracker_palette(int16_t) {}

void clear_selected_tracker_entries(BLTrackerBuddy* list) {
  if (list) list->DeleteSelected();
}

void toggle_tracker_variant_lock(BLTrackerBuddy* list) {
  if (list) list->ToggleSelectedLock();
}

void save_tracker_variant(BLTrackerBuddy* list) {
  if (list) list->SaveSelectedVariant();
}

void set_tracker_view(int16_t, int16_t view) { brush_creator_commands_state().tracker_view = view; }

int16_t tracker_view_mode() { return *tracker_buddy_slot("main") ? brush_creator_commands_state().tracker_view : 1; }

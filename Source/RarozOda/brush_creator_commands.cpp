/*
 * Carries out the tracker palette's commands: clearing works on the "main" list and then calls
 * NotifyChanged on it, while the selection commands act on the list passed in and ignore null.
 */
#include "RarozOda/brush_creator_commands.h"

#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

void clear_tracker_list(int16_t) {
  if (BLTrackerBuddy* list = *tracker_buddy_slot("main")) {
    list->Clear(false);
    list->NotifyChanged();
  }
}

void redraw_tracker_palette(int16_t) { redraw_bound_controls(kTrackerListControl, false); }

void clear_selected_tracker_entries(BLTrackerBuddy* list) {
  if (list) list->DeleteSelected();
}

void toggle_tracker_variant_lock(BLTrackerBuddy* list) {
  if (list) list->ToggleSelectedLock();
}

void save_tracker_variant(BLTrackerBuddy* list) {
  if (list) list->SaveSelectedVariant();
}


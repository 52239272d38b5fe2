// The brush creator as the commands reach it: the tracker palette of recently used variants and
// the brush change it broadcasts; its background is in RarozOda/views/brush_creator_background.h.
#pragma once

#include <cstdint>
#include <string>

class canvas;
struct CommandInvocation;
struct MenuItemUpdateRecord;

class BLTrackerBuddy;

struct BrushCreatorCommandsState {
  int16_t tracker_view = 1;
};
BrushCreatorCommandsState& brush_creator_commands_state();

// The unlocked items of the tracker list go.
void clear_tracker_list(int16_t flag);
// The tracker palette has no window in this build.
void redraw_tracker_palette(int16_t flag);
void clear_selected_tracker_entries(BLTrackerBuddy* list);
void toggle_tracker_variant_lock(BLTrackerBuddy* list);
void save_tracker_variant(BLTrackerBuddy* list);
// 1 list, 2 thumbnails, 3 stroke.
void set_tracker_view(int16_t flag, int16_t view);
// The view of the Tracker palette's list: 1 rows, 2 thumbnails, 3 strokes; 1 while there is no
// list.
int16_t tracker_view_mode();

// The brush creator as the commands reach it: the tracker palette of recently used variants and
// the brush change it broadcasts; its background is in RarozOda/views/brush_creator_background.h.
#pragma once

#include <cstdint>
#include <string>

class canvas;
struct CommandInvocation;
struct MenuItemUpdateRecord;

class BLTrackerBuddy;

// The unlocked items of the tracker list go.
void clear_tracker_list(int16_t flag);
// The Tracker palette's list drawn again at the next update.
void redraw_tracker_palette(int16_t flag);
void clear_selected_tracker_entries(BLTrackerBuddy* list);
void toggle_tracker_variant_lock(BLTrackerBuddy* list);
void save_tracker_variant(BLTrackerBuddy* list);

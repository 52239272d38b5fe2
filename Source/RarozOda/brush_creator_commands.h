// The brush creator as the commands reach it: its preview background, the tracker palette of
// recently used variants, and the brush change it broadcasts.
#pragma once

#include <cstdint>
#include <string>

class canvas;
struct CommandInvocation;
struct MenuItemUpdateRecord;

class BLTrackerBuddy;

struct BrushCreatorCommandsState {
  int16_t background_kind = 1;  // 1 none, 2 colour, 3 checkerboard, 4 pattern, 5 image
  int16_t background_image_item = 0;
};
BrushCreatorCommandsState& brush_creator_commands_state();

// The background commands 40 checkerboard, 41 colour, 42 none, 43 pattern, 44 choose a colour.
void set_brush_creator_background(int16_t command, canvas* current);
void set_brush_creator_background_image(int16_t item, canvas* current);
void set_brush_creator_background_image_command(CommandInvocation* invocation);
// The unlocked items of the tracker list go.
void clear_tracker_list(int16_t flag);
// The Tracker palette's list drawn again at the next update.
void redraw_tracker_palette(int16_t flag);
void clear_selected_tracker_entries(BLTrackerBuddy* list);
void toggle_tracker_variant_lock(BLTrackerBuddy* list);
void save_tracker_variant(BLTrackerBuddy* list);
void update_background_none_item(const MenuItemUpdateRecord* record);
void update_background_color_item(const MenuItemUpdateRecord* record);
void update_background_checkerboard_item(const MenuItemUpdateRecord* record);
void update_background_pattern_item(const MenuItemUpdateRecord* record);
void update_background_image_item(const MenuItemUpdateRecord* record);

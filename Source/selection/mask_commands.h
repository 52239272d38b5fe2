// Friskets, paths, channels and layer masks as the commands and menus reach them.
#pragma once

#include <cstdint>
#include <string>

#include "selection/masks/mask_edit_commands.h"

class BrslEditArea;
class canvas;
struct ChannelEntry;

struct MaskCommandsState {
};
MaskCommandsState& mask_commands_state();

void apply_layer_mask();
void clear_path();
void copy_to_layer_mask();
void create_layer_mask();
void delete_channel();
void delete_layer_mask();
void delete_selection_path();
void duplicate_channel();
void new_channel();
void run_channel_attributes();
void run_layer_mask_attributes();
void smooth_selection();
void layer_mask_from_transparency(int16_t flag);
void load_selection_from_channel(canvas* document);
void save_selection_to_channel(BrslEditArea* area);
// Widens (0), contracts (1) or borders (2) the selection through its dialog.
void modify_selection(int16_t how);
// The marching ants of the edit area drawn again, moving on a step when the animation runs.
void step_selection_marquee(BrslEditArea* area, bool continuing);
// After a stroke: the Channels list draws its current channel's row again while it shows.
void refresh_current_mask_thumbnail();
// The mask type (0 to 4) of a channel entry: its kind.
int16_t channel_mask_type(const ChannelEntry* entry);

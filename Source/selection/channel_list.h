// The channel list of a canvas (ChannelEntry rows), the selection of one row, the visibility of
// masks it drives, and the services that painting, effects and undo reach the list through.
#pragma once

#include <cstdint>
#include <string>

#include "palettes/CThumbListSettings.h"
#include "selection/ChannelEntry.h"

class canvas;
class cruiser;
class picture;
struct SelectionObject;

// The palette controls that show the channel list: kChannelListControl, with the lists' settings.
// String list 400: the canvas row's name and the suffix of a layer mask row's name.
constexpr int16_t kChannelNames = 400;
constexpr int16_t kLayerMaskNameItem = 208;

// A row of the kind linked at its place (kind 0 first, 4 after the first row, 3 before the first
// canvas mask row, 2 at the end), not selected; null for kind 1 or without memory. The name is
// in the system code page; a layer mask row is always named after its layer.
ChannelEntry* new_channel_entry(canvas* c, cruiser* owner, uint32_t kind, const std::string& name,
                                MaskChannel* mask);
// Unlinks and frees a row; when it was selected, the next row (or the one before the last) is
// selected instead.
void remove_channel_entry(canvas* c, ChannelEntry* entry);
// Frees every row of the canvas's list.
void free_channel_entries(canvas* c);
// Makes the row (or none) the selected one and redraws the list.
void select_channel(canvas* c, ChannelEntry* entry);
// The current canvas's list made again: the current layer's layer mask and mask channels, then
// the canvas's mask channels, with the selected row kept where it still exists.
void rebuild_channels_list();
// The lighter check the list makes before it draws: the current layer's mask channel rows and
// the canvas's mask channel rows are made again where they no longer stand one for one, in
// order, for the masks; the selected row is kept where it still exists.
void sync_channels_list();
// With n rows, s the first row shown and v rows in view: when fewer than v rows lie from s on, s
// moves up to show the last rows, never above the first.
void keep_channel_scroll_in_range(canvas* c);
// A layer's own mask switches: shown and shown alone while its layer mask, or (an image layer)
// one of its channels, is on view.
void update_picture_mask_flags(cruiser* l);
// After the rows are made anew: selects the row matching a copy of the row selected before (the
// same kind; for kind 2 the same mask, for kinds 3 and 4 the same layer and mask; any canvas
// row), else the first row.
void reselect_matching_channel(canvas* c, const ChannelEntry& kept);
// The layer has a layer mask and it is the mask of the canvas's selected row.
bool selected_entry_is_layer_mask(const cruiser* l, const canvas* c);
// On: the current canvas shows its mask alone, in grey, while a dialog looks at it (its own
// shown-alone switch kept aside). Off: the kept switch comes back and the switches follow the
// shown masks again. Returns the kept switch.
bool set_mask_only_view(bool on);

// The row's kind; 0 (the canvas) without a row.
int32_t channel_entry_kind(const ChannelEntry* entry);
// Paint may go into the row: the canvas unlocked (kind 0), the mask on view (kinds 2 to 4).
bool channel_entry_paintable(const ChannelEntry* entry);
// The mask record a mask row names (kinds 2 to 4), else null.
const MaskChannel* channel_mask_record(const ChannelEntry* entry);
// The mask the canvas holds selected for editing (its kind and channel), null when none.
const SelectionObject* canvas_mask_target(const canvas* c);

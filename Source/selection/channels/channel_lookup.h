// Finding rows of the current canvas's channel list the way session records and pop-up menus
// name them, and making a canvas mask channel with its row as the commands do.
#pragma once

#include <cstdint>

struct ChannelEntry;
struct MaskChannel;
class canvas;
class picture;

// String list 400: the default mask name and the word between a layer's name and the number.
constexpr int16_t kNewMaskNameItem = 14;
constexpr int16_t kLayerMaskWordItem = 23;
// String list 1: at most 32 channels.
constexpr int16_t kTooManyChannelsAlert = 569;
// String list 1: an undo step could not begin.
constexpr int16_t kMaskNoUndoAlert = 249;

int16_t channel_count(const canvas* c);
// The row at the 0-based position, null outside the list.
ChannelEntry* channel_entry_at(const canvas* c, int32_t i);
// The n-th row (from 1) of the kind in the current canvas's list; null when none.
ChannelEntry* find_channel_entry(uint32_t kind, int32_t n);
// The canvas's row showing the mask channel; null when it has none.
ChannelEntry* channel_entry_of_mask(const canvas* c, const MaskChannel* mask);
// The row's 1-based place among the rows of its kind; -1 when not in the current canvas's list.
int32_t channel_entry_index(const ChannelEntry* entry);
// For pop-up menus of channels: the n-th row (from 1) after the canvas row, passing over a layer
// mask row there when asked.
ChannelEntry* nth_channel_entry(int32_t n, bool skip_layer_mask);
// The mask channels of a picture.
int32_t mask_channel_count(const picture* owner);

// Gives a new mask channel the defaults of a fresh one (hidden, not inverted, half opacity, red)
// and its name: the given one, else the default word (after the owner's name for a layer's
// channel) and the canvas's mask-name counter, which moves on.
void init_mask_channel(canvas* c, picture* owner, MaskChannel* mask, const unsigned char* name);
// A canvas mask channel of the canvas's size with its row at the end of the list (not selected):
// alert 569 and null when the canvas has its 32 channels, null without memory.
ChannelEntry* add_canvas_channel(canvas* c, const unsigned char* name);
// Takes the row and its mask out again (a command that could not begin its undo step).
void discard_canvas_channel(canvas* c, ChannelEntry* entry);

// Shown: the image unless only a mask is on view (kind 0), else the mask's own switch.
bool channel_visible(const canvas* c, const ChannelEntry* entry);
// The current canvas's shown masks (its channels and its current layer's layer mask) counted and
// its channel-display switches set from them.
int32_t recount_visible_masks();
// Shows or hides the row; one layer-side mask is shown at a time. Hiding the image is only
// possible while exactly one mask is shown (it is then shown alone); otherwise it beeps. Returns
// the count of shown masks.
int32_t set_channel_visible(canvas* c, ChannelEntry* entry, bool visible);

// Inverting and clearing the mask that the canvas's selected channel row stands for: a mask
// channel's values, the current layer's own transparency, or the canvas's selection. Each is one
// undoable step and a script command ("invert_the_mask", "clear_the_mask").
#pragma once

#include <cstdint>

struct ChannelEntry;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kClearTheMaskOpcode = 142;
constexpr int16_t kInvertTheMaskOpcode = 143;
constexpr int16_t kInvertingProgressTitle = 393;

// Over the area an edit acts on (a layer mask: all of it). Escape during the progress undoes
// what was inverted and records nothing.
void invert_current_channel();
void invert_channel(ChannelEntry* entry);
// Over the mask's whole extent; for the canvas row the selection goes.
void clear_current_channel();

bool invert_the_mask_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clear_the_mask_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

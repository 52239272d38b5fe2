// Cut, Copy, Copy Merged, Paste, Paste In Place and Paste In New Image over the private clipboard
// (a layer only this program understands, kept by the exchange with the system clipboard), and
// their session commands. Interface thread only.
#pragma once

#include <cstdint>

class canvas;

// Session opcodes.
constexpr int16_t kCutOpcode = 37;
constexpr int16_t kCopyOpcode = 38;
constexpr int16_t kPasteOpcode = 39;
constexpr int16_t kPasteIntoNewPictureOpcode = 40;
// Alerts (items of string list 1) and texts.
constexpr int16_t kAlertClipboardBusy = 18;
constexpr int16_t kAlertNoLayerMemory = 249;
constexpr int16_t kAlertNoPictureMemory = 133;
constexpr int16_t kPasteProgressTitle = 135;
constexpr int16_t kLayerNamesList = 400;
constexpr int16_t kFloatingSelectionName = 115;
// What clearing the system clipboard answers while another program holds it open.
constexpr int16_t kScrapBusyStatus = -42;
// The furthest a recorded paste position may lie.
constexpr int16_t kPastePositionLimit = 32000;

// Copy: the selected pixels of the current layer (or of the canvas), or the whole current layer
// when nothing is selected, replace the private clipboard. True when it was replaced.
bool copy_selection();
// The visible composite of the selected area (or of the current layer's bounds).
bool copy_merged();
// Copy, then the selected area is cleared (a layer that is not pixels is removed).
void cut_selection();
// The first step every copy shares: the operation area is computed (a floating selection stays
// afloat), the system clipboard is cleared and the private clipboard emptied. False, nothing
// changed, with neither a selection nor a current layer.
bool begin_clipboard_copy(canvas* c, uint8_t* rectangular, uint8_t* has_layer, uint8_t* channel_flag,
                          uint8_t* whole_area, uint8_t* has_selection);
// After the private clipboard was filled: it is to be handed over, the system clipboard's count
// is remembered (so the program does not take its own export back) and the edit sources follow.
void note_clipboard_changed();

// Pastes the private clipboard as a new current layer: at (left, top) with use_position, where it
// was copied from under Paste In Place, else centred on the view. False when nothing was pasted.
bool paste_clipboard(int16_t use_position, int16_t left, int16_t top);
// Paste In Place: only when the command is enabled.
void paste_in_place(bool enabled);
// A new document of the clipboard's size whose picture is the clipboard over the paper colour.
bool paste_into_new_picture();

// Set only around the paste that Paste In Place runs.
extern uint8_t paste_in_place_flag;

// Fits a width by height block copied from (sx, sy) of a source image to (dx, dy) of a
// destination image into both, horizontal axis first; a negative size becomes 0.
void clip_copy_spans(int32_t& sx, int32_t& sy, int32_t& width, int32_t& height, int32_t& dx, int32_t& dy,
                     int32_t source_width, int32_t source_height, int32_t dest_width, int32_t dest_height);

// The session commands "cut", "copy", "paste" and "paste_into_new_picture". Copy Merged has no
// session command: its opcode is reserved by the session scripts.
bool register_clipboard_script_commands();

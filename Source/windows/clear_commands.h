// Clear and Delete: the selected pixels go back to the paper (or become transparent on a
// layer), the mask being edited is emptied, or the selected layers go; File > Clear Document
// takes the whole document back to its paper. "delete" and "delete_btn" record and replay them.
#pragma once

#include <cstdint>

class canvas;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kClearCanvasUndo = 49;
constexpr int16_t kClearMaskUndo = 41;
constexpr int16_t kDeleteRecordLength = 8;

// from_button: the layers palette's delete button (only selected layers go); legacy: a delete
// recorded before selections were cleared by it, which removes the selected layers.
void clear_selection_contents(canvas* c, int16_t from_button, int16_t legacy);
// The "delete" record (sub-code 1 for the button) into every recording session.
void record_delete(int16_t from_button);
bool delete_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

void clear_canvas(canvas* c);

// The mask value a cleared row takes: fill where the selection byte s is 0 (selected), the old
// value where it is 255, in proportion between.
uint8_t cleared_mask_value(uint8_t old_value, uint8_t fill, uint8_t s);

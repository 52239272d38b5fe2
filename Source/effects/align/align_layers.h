// Objects > Align: the selected layers moved so that their edges or centres line up with those
// of the rectangle enclosing all of them, one undoable step. Pixel layers count by their
// non-transparent pixels, shapes by their exact 16.16 bounds, groups and dynamic layers by their
// rectangles. Recorded as "align" (opcode 172).
#pragma once

#include <cstdint>

#include "QZLongRect.h"
#include "ShortRect.h"

class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kAlignOpcode = 172;
constexpr int16_t kAlignDialog = 308;
constexpr int32_t kAlignRecordLength = 12;
constexpr int16_t kFirstAlignPicture = 133;  // plus 4 x h_just + v_just

// Left or top edges, centres, right or bottom edges, or no move in that direction.
enum : int16_t { kAlignLow = 0, kAlignCentre = 1, kAlignHigh = 2, kAlignNone = 3 };

// What one run works with.
struct AlignState {
  uint8_t first = 0;     // no layer has contributed yet
  LongRect union_rect;   // 16.16
  LongRect target;       // 16.16, whole pixels once collected
  ShortRect target_rect; // the whole-pixel target
  int16_t h_just = kAlignLow;
  int16_t v_just = kAlignNone;
  int32_t shape_dh = 0, shape_dv = 0;  // 16.16
};
AlignState& align_state();

// The dialog's remembered choice (the whole run of the program).
struct AlignChoice {
  int16_t h_just = kAlignLow;
  int16_t v_just = kAlignNone;
};
AlignChoice& align_choice();

void align_layers_command();
// True on OK with the chosen values; the remembered choice is then updated.
bool align_dialog(int16_t* h_just, int16_t* v_just);
void align_selected_layers(int16_t h_just, int16_t v_just);
// The bounds of the layer's non-transparent pixels in canvas coordinates; false when it has none
// (or the scan buffer cannot be had).
bool layer_opaque_bounds(cruiser* item, ShortRect* out);
// The offsets of one run: whole pixels for a rectangle b against the target rect t, 16.16 for a
// shape's exact bounds s against the 16.16 target.
void align_pixel_offset(const ShortRect& t, const ShortRect& b, int16_t h_just, int16_t v_just, int16_t* dh, int16_t* dv);
void align_fixed_offset(const LongRect& t, const LongRect& s, int16_t h_just, int16_t v_just, int32_t* dh, int32_t* dv);

bool align_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

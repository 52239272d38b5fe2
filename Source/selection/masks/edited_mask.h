// The mask a selected channel row edits (a canvas mask channel, a mask channel of the current
// layer or its layer mask) and where its values lie in the canvas, for the commands that write
// into it: Clear empties it, the paint bucket fills it.
#pragma once

#include <cstdint>

#include "document/tree/CanvasSelectionState.h"
#include "ShortPoint.h"
#include "ShortRect.h"

class canvas;
class picture;
struct ChannelEntry;

struct EditedMask {
  SelectionObject object;
  int16_t offset_h = 0, offset_v = 0;  // canvas coordinates minus mask coordinates
  uint8_t empty = 0;                   // what the mask holds where nothing was painted into it
};

// False for a row that is no mask (the image, or a row without its mask record).
bool edited_mask_of(const ChannelEntry* row, EditedMask* out);
// The canvas's selected channel row.
bool edited_mask(const canvas* c, EditedMask* out);
// Where the mask's row 0 and column 0 lie in the target's coordinates (a layer's own, or the
// canvas's), for reading it under a target's pixel.
ShortPoint edited_mask_start_in(const EditedMask& m, const picture* target);
// The area (canvas coordinates) clipped to the mask; empty rectangles keep their top left.
ShortRect edited_mask_area(const canvas* c, const EditedMask& m, ShortRect area);
// Opens the undo step that holds the mask's tiles under area (canvas coordinates): the undo
// records find the mask through the canvas's active mask object, which is this one for the
// duration.
void checkpoint_edited_mask(canvas* c, EditedMask& m, const ShortRect& area, int16_t operation);

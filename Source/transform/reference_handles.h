// The eight handles the layer adjuster shows on a transformed outline: on a reference layer they
// sit on its source rectangle mapped through the layer's transform, on a shape or a group of
// shapes on its bounds, on a text layer on its laid-out characters (whose drags lay the text
// out again instead of resampling it). A plain drag scales about the opposite handle; with Ctrl a corner turns
// the layer about its centre and an edge skews it. Handles are numbered from the bottom-left
// corner clockwise (0 bottom-left, 1 left, 2 top-left, 3 top, 4 top-right, 5 right, 6 bottom-
// right, 7 bottom); even handles are corners.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
class cruiser;

// The window points of the item's handles; false when the item shows none.
bool transform_handle_points(BrslEditArea* area, cruiser* item, ShortPoint out[8]);
// True with the handle when a handle of a selected, shown and unlocked layer of the current
// document is under the window point; corners are tried before edges, layers in stack order.
bool hit_test_transform_handles(BrslEditArea* area, ShortPoint window_point, int16_t* handle);
// The cursor that the handle shows, with or without Ctrl.
int16_t transform_handle_cursor(int16_t handle, bool command);
// On a press over a handle runs its drag to the release, redraws and returns true (the flag set
// to 0); false when no handle was hit.
bool track_transform_handle(Vantyr::Brisal::Tools::DocMousePoint& event, int32_t* flag);
// Draws the current layer's handles in XOR; drawing them again takes them off.
void draw_transform_handles(BrslEditArea* area);
// The drags of a reference layer; each is one undoable step recorded as "set_transform", the
// layer rendered again once at the release.
void drag_scale_transform(Vantyr::Brisal::Tools::DocMousePoint& event, int16_t handle);
void drag_rotate_transform(Vantyr::Brisal::Tools::DocMousePoint& event);
void drag_skew_transform(Vantyr::Brisal::Tools::DocMousePoint& event, int16_t handle);

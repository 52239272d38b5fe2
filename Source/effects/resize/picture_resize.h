// Scaling a document item with what hangs on it by one factor that keeps its aspect ratio: every
// pixel plane, mask channel and layer mask is resampled row by row into a new plane of the new
// size, the geometry is scaled arithmetically, and the old planes go into the current undo
// record so that undo and redo trade them back.
#pragma once

#include <cstdint>

#include "tbx_fixed.h"

class cruiser;
class shape;

constexpr int16_t kResizeImageOpcode = 79;
constexpr int32_t kResizeImageRecordLength = 20;
constexpr int16_t kResizeLargestSide = 32767;
constexpr int16_t kResizeTooLargeMessage = 21;
constexpr int16_t kResizeTooSmallMessage = 350;
constexpr int16_t kResizeLayerTooSmallMessage = 351;

// New lengths are trunc(scale x old + 0.5). False when an undo node cannot be had or a
// resampling fails, of the item or of anything that follows it (a child, a shape's member, a
// dynamic layer's source, a mask), which ends the walk over the children: what was
// resized by then has its nodes in the undo record, for the caller to take back.
bool resize_picture(cruiser* item, double scale);
// The current canvas with its whole layer stack, as one undo step; false when there is no
// canvas, the factor would leave a side with no pixel or more than the largest (refused with its
// message, nothing touched), a layer's commit is refused, the undo step cannot begin or the
// resize fails (a layer too small or too large for the factor, or lying so far off the canvas
// that its scaled place would pass what sixteen bits hold). A resize that fails part way, or whose rows the tile engine could not all
// serve, is taken back whole with the memory message: the picture as it was, no step and
// nothing recorded.
bool resize_current_canvas(double scale);
// Why a canvas of this size cannot be scaled by this factor: 0 when both new sides lie within
// 1 to 32767 pixels, else the number of the message that says which limit it passes.
int16_t resize_refusal(int16_t width, int16_t height, double scale);
// Every control point's anchor and handles times the 16.16 factor, the closing copy renewed and
// the bounds recomputed.
void scale_shape_points(shape* s, Fixed factor);

// Masks following the canvas or a layer when it is flipped, rotated or scaled: each transform
// builds a new mask database, fills it from the old one and puts it in the mask's place. The
// callers keep the undo, the pixels and the redrawing.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture_database;

struct MaskChannel;

// A canvas channel turned upside down or mirrored left to right over the current canvas.
bool flip_mask_vertical(MaskChannel* m);
bool flip_mask_horizontal(MaskChannel* m);
// A layer mask mirrored about a canvas row or column a (row y goes to 2a - 1 - y); it grows to
// twice the distance from the axis to its far edge, the new part holding its fill value.
bool flip_layer_mask_vertical(MaskChannel* m, int16_t axis_row);
bool flip_layer_mask_horizontal(MaskChannel* m, int16_t axis_column);
// How content of a size turns with three shears: the angle less any half turn (taken by reading
// the content backwards first), the sizes after each shear, each shear's first shift, and where
// the first value read lands in the turned content.
struct ThreeShearPlan {
  double theta = 0;
  bool half_turn = false;
  double sine = 0, tan_half = 0, tan_abs_half = 0;
  int32_t w1 = 0, h2 = 0, w3 = 0;
  double base1 = 0, base2 = 0, base3 = 0;
  double corner_h = 0, corner_v = 0;
};
ThreeShearPlan three_shear_plan(int32_t w, int32_t h, double angle);
// Rotates the content (rect's size, from row 0 and column 0 of the mask) by the angle in radians
// with three shears; rect becomes the rotated size around the same centre and uncovered values
// take fill. False, with the mask unchanged, when memory runs short.
bool rotate_mask(MaskChannel* m, double angle, ShortRect* rect, uint8_t fill);
// A shift within a billionth of a whole number, as that number. The shifts of a quarter turn
// are sums of a tangent that falls just short of 1: a line's shift of 0 can come out a hair
// below it, and its first value would be dropped from the edge.
double settled_shift(double shift);
// One output row of count bytes from n source bytes moved right by shift, interpolated.
void shear_mask_row(const uint8_t* source, int32_t n, int32_t count, double shift, uint8_t* out, uint8_t fill);
// In place between n 32-bit words holding a value in their top byte and n bytes.
void mask_words_to_bytes(uint32_t* buffer, int32_t n);
void mask_bytes_to_words(uint32_t* buffer, int32_t n);
// Resamples the layer mask's content by the factors into a new database and scales its
// rectangles about the canvas origin, its corner rounded once so that it stays under the scaled
// pixels; false, with the mask unchanged, when it cannot be done.
bool scale_layer_mask(MaskChannel* m, float fx, float fy);
// Scales the layer mask's origin and bounds (each value rounded half up, then toward zero).
void scale_layer_mask_rects(MaskChannel* m, float fx, float fy);
// The resampler's destination while a layer mask is scaled: writes the top bytes of the row's
// words to the cursor's next row and counts it. It moves no progress display, since scaling a
// mask runs inside the progress of the resize that asks for it. Always 0: it never stops a run.
int16_t put_mask_row_callback(void* cursor, const uint32_t* row);

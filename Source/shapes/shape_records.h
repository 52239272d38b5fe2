// A shape as native files keep it: the shape record (big-endian, its own 16-bit length first, at
// most 512 bytes, the shape's depth in the layer tree among its fields), then its control points and note, written by the file code. Also the change
// bracket that the points are converted in, new shape items and the orientation of contours.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class shape;

constexpr int32_t kShapeRecordLimit = 512;
constexpr int32_t kShapeRecordFixedBytes = 100;

// Null without memory.
TbxHandle build_shape_record(const shape& s);
// Fills the shape from a record of length bytes (its own first field must agree); the number of
// member shapes that follow it. False for a record that cannot be a shape's.
bool parse_shape_record(const uint8_t* bytes, int32_t length, shape& s, int16_t* member_count);

// Marks the shape as changing (its points are not to be drawn): 1 when it was not, 0 (nothing
// changed) inside an outer bracket. shape_end_change takes that answer, so that a nested pair
// leaves the mark to the outermost.
int16_t shape_begin_change(shape& s);
void shape_end_change(shape& s, uint8_t began);

// A new shape item, not yet in any list; null without memory.
shape* create_shape_object();
// Orients every contour of the shape and its members: direction 1 counter-clockwise (as the
// document's y axis runs down), 0 clockwise.
void orient_shape_contours(shape* s, int16_t direction);

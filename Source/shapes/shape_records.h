// Shapes as records: the header that native files and shape lists keep (big-endian, its own
// 16-bit size first; native readers refuse a size above 512), the shape lists of quick curves
// and text outlines, the change bracket that the points are converted in, new shape items and
// the orientation of contours.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "tbx_basics.h"

class shape;

constexpr int32_t kShapeRecordLimit = 512;

// Marks the shape as changing (its points are not to be drawn): 1 when it was not, 0 (nothing
// changed) inside an outer bracket. shape_end_change takes that answer, so that a nested pair
// leaves the mark to the outermost.
int16_t shape_begin_change(shape& s);
void shape_end_change(shape& s, uint8_t began);

// A new shape item, not yet in any list; null without memory.
shape* create_shape_object();
// Makes a closed shape's own contour run in the direction (1 when its signed area, y running
// down, is not above 0), each segment the same curve run backwards when it is turned, and its
// subpaths the other way in turn (holes), at every depth. Open shapes are left as they are.
void orient_shape_contours(shape* s, int16_t direction);

// The shape record as shape lists carry it: a 108-byte big-endian header, the point_count + 1
// point records, the shape's note as a length-prefixed text, then its subpaths.
constexpr int16_t kShapeHeaderBytes = 108;
constexpr int16_t kShapeRecordVersion = 2;
constexpr int16_t kShapeRecordNameBytes = 32;
constexpr int16_t kBadShapeDataAlert = 549;


// Fills the 108 bytes from the shape; header_size takes 108.
void encode_shape_header(uint8_t* destination, const shape& s, int16_t& header_size);
// Applies a header to a shape that is in no list yet (its subpath list is emptied first); false,
// with the shape unchanged, for a size other than 108 or a version other than 2. header_size
// takes the stored size, subpath_count (when given) the stored number of subpaths.
bool decode_shape_header(shape& s, const uint8_t* source, int16_t& header_size, int32_t* subpath_count);

// A shape list: a 16-bit count, then that many records, the first shape's and those of the
// items after it in its list.
int32_t shape_list_size(const shape* first, int16_t count);
uint8_t* write_shape_list(uint8_t* destination, const shape* first, int16_t count);
// Reads a list from source, with bytes_left bytes available, appending each shape to list (and
// handing it to added when given); the position after the list, or null when the data are short
// or wrong or memory is lacking (the shapes appended before stay in the list).
const uint8_t* read_shape_list(const uint8_t* source, int32_t* bytes_left, ListHead& list,
                               void (*added)(shape* s));
// The list in a new block; null without memory.
TbxHandle shapes_to_handle(const shape* first, int16_t count);
// The whole block read as a list: 1, or 0 after alert 549.
int16_t shapes_from_handle(TbxHandle block, ListHead& list, void (*added)(shape* s));

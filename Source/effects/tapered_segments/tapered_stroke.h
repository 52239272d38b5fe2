// Tapered strokes: polylines whose vertices each carry a radius, drawn as segment bodies between
// two discs, round joins on the outer side of each turn and round caps at both ends, with
// anti-aliased edges. Coverage combines by maximum, so overlapping pieces never darken each
// other. One target at a time: a mask database (coverage in the mask byte, the top byte of its
// values) or a 32-bit buffer (white tinted toward the current colour). Points and radii are 16.16
// pixels, x to the right and y down; a pixel is sampled at its own coordinates. Interface thread
// only.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "ShortRect.h"

class canvas;
class picture;
class picture_database;

// The rim coverage of a curved brush profile, 4097 entries indexed by the edge weight; no table
// for the linear profiles. Kept across strokes while the profile stays the same.
struct EdgeProfileTable {
  uint8_t* table = nullptr;
  int16_t profile = 0;  // the brush profile the table was built for
};

// The mask database of holder (of the picture's size) becomes the target; with the mask flag
// the rim follows the current brush's profile. False when its row buffers cannot be had.
bool tapered_stroke_begin_mask(canvas* owner, picture* target, picture_database* holder, bool mask, bool recolour);
// The buffer (height rows of width values) becomes the target, whitened with coverage 0.
bool tapered_stroke_begin_buffer(uint32_t* buffer, int16_t height, int16_t width);
// The clipped box a segment between the discs can touch; false when it misses the target.
bool tapered_segment_bounds(FixedPoint p0, FixedPoint p1, int32_t r0, int32_t r1, ShortRect* out, bool solid);
// Adds the segment to the stroke in progress: the pending one's body and the join are drawn
// (or, first, the start cap). False for a segment of no length or when nothing was touched.
bool tapered_stroke_to(FixedPoint p0, FixedPoint p1, int32_t r0, int32_t r1, ShortRect* out, bool solid, bool last);
// Draws the pending segment's body and end cap and ends the stroke.
bool tapered_stroke_finish(ShortRect* out, bool solid, bool last);
void tapered_stroke_end();

// The edge table's entry (0 to 4096) of a profile; the linear profiles have none.
bool tapered_edge_entry(int32_t profile, int32_t index, uint8_t* out);

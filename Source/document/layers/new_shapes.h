// New rectangle, oval and path shapes made from the default shape attributes, each named with its
// document's shape counter; the session record that replays a dragged-out shape; and the short
// queue through which plug-in calls defer the bounds and view updates of the shapes they change.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class canvas;
class cruiser;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kMakeShapeOpcode = 176;
constexpr int16_t kMakeShapeRecordLength = 20;
constexpr int16_t kShapeNotMadeAlert = 249;
// The default names of new shapes: item 1 for free shapes, then one per outline code from 101.
constexpr int16_t kShapeNameList = 25;

// Room for n control points and the closing copy of the first; 0, or -1 when memory is short
// (the shape then has no points).
int16_t allocate_shape_points(shape* s, int16_t n);
// The oval inscribed in the rectangle (16.16), from its bottom point round by the right.
void set_oval_points(int32_t left, int32_t top, int32_t right, int32_t bottom, shape* s);
// A new shape with the default attributes and the document's next numbered name, not yet in the
// layer stack. Rectangles and ovals (code 101 and 102, n 4) get their outline from r; other codes
// leave the points to the caller. flags -1 keeps the defaults' flags. Null when memory is short.
shape* create_shape_from_defaults(canvas* c, const ShortRect* r, int16_t code, int16_t n, int32_t flags);
// A rectangle or oval that only carries its outline into a selection and never joins the layers:
// it gives its number back, so that the next shape drawn is named as if it had not been made.
shape* create_selection_outline_shape(canvas* c, const ShortRect& r, int16_t code);
// A document read from a file, whose format keeps no shape counter: the counter moves above
// every number that its shapes' default names (at any depth) already carry, so that a new shape
// never repeats a name the document holds.
void continue_shape_numbers(canvas* c);
// The rectangle (tool 13) and oval (tool 14) shape tools' press: the shape is dragged out from
// the press to the release, its geometry shown in the Info palette on the way, then made,
// recorded and put on top as the one selected layer. A click or a drag under 2 by 2 pixels makes
// nothing and leaves the layers deselected. The drag runs inside the call; 0.
int16_t track_new_shape(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t tool);
// A made shape put on top of the stack as the one current, selected layer, with undo; undoing it
// makes chosen_before current again (the layer current before the shape was begun, which the
// shape tool deselects first; null for the canvas).
void insert_new_shape(canvas* c, shape* s, cruiser* chosen_before);
// The "make_shape" line into every recording session.
void record_make_shape(int16_t code, const ShortRect& r, int16_t flags);
bool make_shape_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// A changed shape is noted (bounds and outline bytes only ever set); a flush, or a third shape,
// brings every noted shape up to date, its bounds only when recompute_bounds is set. Returns
// outline_changed.
uint8_t queue_shape_update(shape* s, uint8_t bounds_changed, uint8_t outline_changed, uint8_t flush,
                           uint8_t recompute_bounds);
// How many shapes wait in the queue.
int16_t queued_shape_update_count();

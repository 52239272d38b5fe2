// Putting layer pixels back into the picture beneath and taking the layer away: a floating
// selection merged into the image layer that holds it, and every layer of a canvas dropped into
// the canvas.
#pragma once

#include <cstdint>

class canvas;
class cruiser;

// The session command of a drop.
constexpr int16_t kDropOpcode = 89;
constexpr int16_t kDropAllOpcode = 100;
constexpr int16_t kAlertCannotUndo = 249;

// Merges a floating selection (an image layer held by another image layer; null: the canvas's
// current layer) into its holder with undo, and makes the holder current. With keep set the
// pixels are merged but the floating selection stays. False, nothing done, for any other layer.
bool commit_layer_into_lower(canvas* c, cruiser* item, bool keep);
// Composites one layer (a group: each of its members) into the canvas's colour plane through
// its layer mask and the tile engine's floating-selection combine; shapes and text are drawn
// into temporary layers first. With drop_with_mask on the canvas's mask takes up the coverage of
// what is dropped. The progress display runs from start to end (16-bit values) over the rows.
// False when nothing was composited.
bool composite_layer_into_canvas(canvas* c, cruiser* item, uint16_t start = 0, uint16_t end = 0xFFFF);
// Drops every layer of the canvas into it, in one undo record with with_undo and one progress
// display; hidden layers go without being composited. Afterwards no layer is current. The body
// of Drop All.
void drop_selected_layers(canvas* c, bool with_undo);
// Drop: a floating selection held by an image layer is merged into it; otherwise every selected
// layer (a selected group with everything in it) is composited into the canvas and leaves the
// stack, in one undo record with with_undo; with drop_with_mask on the dropped pixels become the
// selection. False when nothing changed.
bool drop_all_selected_layers(canvas* c, bool with_undo);
// The steps of the drop walk over the current canvas's selected layers: counting them, uniting
// their bounds, and dropping one layer with its undo bookkeeping or without.
void count_layer(cruiser* item);
void union_layer_bounds(cruiser* item);
void drop_layer_with_undo(cruiser* item);
void drop_layer_plain(cruiser* item);

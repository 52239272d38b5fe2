// Moving layers by whole pixels: the drag offset the compositor shows dragged layers at, the
// offset a move applies, and the per-layer moves.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class BrslEditArea;
class canvas;
class cruiser;

// Non-zero while selected layers or a floating selection are being dragged: the compositor
// draws every selected layer (and what lies in a selected group) moved by it.
extern int16_t drag_offset_h;
extern int16_t drag_offset_v;
// The offset translate_layer_by_drag applies, horizontal then vertical.
extern int16_t layer_move_offset[2];

// Moves the item by layer_move_offset with the redraw of its old and new area; the document is
// marked changed.
void translate_layer_by_drag(cruiser* item);
// Moves the item by the offset without redraw or record; a group's members and an image layer's
// floating selections move with it.
void move_layer_by(cruiser* item, int16_t dh, int16_t dv);
// Redraws the item's area of the canvas (the whole canvas when the item is the canvas).
void update_layer_area(canvas* c, cruiser* item);

// The offset record_layer_move_offset writes into the open undo record, horizontal then vertical.
extern int16_t undo_move_offset[2];
// The newest walk of accumulate_layer_bounds: the union of the selected layers' canvas bounds and
// of their outline rectangles in the window.
extern ShortRect selected_layers_canvas_bounds;
extern ShortRect selected_layers_window_bounds;
// Set before a bounds walk: the first layer visited stores its rectangles instead of uniting.
extern uint8_t first_layer_pending;
// Once set (by the first nudge of selected layers, for the rest of the run) a move of the current
// layer by translate_layer_by_drag is recorded as "float_move_delta".
extern uint8_t record_layer_drags;
// The edit area a layer drag draws its outlines in; null outside a drag.
extern BrslEditArea* drag_edit_area;

// While one lives, translate_layer_by_drag records nothing: its owner writes the record of the
// whole move itself (a drag, a played-back move, an undo), which must not be written twice.
class LayerDragRecordingPaused {
 public:
  LayerDragRecordingPaused() : saved_(record_layer_drags) { record_layer_drags = 0; }
  ~LayerDragRecordingPaused() { record_layer_drags = saved_; }
  LayerDragRecordingPaused(const LayerDragRecordingPaused&) = delete;
  LayerDragRecordingPaused& operator=(const LayerDragRecordingPaused&) = delete;

 private:
  uint8_t saved_;
};

void get_drag_edit_area(BrslEditArea** out);
// Per-layer steps for for_each_selected_layer.
// Unites the layer's canvas bounds and window outline into the two shared rectangles; nothing
// without a current edit area.
void accumulate_layer_bounds(cruiser* item);
void record_layer_move_offset(cruiser* item);
// The group that holds the layer takes the union of its members' bounds again.
void recompute_parent_group_bounds(cruiser* item);
// The layer's outline at the drag's offset, drawn by inversion: drawn again, it goes.
void draw_layer_drag_outline(cruiser* item);
// A bounds walk over the current canvas's selected layers; false when none was visited.
bool walk_selected_layers_bounds();

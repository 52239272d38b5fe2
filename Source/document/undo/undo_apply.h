// Putting an undo record into effect. Applying exchanges what the record holds with the
// document's state, so one call undoes and the next call redoes; paired kinds switch their code
// so the kind always says which way the next call goes.
#pragma once

#include <cstdint>

#include "document/undo/undo_record.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class picture;

// The area to redraw after one record: the callers set it to the whole canvas, plane exchanges
// narrow it to the tiles exchanged (in canvas coordinates).
extern ShortRect undo_redraw_rect;
// While set, each record's redraw goes to the current dynamic layer instead of the canvas.
extern uint8_t undo_render_dynamic_layer;

void apply_undo_record(UndoRecord* record);
// A step gives a layer back the bounds it kept (and keeps the ones it takes). The layer's mask
// stays where it lies, re-based on the bounds given back: otherwise fitting it later would take
// an even difference between them and the bounds it was last fitted to for a move of the layer.
void exchange_layer_bounds(picture* p, ShortRect& kept);
// The kind a record has after one application.
int16_t undo_kind_after_apply(int16_t kind);
// The top-level item of the canvas that holds the item inside it, or null when the item is at
// the top level or not found.
cruiser* find_top_level_group(canvas* c, cruiser* item);

// Starting undo records and saving into the newest one what a command is about to overwrite:
// tiles under a rectangle, tiles one at a time as painting first touches them, and the selection.
// A checkpoint stays open (its aliased tiles still shared with the live planes) until the next
// end_undo_checkpoint.
#pragma once

#include <cstdint>

#include "document/undo/undo_record.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class picture;
class IPictureDatabase;
struct SelectionObject;
struct LayerMask;

// Tiles that could not be saved for undo in the current operation (error 249 after a stroke).
extern int32_t undo_tiles_not_saved;
// Set once the user asked to stop a long operation.
extern uint8_t user_abort_requested;

// The newest record of a canvas, or null.
UndoRecord* newest_undo_record(canvas* c);
// Telling whether a step made a record of its own: the newest record's place in the order the
// records were taken (0 without one), and that record when it was taken after `order`, else null.
uint32_t newest_undo_order(canvas* c);
UndoRecord* undo_record_taken_after(canvas* c, uint32_t order);

bool begin_undo_record(canvas* c, int16_t kind, int16_t operation, bool with_wet_copy);
bool begin_canvas_undo(canvas* c, bool selection_mode, int16_t operation,
                       SelectionObject* object);
bool begin_layer_undo(canvas* c, picture* layer, bool selection_mode, int16_t operation,
                      SelectionObject* object);
// Starts a layer-list record noting the current layer; returns the current layer.
cruiser* begin_layer_list_undo(int16_t operation, canvas* c);
// The same noting chosen_before instead, the layer to make current again when the record is
// undone: a new layer's maker deselects the current one before the record begins (null for the
// canvas).
void begin_layer_list_undo(int16_t operation, canvas* c, cruiser* chosen_before);
void save_rect_tiles_for_undo(canvas* c, picture* target, ShortRect rect, bool mask_mode);
// Saves a range of tiles (rows and columns inclusive) of a plane into its undo copy: shared with
// the plane until one side changes when tiles_aliased is set, copied outright otherwise. Either
// way the copy's tiles are marked saved, so that painting does not save them again.
void save_plane_tiles_for_undo(const picture_database& source, picture_database& copy, bool tiles_aliased,
                               int32_t first_row, int32_t first_column, int32_t last_row, int32_t last_column);

void checkpoint_canvas_rect(canvas* c, const ShortRect& rect, bool selection_mode,
                            int16_t operation);
void checkpoint_canvas_pixels(canvas* c, const ShortRect& rect, int16_t operation);
void checkpoint_more_rect(canvas* c, const ShortRect& rect, bool mask_mode);
// The newest record of the canvas keeps the canvas's depth plane as well from here on, so that a
// record begun for its pixels (a drop) also gives back the relief that the operation changes.
void keep_canvas_depth_in_undo(canvas* c);
// The newest record of the canvas keeps the selection as it stands now, to be traded back each time
// the step is applied: its mask over area (what the operation may reset of it), bounds, flags,
// marquee, friskets and draw mode. For an operation that replaces the selection with one of its own.
void keep_selection_in_undo(canvas* c, const ShortRect& area);
void checkpoint_more_picture_rect(canvas* c, picture* target, const ShortRect& rect,
                                  bool mask_mode);
void checkpoint_layer_rect(canvas* c, const ShortRect* rect, bool selection_mode,
                           int16_t operation);
void checkpoint_current_layer(canvas* c, const ShortRect* rect, int16_t operation);
void checkpoint_given_layer(canvas* c, picture* layer, const ShortRect* rect, int16_t operation);

// A canvas record for a command that edits the selection mask over rect (the whole canvas
// without one): its tiles, and the selection's bounds, flags and marquee as they stand now.
void begin_mask_undo(canvas* c, const ShortRect* rect, int16_t operation);
void begin_selection_undo(canvas* c, int16_t operation);
// A canvas record for a stroke that paints the selection mask: the tiles are saved as the stroke
// first paints them, the selection's bounds, flags and marquee as they stand now.
bool begin_mask_stroke_undo(canvas* c, int16_t operation);
void save_selection_to_undo(canvas* c);
void begin_transform_undo(canvas* c, const ShortRect* rect, int16_t operation);
// The layer's mask as it was before the newest operation changed it with the layer's pixels: the
// layer's pixel record of that operation takes it, and each time the record is applied the
// layer's mask and it trade what they hold. Deleted when the operation has no such record.
void hold_layer_mask_for_undo(canvas* c, picture* layer, LayerMask* previous);

// Before a tile's first write: 0 when the tile was saved (or no save was asked), 1 when it could
// not be.
int32_t touch_tile_for_undo(IPictureDatabase* database, int16_t column, int16_t row, bool save,
                            IPictureDatabase* undo_copy);
// The same in the shape of the brush engine's tile-save callback, which has no result (the
// failures are counted in undo_tiles_not_saved).
void touch_tile_for_undo_callback(IPictureDatabase* database, int16_t column, int16_t row,
                                  bool save, IPictureDatabase* undo_copy);
void end_undo_checkpoint();

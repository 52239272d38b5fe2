// The small notes an operation adds to the newest undo record while it works: items inserted,
// removed or moved, layer offsets, group bounds to recompute, and a layer's planes saved from
// inside an operation. Each note lives until its record is freed; applying the record walks them.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "document/tree/picture_database.h"
#include "document/undo/undo_record.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;
class cruiser;
class layer;
class picture;

enum undo_sub_kind : int16_t {
  sub_layer_inserted = 0,
  sub_layer_removed = 1,
  sub_layer_moved = 2,
  sub_layer_offset = 3,
  sub_shape_offset = 4,
  sub_transform_state = 5,
  sub_group_bounds = 6,
  sub_layer_planes = 7,
  sub_plugin_layer_state = 8,
  sub_text_typed = 9,
  sub_text_deleted = 10,
  sub_text_attributes = 11,
  sub_text_contents = 12,
  sub_text_curve = 13,
  // The operation handed `owner`'s layer mask to `item`; applying hands it across again.
  sub_layer_mask_moved = 14,
  sub_last_applied = sub_layer_mask_moved,
};

struct UndoSubRecord {
  ListNode link;
  int16_t kind = 0;
  cruiser* item = nullptr;
  // Kinds 0 to 2: the node after which the item goes back; the owner the caller named.
  ListNode* insertion_point = nullptr;
  cruiser* owner = nullptr;
  // Kinds 3 and 4.
  int32_t dh = 0;
  int32_t dv = 0;
  // Kind 7: copies of the colour, impasto-depth and first wet-paint planes, and the geometry.
  picture_database copies[3];
  uint8_t saved[3] = {0, 0, 0};
  uint8_t geometry_saved = 0;
  int16_t height = 0;
  int16_t width = 0;
  int16_t frame_h = 0;
  int16_t frame_v = 0;
  int16_t origin_h = 0;
  int16_t origin_v = 0;
  ShortRect bounds;
  // Kind 5: the layer's transform values, its retain-mask byte and its two transform settings.
  uint32_t transform_words[12] = {};
  uint8_t retain_mask = 0;
  int16_t transform_settings[2] = {0, 0};
  // Kind 8: the layer's plug-in data before the change, what the plug-in saved for its own
  // undo and redo, the rectangle in the layer's coordinates and whether all of it is redrawn.
  TbxHandle data_handle = nullptr;
  TbxHandle saved_data = nullptr;
  ShortRect plugin_rect;
  uint8_t full_redraw = 0;
  // Kinds 9 and 10: where the characters were typed or deleted, the end (-1 until a typed run
  // is undone) and a zero-terminated copy of them (a block of its own).
  int16_t position = 0;
  int16_t end_position = -1;
  unsigned char* characters = nullptr;
  // Kinds 11 and 12: the text code's block of attributes or serialised contents, and for the
  // contents the text origin that goes with them.
  void* text_block = nullptr;
  float text_origin[2] = {0.0f, 0.0f};
};

// What note_plugin_layer_data records.
struct PluginLayerDataRequest {
  cruiser* layer = nullptr;
  TbxHandle saved_data = nullptr;
  TbxHandle data_before = nullptr;
  ShortRect rect;
  uint8_t full_redraw = 0;
};

// What note_layer_planes saves: planes by index into UndoSubRecord::copies (0 colour, 1 impasto
// depth, 2 first wet paint).
struct LayerPlanesRequest {
  picture* layer = nullptr;
  ShortRect rect;
  uint8_t save_now = 0;
  uint8_t save_geometry = 0;
  uint8_t save_colour = 0;
  uint8_t save_wet = 0;
  uint8_t save_depth = 0;
};

// For kind 0 the canvas may be given (null: the current canvas).
void note_layer_inserted_undo(cruiser* item, cruiser* owner, canvas* c);
// Notes the item's place, then unlinks it; the record holds it from then on.
void remove_layer_with_undo(cruiser* item, cruiser* owner);
void note_layer_moved(cruiser* item);
void note_layer_offset(cruiser* item, int16_t dh, int16_t dv);
void note_object_undo(cruiser* object);
// The operation of the canvas's newest layer-list record took `from` out of the stack and handed
// its mask to `to`; undo hands the mask back and redo takes it again. One record can note many
// such moves (each text of a multi-layer conversion hands its mask to its own result).
void note_layer_mask_moved(canvas* c, cruiser* from, cruiser* to);
bool note_layer_planes(const LayerPlanesRequest& request);
void note_transform_state(layer* item);
// dh and dv in the shape's point units.
void note_shape_offset(cruiser* shape, int32_t dh, int32_t dv);
// The characters are copied (zero-terminated).
void note_text_typed(cruiser* text_layer, int16_t position, const char* text);
void note_text_deleted(cruiser* text_layer, int16_t position, int16_t end, const char* text);
// The text code fills the block: the layer's attributes (kind 11) or contents (kind 12).
void note_text_undo(cruiser* text_layer);
void note_text_contents(cruiser* text_layer);
// The layer's baseline curve with its origin.
void note_text_curve_undo(cruiser* text_layer);
// The note takes over both handles.
void note_plugin_layer_data(const PluginLayerDataRequest& request);

// Result codes of the plug-in layer access: no document ('DOC?'), nothing to save into ('CANT').
constexpr int32_t kPluginNoDocument = 0x444F433F;
constexpr int32_t kPluginCannotUndo = 0x43414E54;
// Before a plug-in writes a rectangle of a layer plane (selector 0 the colour plane, 3 the first
// wet-paint plane): the tiles under it are saved into the note's copy. 0 or a result code.
int32_t touch_plugin_layer_tiles(UndoSubRecord* note, int16_t selector, const ShortRect& rect);

// The next character of a zero-terminated text, a double-byte character as lead * 256 + trail
// on a Japanese system; 0 at the end. The cursor moves past it.
uint16_t next_text_char(const unsigned char** cursor);

// What freeing a record does for one sub-record: the removed item and the plane copies go.
void release_sub_record(UndoSubRecord* sub);
// The aliasing clean-up of every layer-planes note of a record; the tiles that failed.
int32_t clean_sub_record_copies(UndoRecord* record);

// The two walks over a record's notes (newest first for undo, oldest first for redo) with their
// closing steps. keep_kind leaves the record's kind as it is after the undo walk.
void undo_walk_sub_records(UndoRecord* record, bool keep_kind);
void redo_walk_sub_records(UndoRecord* record);

// Committing layers to ordinary image layers (dynamic layers, shapes, text, groups, layers with a
// pending transform) and reverting a dynamic layer to its source, with the confirmation dialog
// and the two session commands. What this needs of other subsystems comes through
// LayerCommitHooks.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"
#include "TbxEventRecord.h"

class canvas;
class cruiser;
class layer;
class picture;
class shape;
struct ScriptSession;
struct ScriptRecordHeader;
struct TbxWindowRecord;

constexpr int16_t kCommitDialog = 155;
constexpr int16_t kCommitDialogOk = 1;
constexpr int16_t kCommitDialogCancel = 2;
constexpr int16_t kCommitDialogDontAsk = 4;
constexpr int16_t kCommitToFloaterOpcode = 284;
constexpr int16_t kRevertToOriginalOpcode = 292;
constexpr int16_t kReplaceEmptyTextOpcode = 312;
constexpr int16_t kAlertCannotConvertShape = 573;
constexpr int16_t kAlertCannotConvertDynamic = 568;

struct LayerCommitHooks {
  // Layer commands: turn a layer into an image layer (kinds other than dynamic layers); commit an
  // image layer's pending transform; a new image layer from a picture over a rectangle; the
  // default name of a new layer; make the target picture follow the current layer; the layer
  // palette.
  void (*convert_layer_to_image)(cruiser* item) = nullptr;
  void (*commit_layer_transform)(layer* item) = nullptr;
  layer* (*create_layer_from_rect)(picture* source, const ShortRect& rect) = nullptr;
  void (*name_new_layer)(layer* item, canvas* owner) = nullptr;
  void (*refresh_target_picture)() = nullptr;
  void (*refresh_layers_palette)() = nullptr;
  // Selections: redraw an item's area; work out the operation area again.
  void (*update_layer_area)(canvas* owner, cruiser* item) = nullptr;
  void (*compute_operation_rect)() = nullptr;
  // Shapes and text: a shape's third paint value; whether a text layer's text is empty.
  int32_t (*shape_paint_value)(const shape* item, int16_t index) = nullptr;
  bool (*text_is_empty)(const cruiser* item) = nullptr;
  // Shell: an indexed string of a list (length-prefixed into out); a dialog
  // centred on screen; the next event; the dialog key filter; the default button's ring; the
  // main menus on or off; the command table's event dispatch (false: the dialog ends).
  void (*get_indexed_pstring)(int16_t list, int16_t item, unsigned char* out) = nullptr;
  TbxWindowRecord* (*new_dialog_centered)(int16_t id) = nullptr;
  bool (*get_next_event)(TbxEventRecord* event) = nullptr;
  bool (*dialog_key_filter)(const TbxEventRecord* event, TbxWindowRecord* dialog,
                            int16_t* item) = nullptr;
  void (*draw_default_button_ring)(TbxWindowRecord* dialog) = nullptr;
  void (*disable_main_menus)(int16_t on) = nullptr;
  bool (*dispatch_event)(const TbxEventRecord* event, TbxWindowRecord* dialog) = nullptr;
  // The dialog's own steps (the toolbox's by default).
  bool (*event_is_for_dialog)(const TbxEventRecord* event) = nullptr;
  bool (*dialog_handle_event)(const TbxEventRecord* event, TbxWindowRecord** dialog,
                              int16_t* item) = nullptr;
  void (*set_check_box)(TbxWindowRecord* dialog, int16_t item, int16_t value) = nullptr;
  void (*free_dialog)(TbxWindowRecord* dialog) = nullptr;
};

LayerCommitHooks& layer_commit_hooks();

// The first conversion of one commit opens the undo record; later ones add to it.
extern uint8_t convert_undo_begun;
// Set once the user asked not to be asked again before a commit.
extern uint8_t commit_dont_ask;

bool commit_layer(cruiser* item);
bool confirm_commit_layer(cruiser* item);
// message: length-prefixed, at least 256 bytes; empty picks the text by the layer's kind.
bool confirm_commit_layer_message(cruiser* item, uint8_t* dont_ask, unsigned char* message);
bool replace_dynamic_layer(layer* item, bool from_itself);
// A shape that has one point, or neither a stroke nor a fill with paint, cannot become pixels.
bool shape_can_be_converted(const shape* item);
// Turns a dynamic layer into an image layer as part of one commit (alert 568 when it fails).
void convert_dynamic_layer_to_image(layer* item);
// The current layer back to its source layer.
bool revert_to_original();

bool commit_to_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool revert_to_original_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

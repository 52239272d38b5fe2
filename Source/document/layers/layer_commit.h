// Committing layers to ordinary image layers (dynamic layers, shapes, text, groups, layers with a
// pending transform) and reverting a dynamic layer to its source, with the confirmation dialog
// and the two session commands.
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

// The first conversion of one commit opens the undo record; later ones add to it.
extern uint8_t convert_undo_begun;
// Set once the user asked not to be asked again before a commit.
extern uint8_t commit_dont_ask;

// An image layer whose transform is still pending must be committed before its pixels change.
bool has_pending_transform(const cruiser* item);
bool commit_layer(cruiser* item);
bool confirm_commit_layer(cruiser* item);
// message: length-prefixed, at least 256 bytes; empty picks the text by the layer's kind.
bool confirm_commit_layer_message(cruiser* item, uint8_t* dont_ask, unsigned char* message);
// The question that names the item in quotes, as the commands that need an image layer ask
// before they convert one; true when the item was converted.
bool confirm_commit_named_layer(cruiser* item);
bool replace_dynamic_layer(layer* item, bool from_itself);
// A shape that has one point, or neither a stroke nor a fill with paint, cannot become pixels.
bool shape_can_be_converted(const shape* item);
// Turns a dynamic layer into an image layer as part of one commit (alert 568 when it fails).
void convert_dynamic_layer_to_image(layer* item);
// The current layer back to its source layer.
bool revert_layer_to_original();

bool commit_to_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool revert_to_original_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
